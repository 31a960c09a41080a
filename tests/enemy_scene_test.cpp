// Enemies in the running game: a field of every common enemy, a chain and the effects, stepped
// by the real frame routine over a landscape. With RILO_SHOTS set to a folder, the scenes are
// saved there as PNG pictures for review.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/enemies/SEnemy.h"
#include "game/enemies/SSyoku.h"
#include "game/player/SJiki.h"
#include "game/stage/SAppear.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

void Save(TestGame& game, const char* name) {
  const char* dir = std::getenv("RILO_SHOTS");
  if (!dir || !*dir) return;
  std::string error;
  EXPECT_TRUE(plat::SavePng(std::string(dir) + "/" + name, game.Host.Screenshot(), error)) << error;
}

// A stage-like landscape: ground from row 11 (y 352) with a hill at columns 10 ... 12.
void Landscape(int32_t sheet) {
  PatMap = sheet;
  for (int cx = 0; cx < 198; ++cx)
    for (int cy = 0; cy < 15; ++cy) {
      const int top = cx >= 10 && cx <= 12 ? 9 : 11;
      const int32_t pat = cy < top ? PatMap : cy == top ? PatMap + 3 : cy >= 13 ? PatMap + 8 : PatMap + 5;
      Spr->SetCell(cx, cy, pat, false);
    }
}

int Live(const char* cls) {
  int n = 0;
  for (const auto& a : Moves->Items)
    if (!a->Dead && std::string(a->ClassName()) == cls) n += 1;
  return n;
}

class EnemyScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Game.Started());
    // No scene: the title and its texts leave, only the permanent actors stay.
    for (auto it = std::next(Moves->Items.begin(), 4); it != Moves->Items.end(); ++it) (*it)->Die();
    Appear = nullptr;
    Game.Steps(1);
    ScrollFollow = false;
    ScrollX = 0;
    Jiki->X = 256;
    Jiki->Y = 120;
    Jiki->Invincible = 1000000;
  }
  void TearDown() override { Stage = 0; }
  TestGame Game;
};

}  // namespace

TEST_F(EnemyScene, StageOneAndTwoEnemiesOverTheLandscape) {
  Stage = 1;
  Landscape(PatM1);
  Moves->Add(new TZButter(40, 200, 1));
  Moves->Add(new TPengi(120, 250, 1, 0));
  Moves->Add(new TSquid(200, 150, 0, 0));
  Moves->Add(new TFBird(300, 200, -1, 0));
  Moves->Add(new TMonkey(440, 250, -1, 0));
  Moves->Add(new TBigPon(256, 60));
  Game.Steps(60);
  Save(Game, "enemies-stage1.png");
  for (const char* cls : {"TZButter", "TPengi", "TSquid", "TFBird", "TMonkey"}) EXPECT_EQ(Live(cls), 1) << cls;
  EXPECT_GT(Live("TPon"), 0);
  EXPECT_GE(EnemyCount, 5);
}

TEST_F(EnemyScene, StageThreeVinesInsectsCellsAndAChain) {
  Stage = 3;
  Landscape(PatM3);
  for (int i = 0; i < 6; ++i) Moves->Add(new TTuru(60, -32 * i));
  Moves->Add(new TInsec(60, -100));
  Moves->Add(new TInsec2(150, 300));
  Moves->Add(new TCell(220, 150, 3, 1));
  Moves->Add(new TCell(240, 180, -3, 1));
  TSyoku* vine = CreateChain(380, 80, 6, true);
  vine->SetTarget(300, 250, 100);
  Moves->Add(new TSeed(450, 100, -1, -3));
  Game.Steps(90);
  Save(Game, "enemies-stage3.png");
  EXPECT_EQ(Live("TTuru"), 6);
  EXPECT_EQ(Live("TSyoku"), 6);
  EXPECT_EQ(Live("TMFlower"), 1);  // the seed has landed
  // The vine has unfolded toward its aim: its tip is well away from the root.
  const TSyoku* tip = vine->SegmentAt(1234);
  EXPECT_GT(std::abs(tip->X - vine->X) + std::abs(tip->Y - vine->Y), 40);
}

TEST_F(EnemyScene, StageFourFightersTanksAndRings) {
  Stage = 4;
  Landscape(PatM4);
  Moves->Add(new TFighter(40, 100, 2, 0));
  Moves->Add(new TFighter(10, 130, 2, 0));
  Moves->Add(new TCar(120, 330, 1, 0));
  Moves->Add(new TDosei(420, 300));
  Game.Steps(40);
  Save(Game, "enemies-stage4.png");
  EXPECT_EQ(Live("TFighter"), 2);
  EXPECT_EQ(Live("TCar"), 1);
  EXPECT_EQ(Live("TDosei"), 1);
}

// Dawdling in a stage: StageTime counts its steps, and a minute in (3600 steps) the enemies that
// fire at random start sending aimed bullets.
TEST(EnemyStageTime, DawdlingInAStageBringsAimedFireAfterAMinute) {
  TestGame game;
  ASSERT_TRUE(game.Started());
  NewGame();
  SwitchScene(1);
  game.Steps(1);
  ASSERT_EQ(Stage, 1);
  auto* idler = new TZEnemy(ScrollX + 420, 60, 0, 0, false);
  idler->OutKill = false;
  Moves->Add(idler);
  // Aimed bullets (the map reveal throws off debris bullets, which accelerate).
  const auto bullets = [] {
    int n = 0;
    for (const auto& a : Moves->Items)
      if (auto* b = dynamic_cast<TETama*>(a); b && b->AccelX == 0 && b->AccelY == 0) n += 1;
    return n;
  };
  int firstShotAt = -1;
  for (int step = 0; step < 3800 && firstShotAt < 0; ++step) {
    Jiki->Invincible = 1000;  // a lost life would restart the wait
    game.Steps(1);
    if (bullets() > 0) firstShotAt = StageTime;
  }
  EXPECT_GT(firstShotAt, 3600);
  EXPECT_LT(firstShotAt, 3700);
  EXPECT_FALSE(idler->Dead);
}
