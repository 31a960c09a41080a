// The mid-bosses in the running game: each stage, chosen with the cheat keys, places its ten
// mid-bosses on the radar, and the one the hero goes to attacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/enemies/SEnemy.h"
#include "game/enemies/SMidBos.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "game/stage/SAppear.h"
#include "support/TestSupport.h"

namespace {

class MidBosScene : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { ASSERT_TRUE(Game.Started()); }

  void Key(int key) {
    Game.Runner.Form()->FormKeyDown(key);
    Steps(1);
    Game.Runner.Form()->FormKeyUp(key);
    Steps(1);
  }
  // Steps with the hero kept out of harm.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      Jiki->Invincible = 1000;
      Game.Steps(1);
    }
  }
  // Runs one step and answers the actors it appended.
  std::vector<TMove*> StepCollect() { return CollectCreated([this] { Steps(1); }); }
  static std::vector<TMidBos*> MidBosses() {
    std::vector<TMidBos*> found;
    for (const auto& a : Moves->Items)
      if (auto* m = dynamic_cast<TMidBos*>(a); m && !m->Dead) found.push_back(m);
    return found;
  }
  // The radar line the mid-bosses should have written in the step just run.
  static std::string ExpectedLine() {
    std::string line = "----------";
    for (TMidBos* m : MidBosses()) {
      const int slot = RadarSlot(m->X - Jiki->X);
      if (slot >= 1 && slot <= 10) line[size_t(slot - 1)] = 'o';
    }
    return line;
  }
  // Puts the hero `dx` to the left of `m`, the view on the hero.
  static void GoTo(const TMove* m, int dx) {
    Jiki->X = m->X - dx;
    ScrollX = Jiki->X - 256;
  }
  // The first mid-boss of a class to the right of the hero.
  static TMidBos* Ahead(const char* className) {
    TMidBos* best = nullptr;
    for (TMidBos* m : MidBosses())
      if (std::strcmp(m->ClassName(), className) == 0 && m->X > Jiki->X && (!best || m->X < best->X))
        best = m;
    return best;
  }

  TestGame Game{{"cheat", "1"}};
};

TEST_P(MidBosScene, TenMidBossesOnTheRadarAndTheNearestAttacks) {
  const int stage = GetParam();
  Steps(5);
  Key('0' + stage);
  Key('I');
  ASSERT_EQ(Stage, stage);
  Steps(150);  // the landscape is revealed
  ASSERT_EQ(MidBosses().size(), 10u);
  EXPECT_EQ(MidBosCount, 10);
  // Ten mid-bosses 576 apart in strips of 633: nine or ten strips marked.
  const std::string line = Rador->Line;
  EXPECT_EQ(line, ExpectedLine());
  EXPECT_GE(std::count(line.begin(), line.end(), 'o'), 9) << line;
  EXPECT_EQ(Rador->Text(), line);

  const char* kinds[5] = {"", "TCloud", "TVolcano", "TFlower", "TKachung"};
  TMidBos* m = Ahead(kinds[stage]);
  ASSERT_NE(m, nullptr);
  GoTo(m, 150);
  int attacks = 0;
  switch (stage) {
    case 1:  // raindrops within the cloud's cycle
      for (int i = 0; i < 250; ++i)
        for (TMove* a : StepCollect()) attacks += std::strcmp(a->ClassName(), "TRain") == 0;
      EXPECT_GE(attacks, 70);
      break;
    case 2:  // stones from the landed volcano, fires where they land
    {
      int fires = 0;
      for (int i = 0; i < 450; ++i) {
        GoTo(m, 150);
        for (TMove* a : StepCollect()) {
          attacks += std::strcmp(a->ClassName(), "TVStone") == 0;
          fires += std::strcmp(a->ClassName(), "TFire") == 0;
        }
      }
      EXPECT_EQ(m->VY, 0);
      EXPECT_GE(attacks, 10);
      EXPECT_GT(fires, 0);
      break;
    }
    case 3: {  // the vines grow and the flower creeps toward the hero
      auto* f = static_cast<TFlower*>(m);
      const int32_t x0 = f->X;
      Steps(150);
      EXPECT_NE(f->Vine1, nullptr);
      EXPECT_NE(f->Vine2, nullptr);
      EXPECT_LT(f->X, x0);
      attacks = 1;
      break;
    }
    default: {  // an aimed shot from the walker's column, then the pendulum's cannons
      for (int i = 0; i < 400; ++i)
        for (TMove* a : StepCollect())
          if (dynamic_cast<TETama*>(a) && a->X == m->X && a->Y == m->Y - 176) attacks += 1;
      EXPECT_GE(attacks, 1);
      TMidBos* swing = Ahead("TSwing");
      ASSERT_NE(swing, nullptr);
      GoTo(swing, 150);
      int cannonShots = 0;
      for (int i = 0; i < 250; ++i)
        for (TMove* a : StepCollect())
          if (dynamic_cast<TETama*>(a) && a->Pat == PatCB + 21) cannonShots += 1;
      EXPECT_GE(cannonShots, 2);
      break;
    }
  }
  EXPECT_GT(attacks, 0);
  EXPECT_EQ(MidBosses().size(), 10u);
}

INSTANTIATE_TEST_SUITE_P(Stages, MidBosScene, ::testing::Values(1, 2, 3, 4));

}  // namespace
