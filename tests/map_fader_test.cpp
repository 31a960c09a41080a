// The map generator and fader: generated landscapes of every stage, the smoothing rules, the
// scattered reveal with its debris, the blank wipe and the stage 4 flattening.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"
#include "game/enemies/SEnemy.h"
#include "game/player/SJiki.h"
#include "game/stage/SAppear.h"
#include "game/stage/SMap.h"
#include "support/TestSupport.h"

namespace {

constexpr int kCols = TMapFader::PlanCols;
constexpr int kRows = TMapFader::PlanRows;

class MapTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Game.Started()); }

  // Builds the plan of stage `stage` from random seed `seed`, the hero at `heroX`.
  void Build(int stage, uint32_t seed, int heroX = 0) {
    Stage = stage;
    const int32_t sheets[] = {PatM1, PatM1, PatM2, PatM3, PatM4};
    PatMap = sheets[stage < 0 ? 0 : stage];
    Jiki->X = heroX;
    RandSeed = seed;
    MapFader->Generate();
  }
  int Plan(int c, int r) const { return MapFader->PlanCells[c][r]; }
  bool Flag(int c, int r) const { return MapFader->PlanFlags[c][r]; }
  bool Solid(int c, int r) const { return Plan(c, r) >= PatMap + 2; }
  // The first solid row of column c (12 for a stage 3 gap).
  int Height(int c) const {
    for (int r = 0; r < kRows; ++r)
      if (Solid(c, r)) return r;
    return kRows;
  }
  // Runs the fader's own step `n` times.
  void FaderSteps(int n) {
    for (int i = 0; i < n; ++i) MapFader->Move();
  }
  // The number of debris bullets in the actor list.
  int Debris() const {
    int n = 0;
    for (const auto& a : Moves->Items)
      if (dynamic_cast<TETama*>(a) && !a->Dead) n += 1;
    return n;
  }

  TestGame Game;
};

const uint32_t kSeeds[] = {0u, 1u, 7u, 12345u, 99991u, 0xdeadbeefu, 0x80000000u, 424242u};

}  // namespace

TEST_F(MapTest, StartUpLeavesTheWholeMapBlank) {
  ASSERT_EQ(Spr->Map.Cols, kCols);
  ASSERT_EQ(Spr->Map.Rows, kRows);
  for (int32_t v : Spr->Map.Cells) EXPECT_EQ(v, PatJ + 21);
  EXPECT_EQ(MapFader->RevealStep, -1);
  EXPECT_EQ(MapFader->Pat, -1);
}

TEST_F(MapTest, GeneratedLandscapesOfEveryStageKeepTheirShape) {
  for (int stage = 1; stage <= 4; ++stage) {
    for (uint32_t seed : kSeeds) {
      SCOPED_TRACE(testing::Message() << "stage " << stage << " seed " << seed);
      Build(stage, seed, 3000);
      EXPECT_EQ(MapFader->RevealStep, 0);
      // The columns where the world wraps around are flat ground at row 11.
      for (int c : {197, 0, 1, 2, 3}) EXPECT_EQ(Height(c), 11) << "column " << c;
      std::vector<int> h(kCols);
      for (int c = 0; c < kCols; ++c) {
        h[c] = Height(c);
        if (stage == 3)
          EXPECT_TRUE(h[c] >= 7 && h[c] <= 12) << "column " << c << " height " << h[c];
        else
          EXPECT_TRUE(h[c] >= 7 && h[c] <= 11) << "column " << c << " height " << h[c];
        // Solid from the ground row down, hazard rows at the bottom.
        for (int r = h[c]; r < 12; ++r) EXPECT_TRUE(Solid(c, r));
        for (int r = 12; r < kRows; ++r) {
          EXPECT_EQ(Plan(c, r), PatMap + 8);
          EXPECT_FALSE(Flag(c, r));
        }
      }
      // The first run (columns 0 ... 5) stands at 11; the runs after it change height at
      // every boundary. Column 197 is forced flat and may cut the last run short.
      for (int c = 1; c <= 5; ++c) EXPECT_EQ(h[c], 11);
      EXPECT_NE(h[6], 11);
      if (stage == 2 || stage == 4) {
        for (int c = 6; c <= 196; ++c) {
          if (c % 6 == 0)
            EXPECT_NE(h[c], h[c - 1]) << "run boundary at " << c;
          else
            EXPECT_EQ(h[c], h[c - 1]) << "inside a run at " << c;
        }
      } else {
        int start = 6;
        for (int c = 7; c <= 197; ++c) {
          if (c == 197 || h[c] != h[c - 1]) {
            const int width = c - start;
            if (c < 197) EXPECT_TRUE(width >= 2 && width <= 5) << "run at " << start << " width " << width;
            else EXPECT_TRUE(width >= 1 && width <= 5) << "last run width " << width;
            start = c;
          }
        }
      }
    }
  }
}

TEST_F(MapTest, SmoothingMakesOnlyItsPatternsAndFlags) {
  for (int stage = 1; stage <= 4; ++stage) {
    int mirroredSky = 0;
    for (uint32_t seed : kSeeds) {
      SCOPED_TRACE(testing::Message() << "stage " << stage << " seed " << seed);
      Build(stage, seed, 1000);
      for (int c = 0; c < kCols; ++c) {
        for (int r = 0; r < kRows; ++r) {
          const int k = Plan(c, r) - PatMap;
          ASSERT_TRUE(k >= 0 && k <= 8 && k != 7) << "cell (" << c << ", " << r << ") kind " << k;
          if (Flag(c, r)) {
            const bool edge = k == 2 || k == 4 || k == 6;
            const bool stage4Sky = stage == 4 && k == 0 && r >= 1;
            EXPECT_TRUE(edge || stage4Sky) << "cell (" << c << ", " << r << ") kind " << k;
            if (stage4Sky) mirroredSky += 1;
          }
          if (k >= 2 && k <= 6) {
            // A top surface has open sky above it; a body cell has ground above it.
            const bool openAbove = !Solid(c, r - 1);
            if (openAbove) EXPECT_TRUE(k == 2 || k == 3) << "(" << c << ", " << r << ")";
            else EXPECT_TRUE(k >= 4 && k <= 6) << "(" << c << ", " << r << ")";
          }
        }
      }
    }
    if (stage == 4) EXPECT_GT(mirroredSky, 1000);
    else EXPECT_EQ(mirroredSky, 0);
  }
}

TEST_F(MapTest, SmoothingShapesEdgesSlopesAndInnerCorners) {
  Stage = 1;
  PatMap = PatM1;
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r) {
      MapFader->PlanCells[c][r] = static_cast<uint16_t>(r >= 12 ? PatMap + 8 : PatMap);
      MapFader->PlanFlags[c][r] = false;
    }
  auto ground = [&](int c, int top) {
    for (int r = top; r <= 11; ++r) MapFader->PlanCells[c][r] = static_cast<uint16_t>(PatMap + 5);
  };
  // A two-column plateau on a four-column hill, and ground on both sides of the wrap.
  ground(10, 9); ground(11, 8); ground(12, 8); ground(13, 9);
  ground(197, 9); ground(0, 9);
  MapFader->Smooth();
  struct Case { int c, r, kind; bool flag; };
  const Case cases[] = {
      {11, 8, 2, false}, {12, 8, 2, true},   // plateau top: open left, open right
      {10, 9, 2, false}, {13, 9, 2, true},   // hill shoulders
      {11, 9, 6, false}, {12, 9, 6, true},   // inner corners under the plateau's edges
      {10, 10, 4, false}, {13, 10, 4, true}, // body edges
      {11, 10, 5, false}, {12, 11, 5, false},
      {10, 11, 4, false},
      {197, 9, 2, false}, {0, 9, 2, true},   // neighbours across the wrap
      {197, 10, 4, false}, {0, 10, 4, true},
      {5, 3, 0, false}, {11, 12, 8, false},  // sky and hazard stay
  };
  for (const Case& k : cases) {
    EXPECT_EQ(Plan(k.c, k.r), PatMap + k.kind) << "(" << k.c << ", " << k.r << ")";
    EXPECT_EQ(Flag(k.c, k.r), k.flag) << "(" << k.c << ", " << k.r << ")";
  }
}

TEST_F(MapTest, Stage3GapsBeginOnlyAwayFromTheHeroAndLastOneRun) {
  int gaps = 0;
  for (int heroX : {0, 3200, -200, 6336 * 3 + 640}) {
    const int heroInWorld = FloorMod(heroX, 6336);
    for (uint32_t seed : kSeeds) {
      for (uint32_t more = 0; more < 4; ++more) {
        Build(3, seed * 31 + more, heroX);
        for (int c = 1; c < kCols; ++c) {
          if (Height(c) == 12 && Height(c - 1) != 12) {
            gaps += 1;
            // The height was drawn at column c - 1.
            EXPECT_GT(std::abs(heroInWorld - 32 * (c - 1)), 100) << "gap at " << c;
            int end = c;
            while (end < kCols && Height(end) == 12) end += 1;
            EXPECT_LE(end - c, 5);
            ASSERT_LT(end, kCols);
            EXPECT_LE(Height(end), 11);
            for (int r = 0; r < 12; ++r) EXPECT_FALSE(Solid(c, r));
          }
        }
      }
    }
  }
  EXPECT_GT(gaps, 20);
  // No other stage has gaps.
  for (int stage : {1, 2, 4})
    for (uint32_t seed : kSeeds) {
      Build(stage, seed);
      for (int c = 0; c < kCols; ++c) EXPECT_LE(Height(c), 11);
    }
}

TEST_F(MapTest, SkyVariantsAreRareAndCommonerInStage4) {
  int variants[5] = {};
  for (int stage = 1; stage <= 4; ++stage)
    for (uint32_t seed : kSeeds) {
      Build(stage, seed);
      for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r) variants[stage] += Plan(c, r) == PatMap + 1;
    }
  // About 1 in 30 of roughly 8 x 1900 sky cells, and 1 in 20 in stage 4.
  for (int stage = 1; stage <= 3; ++stage) EXPECT_TRUE(variants[stage] > 300 && variants[stage] < 800) << variants[stage];
  EXPECT_TRUE(variants[4] > 550 && variants[4] < 1100) << variants[4];
}

TEST_F(MapTest, BlankScenesPlanOnlyBlankCells) {
  for (int stage : {0, -1}) {
    Build(stage, 5);
    for (int c = 0; c < kCols; ++c)
      for (int r = 0; r < kRows; ++r) {
        EXPECT_EQ(Plan(c, r), PatJ + 21);
        EXPECT_FALSE(Flag(c, r));
      }
  }
}

TEST_F(MapTest, RevealScattersOverOneHundredSevenStepsAndCountsOneHundredEleven) {
  ScrollX = -3000;  // an empty stretch of view: no cell is in it... except the wrap copy
  Build(2, 77);
  std::vector<int32_t> before = Spr->Map.Cells;
  for (int step = 0; step <= 110; ++step) {
    ASSERT_EQ(MapFader->RevealStep, step);
    FaderSteps(1);
    int changed = 0;
    for (int c = 0; c < kCols; ++c)
      for (int r = 0; r < kRows; ++r) {
        const bool due = (19 * c + 11 * r) % 107 == step;
        changed += due;
        if (due) {
          int32_t pat;
          bool flag;
          Spr->GetCell(c, r, pat, flag);
          EXPECT_EQ(pat, Plan(c, r));
          EXPECT_EQ(flag, Flag(c, r));
        }
      }
    if (step < 107) EXPECT_TRUE(changed >= 26 && changed <= 29) << "step " << step << ": " << changed;
    else EXPECT_EQ(changed, 0);
    if (step == 106) {
      for (int c = 0; c < kCols; ++c)
        for (int r = 0; r < kRows; ++r) {
          int32_t pat;
          bool flag;
          Spr->GetCell(c, r, pat, flag);
          ASSERT_EQ(pat, Plan(c, r));
          ASSERT_EQ(flag, Flag(c, r));
        }
    }
  }
  EXPECT_EQ(MapFader->RevealStep, -1);
  std::vector<int32_t> after = Spr->Map.Cells;
  FaderSteps(5);  // idle: nothing changes
  EXPECT_EQ(Spr->Map.Cells, after);
}

TEST_F(MapTest, ANewGenerateRestartsTheReveal) {
  Build(1, 3);
  FaderSteps(40);
  EXPECT_EQ(MapFader->RevealStep, 40);
  Build(4, 4);
  EXPECT_EQ(MapFader->RevealStep, 0);
  FaderSteps(107);
  for (int c = 0; c < kCols; ++c)
    for (int r = 0; r < kRows; ++r) ASSERT_EQ(Spr->CellPat(c, r), Plan(c, r));
}

TEST_F(MapTest, DebrisFliesOffOnlyFromCellsWhoseLeftEdgeIsInsideTheView) {
  struct Case { int32_t scrollX; std::set<int> columns; };
  std::set<int> firstSixteen;
  for (int c = 1; c <= 15; ++c) firstSixteen.insert(c);  // x 32 ... 480; 0 and 512 are edges
  std::set<int> aroundWrap = {195, 196, 197};
  for (int c = 0; c <= 12; ++c) aroundWrap.insert(c);    // x -96 ... 384 inside (-100, 412)
  std::set<int> nextLap;
  for (int c = 3; c <= 18; ++c) nextLap.insert(c);       // x 6336 + 96 ... inside (6430, 6942)
  const Case cases[] = {{0, firstSixteen}, {-100, aroundWrap}, {6336 + 94, nextLap}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "ScrollX " << k.scrollX);
    ScrollX = k.scrollX;
    ScrollY = 0;
    Build(1, 11);
    const int before = Moves->Count();
    // Every cell starts blank; the reveal of all 107 steps throws one bullet per cell in view.
    int expected = 0;
    for (int step = 0; step < 107; ++step) {
      const int count = Moves->Count();
      FaderSteps(1);
      std::set<int> thrownCols;
      for (int i = count; i < Moves->Count(); ++i) {
        auto* t = dynamic_cast<TETama*>(ActorAt(size_t(i)));
        ASSERT_NE(t, nullptr);
        // Left edge x strictly inside the view; the bullet sits at the cell's centre.
        const int64_t left = int64_t(t->X) - 16;
        EXPECT_GT(left, ScrollX);
        EXPECT_LT(left, int64_t(ScrollX) + 512);
        const int col = int(FloorMod(int32_t(left), 6336) / 32);
        EXPECT_TRUE(k.columns.count(col)) << "column " << col;
        const int row = (t->Y - 16) / 32;
        EXPECT_EQ((19 * col + 11 * row) % 107, step);
        EXPECT_EQ(t->Pat, PatJ + 21);  // the picture it replaced
        EXPECT_FALSE(t->Mirror);
        EXPECT_EQ(t->VX, 0);
        EXPECT_EQ(t->VY, 0);
        EXPECT_EQ(t->AccelX, left < ScrollX + 256 ? -2 : 2);
        EXPECT_EQ(t->AccelY, row < 7 ? -2 : 2);
        EXPECT_FALSE(t->Touchable);
        EXPECT_FALSE(t->HitMap);
        EXPECT_FALSE(t->AutoTurn);
        EXPECT_EQ(t->Guard, GuardPass);
        thrownCols.insert(col);
      }
      expected += Moves->Count() - count;
    }
    EXPECT_EQ(expected, int(k.columns.size()) * kRows);
    EXPECT_EQ(Moves->Count() - before, expected);
    // Back to a blank map for the next case.
    MapFader->Clear();
    for (auto& a : Moves->Items)
      if (dynamic_cast<TETama*>(a)) a->Dead = true;
    Game.Steps(1);
  }
}

TEST_F(MapTest, DebrisShowsTheReplacedPictureMirroredAsItWas) {
  ScrollX = 0;
  Spr->SetCell(5, 3, PatM2 + 4, true);  // (19 * 5 + 11 * 3) mod 107 = 21
  Build(1, 2);
  FaderSteps(21);
  const int count = Moves->Count();
  FaderSteps(1);
  bool found = false;
  for (int i = count; i < Moves->Count(); ++i) {
    auto* t = dynamic_cast<TETama*>(ActorAt(size_t(i)));
    if (t && t->X == 5 * 32 + 16 && t->Y == 3 * 32 + 16) {
      found = true;
      EXPECT_EQ(t->Pat, PatM2 + 4);
      EXPECT_TRUE(t->Mirror);
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(MapTest, TitleAfterTheEndingAndGameOverWipeTheMapBlank) {
  Build(3, 9);
  FaderSteps(107);
  ASSERT_NE(Spr->CellPat(0, 11), PatJ + 21);
  // Game over.
  Stage = 3;
  SwitchScene(-1);
  Game.Steps(106);
  int blank = 0;
  for (int32_t v : Spr->Map.Cells) blank += v == PatJ + 21;
  EXPECT_LT(blank, kCols * kRows);
  Game.Steps(1);
  for (int32_t v : Spr->Map.Cells) ASSERT_EQ(v, PatJ + 21);
  // The title that follows the ending.
  Build(1, 10);
  FaderSteps(107);
  EndingMode = true;
  EndingFlyOff = true;
  SwitchScene(0);
  EXPECT_FALSE(EndingMode);
  EXPECT_FALSE(EndingFlyOff);
  EXPECT_EQ(MapFader->RevealStep, 0);
  Game.Steps(107);
  for (int32_t v : Spr->Map.Cells) ASSERT_EQ(v, PatJ + 21);
}

TEST_F(MapTest, Stage4BossFightFlattensTheColumnBeyondTheView) {
  Build(4, 21);
  FaderSteps(111);
  ASSERT_EQ(MapFader->RevealStep, -1);
  // Hills everywhere, so the wall edge shows: make column k solid from row 7.
  ScrollX = 32 * 40;
  const int k = (ScrollX + 550) / 32;  // 57
  for (int r = 0; r < 12; ++r) Spr->SetCell(k, r, r >= 7 ? PatMap + 5 : PatMap + 1, false);
  for (int r = 0; r < 12; ++r) Spr->SetCell(k + 1, r, r >= 9 ? PatMap + 5 : PatMap, false);
  std::vector<int32_t> hazard;
  for (int r = 12; r < kRows; ++r) Spr->SetCell(k, r, PatMap + 8, r == 13);

  // Outside the boss fight nothing happens, and the flattening state resets.
  MapFader->FlattenStarted = true;
  BossMode = false;
  std::vector<int32_t> untouched = Spr->Map.Cells;
  FaderSteps(1);
  EXPECT_FALSE(MapFader->FlattenStarted);
  EXPECT_EQ(Spr->Map.Cells, untouched);

  BossMode = true;
  ScrollX = 32 * 40 + 1;  // not on a cell boundary: nothing
  FaderSteps(1);
  EXPECT_EQ(Spr->Map.Cells, untouched);
  EXPECT_FALSE(MapFader->FlattenStarted);

  ScrollX = 32 * 40;
  FaderSteps(1);
  EXPECT_TRUE(MapFader->FlattenStarted);
  for (int r = 0; r <= 10; ++r) {
    int32_t pat;
    bool flag;
    Spr->GetCell(k, r, pat, flag);
    if (r < 7) {
      EXPECT_EQ(pat, PatMap) << r;
    } else {
      EXPECT_EQ(pat, r == 7 ? PatMap + 2 : PatMap + 4) << r;  // the old hill as a wall edge
      EXPECT_TRUE(flag);
    }
  }
  EXPECT_EQ(Spr->CellPat(k, 11), PatMap + 3);
  int32_t pat;
  bool flag;
  Spr->GetCell(k, 11, pat, flag);
  EXPECT_FALSE(flag);
  Spr->GetCell(k, 13, pat, flag);  // rows 12 ... 14 as they were
  EXPECT_EQ(pat, PatMap + 8);
  EXPECT_TRUE(flag);

  // The next column is open sky over the arena floor; sky gets random mirror flags.
  ScrollX += 32;
  FaderSteps(1);
  int mirrored = 0;
  for (int r = 0; r <= 10; ++r) {
    Spr->GetCell(k + 1, r, pat, flag);
    EXPECT_EQ(pat, PatMap) << r;
    mirrored += flag;
  }
  EXPECT_EQ(Spr->CellPat(k + 1, 11), PatMap + 3);
  EXPECT_EQ(Spr->CellPat(k + 1, 12), PatMap + 8);
  // Ten more columns: the sky flags are drawn at even odds.
  for (int n = 2; n < 12; ++n) {
    ScrollX += 32;
    FaderSteps(1);
    for (int r = 0; r <= 10; ++r) mirrored += Spr->Map.Cells[size_t(k + n + r * kCols)] < 0;
  }
  EXPECT_TRUE(mirrored > 30 && mirrored < 102) << mirrored;

  // The column index wraps around the world, also left of 0.
  ScrollX = -32 * 30;
  FaderSteps(1);
  const int kw = FloorMod(FloorDiv(ScrollX + 550, 32), 198);
  EXPECT_EQ(kw, 185);  // -410 / 32 rounds down to -13
  EXPECT_EQ(Spr->CellPat(kw, 11), PatMap + 3);
  for (int r = 0; r <= 10; ++r) EXPECT_EQ(Spr->CellPat(kw, r), PatMap);

  // Another stage resets it.
  Stage = 3;
  FaderSteps(1);
  EXPECT_FALSE(MapFader->FlattenStarted);
}
