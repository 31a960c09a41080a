// The actor record's step with map collision, the collision tests and the actor list's pass.
#include <gtest/gtest.h>

#include <functional>

#include "engine/render/SSprPnt.h"
#include "game/actors/SMove.h"
#include "game/core/Globals.h"
#include "game/enemies/SEnemy.h"
#include "support/TestSupport.h"

namespace {

// An actor whose step runs a given rule after the base step.
class Probe : public TMove {
 public:
  Probe(int32_t x, int32_t y, int32_t vx, int32_t vy, bool hitMap = true)
      : TMove(x, y, vx, vy, PatJ, false, hitMap) {}
  std::function<void(Probe&)> Rule;
  int Moves = 0;
  int Draws = 0;
  void Move() override {
    TMove::Move();
    Moves += 1;
    if (Rule) Rule(*this);
  }
  void Draw() override {
    TMove::Draw();
    Draws += 1;
  }
};

class ActorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Game.Started());
    for (int cx = 0; cx < 198; ++cx)
      for (int cy = 0; cy < 15; ++cy) Spr->SetCell(cx, cy, PatMap, false);
  }
  // A solid cell of kind `offset` (2 ... 8 are solid).
  void Solid(int cx, int cy, int offset = 3) { Spr->SetCell(cx, cy, PatMap + offset, false); }
  TestGame Game;
};

}  // namespace

TEST_F(ActorTest, HeroSizedProbeHasTwoThirdsHitBox) {
  Probe p(0, 0, 0, 0);
  int32_t w, h;
  Spr->PatSize(PatJ, w, h);
  EXPECT_EQ(p.W, w);
  EXPECT_EQ(p.HitW, 2 * w / 3);
  EXPECT_EQ(p.HitH, 2 * h / 3);
}

TEST_F(ActorTest, DiagonalIntoAWallKeepsTheVerticalMotion) {
  Probe p(112, 112, 8, 8);  // hit box 102 ... 122: inside cell (3, 3)
  Solid(4, 3);
  Solid(4, 4);
  p.Move();
  EXPECT_EQ(p.X, 112);
  EXPECT_EQ(p.Y, 120);
  EXPECT_TRUE(p.HitX);
  EXPECT_FALSE(p.HitY);
}

TEST_F(ActorTest, DiagonalOntoAFloorKeepsTheHorizontalMotion) {
  Probe p(112, 112, 8, 8);
  Solid(3, 4);
  Solid(4, 4);
  p.Move();
  EXPECT_EQ(p.X, 120);
  EXPECT_EQ(p.Y, 112);
  EXPECT_FALSE(p.HitX);
  EXPECT_TRUE(p.HitY);
}

TEST_F(ActorTest, IntoACornerRestoresBothAndStuckNeedsAnOverlappingStart) {
  Probe p(112, 112, 8, 8);  // hit box 112 +- 10 fits in cell (3, 3)
  Solid(4, 3);
  Solid(3, 4);
  Solid(4, 4);
  p.Move();
  EXPECT_EQ(p.X, 112);
  EXPECT_EQ(p.Y, 112);
  EXPECT_TRUE(p.HitX && p.HitY);
  EXPECT_FALSE(p.Stuck);
  Solid(3, 3);  // now the old position itself touches solid map
  p.Move();
  EXPECT_TRUE(p.Stuck);
  p.HitMap = false;
  p.Move();  // without map collision the flags keep their values; Stuck is cleared
  EXPECT_TRUE(p.HitX && p.HitY);
  EXPECT_FALSE(p.Stuck);
}

TEST_F(ActorTest, MapTestWrapsAroundAndKnowsTheSolidRange) {
  Probe p(-5, 100, 0, 0);  // the hit box reaches into column -1 = 197
  EXPECT_FALSE(p.HitMapAt(p.X + 20, p.Y));
  Solid(197, 3, 8);
  EXPECT_TRUE(p.HitMapAt(p.X, p.Y));
  EXPECT_EQ(p.MapCell, PatMap + 8);
  EXPECT_TRUE(p.HitMapAt(6336 - 5, 100));      // the same cell one world further
  EXPECT_TRUE(p.HitMapAt(-5, 100 + 480));      // and one map height lower
  for (int offset : {0, 1, 9}) {
    Spr->SetCell(197, 3, PatMap + offset, true);
    EXPECT_FALSE(p.HitMapAt(p.X, p.Y)) << offset;
  }
  Spr->SetCell(197, 3, PatMap + 2, true);  // the mirror flag does not matter
  EXPECT_TRUE(p.HitMapAt(p.X, p.Y));
  EXPECT_EQ(p.CellAt(-1, 100), PatMap + 2);
}

TEST_F(ActorTest, TouchesIsInclusiveAndDistanceIsManhattan) {
  Probe a(0, 0, 0, 0), b(0, 0, 0, 0);
  b.X = a.HitW;  // (HitW + HitW) div 2 apart: edges touch
  EXPECT_TRUE(a.Touches(a.X, a.Y, b));
  b.X += 1;
  EXPECT_FALSE(a.Touches(a.X, a.Y, b));
  b.Y = -7;
  EXPECT_EQ(a.Distance(3, 0, b), b.X - 3 + 7);
}

TEST_F(ActorTest, AnimationChangesInTheFirstStepThenEveryThird) {
  Probe p(100, 100, 0, 0, false);
  p.AnimPat = PatJ;
  p.AnimPhase = 0;
  std::vector<int32_t> pats;
  for (int i = 0; i < 7; ++i) {
    p.Move();
    pats.push_back(p.Pat - PatJ);
  }
  EXPECT_EQ(pats, (std::vector<int32_t>{1, 1, 1, 0, 0, 0, 1}));
}

// Setting a pattern again, mirrored or not, after another or after none: the size and hit box
// are always the pattern's, the mirror the one asked for.
TEST_F(ActorTest, SetPatKeepsSizeMirrorAndHitBoxTrueWhateverCameBefore) {
  Probe p(100, 100, 0, 0, false);
  int32_t jw, jh, ew, eh;
  Spr->PatSize(PatJ, jw, jh);
  Spr->PatSize(PatE, ew, eh);
  ASSERT_NE(jw, ew);
  const struct {
    int32_t pat;
    bool mirror;
    int32_t w, h;
  } steps[] = {{PatJ, false, jw, jh}, {PatJ, true, jw, jh}, {PatJ, true, jw, jh}, {PatE, true, ew, eh},
               {-1, true, ew, eh},    {-1, false, ew, eh},  {PatE, false, ew, eh}, {PatJ, false, jw, jh}};
  for (const auto& s : steps) {
    p.SetPat(s.pat, s.mirror);
    EXPECT_EQ(p.Pat, s.pat);
    EXPECT_EQ(p.Mirror, s.mirror);
    EXPECT_EQ(p.W, s.w);
    EXPECT_EQ(p.H, s.h);
    EXPECT_EQ(p.HitW, 2 * s.w / 3);
    EXPECT_EQ(p.HitH, 2 * s.h / 3);
  }
}

TEST_F(ActorTest, HiddenActorIsPlacedFarAway) {
  Probe p(100, 100, 0, 0, false);
  p.SetPat(-1, false);
  p.Draw();
  EXPECT_EQ(p.Attr->X, -200);
  EXPECT_EQ(p.Attr->Y, -200);
  EXPECT_TRUE(p.Attr->World);
}

TEST_F(ActorTest, ALifeOfZeroDiesInTheNextStepAfterMoving) {
  auto* p = new Probe(100, 100, 2, 0, false);
  Moves->Add(p);
  p->Life = 0;
  int32_t movedTo = 0;
  p->Rule = [&movedTo](Probe& self) { movedTo = self.X; };
  const int32_t count = Moves->Count();
  Moves->Step();
  EXPECT_EQ(movedTo, 102);
  EXPECT_EQ(Moves->Count(), count - 1);
}

TEST_F(ActorTest, PassRulesForAppendedAndKilledActors) {
  auto* first = new Probe(0, 0, 0, 0, false);
  auto* victim = new Probe(0, 0, 0, 0, false);
  auto* killer = new Probe(0, 0, 0, 0, false);
  Probe* child = nullptr;
  Moves->Add(first);
  Moves->Add(victim);
  Moves->Add(killer);
  const int32_t base = Moves->Count();
  // The last actor kills the one before it, after the pass has passed it, and appends one.
  killer->Rule = [&](Probe&) {
    if (child) return;
    victim->Dead = true;
    child = new Probe(0, 0, 0, 0, false);
    Moves->Add(child);
  };
  Moves->Step();
  EXPECT_EQ(victim->Moves, 1);
  EXPECT_EQ(victim->Draws, 0);  // dead: not drawn, still in the list
  EXPECT_EQ(Moves->Count(), base + 1);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Moves, 0);  // appended in this pass: drawn, not moved
  EXPECT_EQ(child->Draws, 1);
  Moves->Step();  // the next pass frees it without moving it
  EXPECT_EQ(Moves->Count(), base);
  EXPECT_EQ(Moves->IndexOf(victim), -1);
  EXPECT_EQ(child->Moves, 1);
  // An actor killed before the pass reaches it is freed in that same pass.
  first->Rule = [&](Probe&) { child->Dead = true; };
  Moves->Step();
  EXPECT_EQ(Moves->IndexOf(child), -1);
}

TEST_F(ActorTest, DrainAndSceneChangeWorkOnEnemiesAndEveryVisitIsCounted) {
  auto* weak = new TEnemy(0, 0, 0, 0, false);
  auto* guarded = new TEnemy(0, 0, 0, 0, false);
  guarded->Guard = GuardPass;
  Moves->Add(weak);
  Moves->Add(guarded);
  DrainKey = true;
  SceneChange = true;
  Moves->Step();
  // Life 1 - 2 = -1 before its step: it dies in the same pass, and is still counted.
  EXPECT_EQ(Moves->IndexOf(weak), -1);
  EXPECT_EQ(EnemyCount, 2);
  EXPECT_EQ(guarded->Life, 1);
  EXPECT_EQ(guarded->ScoreValue, 2000);
  EXPECT_FALSE(SceneChange);
  guarded->ScoreValue = 5;
  Moves->Step();
  EXPECT_EQ(guarded->ScoreValue, 5);
  EXPECT_EQ(EnemyCount, 1);
}

TEST_F(ActorTest, APassCountsWhatTheListHeldWhenItBegan) {
  auto* adder = new Probe(0, 0, 0, 0, false);
  auto* later = new TEnemy(0, 0, 0, 0, false);
  auto* freed = new TEnemy(0, 0, 0, 0, false);
  Moves->Add(adder);
  Moves->Add(later);
  Moves->Add(freed);
  Moves->Step();
  EXPECT_EQ(EnemyCount, 2);
  Moves->Free(freed);  // freed between passes: gone from the next count
  // An enemy appended in a pass counts from the next one; one killed in a pass before its step
  // is still counted in it.
  adder->Rule = [&](Probe& p) {
    Moves->Add(new TEnemy(0, 0, 0, 0, false));
    p.Rule = [&](Probe&) { later->Dead = true; };
  };
  Moves->Step();
  EXPECT_EQ(EnemyCount, 1);
  Moves->Step();  // `later` dies in this pass before its step
  EXPECT_EQ(EnemyCount, 2);
  EXPECT_EQ(Moves->IndexOf(later), -1);
  adder->Rule = nullptr;
  Moves->Step();
  EXPECT_EQ(EnemyCount, 1);
}
