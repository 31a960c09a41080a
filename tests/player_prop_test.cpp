// The hero's weapons: the shot's flight and removal, and the propeller's states, homing,
// target choice, unsticking, the ten-step return and chain scoring.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/actors/SScore.h"
#include "game/core/SSound.h"
#include "game/enemies/SEnemy.h"
#include "support/HeroFixture.h"

namespace {

// A still enemy that stays where it is put (it neither leaves with the screen nor animates).
class Dummy : public TEnemy {
 public:
  Dummy(int32_t x, int32_t y, TGuard guard = GuardNone) : TEnemy(x, y, 0, 0, false) {
    AnimPhase = -1;
    SetPat(PatE + 1, false);
    OutKill = false;
    Guard = guard;
  }
};

class PropTest : public HeroFixture {
 protected:
  void SetUp() override {
    HeroFixture::SetUp();
    // Hovering high up, so that neither landing nor the enemies' touch interferes.
    Jiki->Y = 100;
    Jiki->VY = 0;
    Jiki->OnGround = false;
    Jiki->Invincible = 100000;
    Prop->SetSpin(true);
    Step();
  }

  static Dummy* Enemy(int32_t x, int32_t y, TGuard guard = GuardNone) {
    auto* e = new Dummy(x, y, guard);
    Moves->Add(e);
    return e;
  }

  static void Throw() {
    PressJump();
    Step();
    KeyJump = false;
  }
};

}  // namespace

TEST_F(PropTest, AThrowWithNoEnemyIsRecalledInItsNextStep) {
  Throw();
  EXPECT_FALSE(Prop->Held);
  EXPECT_EQ(Prop->ReturnCount, 10);  // the propeller stepped right after the hero
  EXPECT_FALSE(Prop->Spinning);
  EXPECT_FALSE(Prop->HitMap);
  EXPECT_EQ(Prop->Target, nullptr);
  for (int i = 0; i < 9; ++i) Step();
  EXPECT_FALSE(Prop->Held);
  Step();
  EXPECT_TRUE(Prop->Held);
  EXPECT_EQ(Prop->ReturnCount, 0);
}

TEST_F(PropTest, RecallSoundsOnlyInAStage) {
  for (const int32_t stage : {1, 0}) {
    Stage = stage;
    Prop->ReturnCount = 0;
    SeNext = nullptr;
    Prop->Recall();
    EXPECT_EQ(SeNext, stage > 0 ? SeRet : nullptr) << stage;
  }
  SeNext = nullptr;
  Prop->Recall();  // a return already under way: nothing at all
  EXPECT_EQ(SeNext, nullptr);
  EXPECT_EQ(Prop->ReturnCount, 10);
}

TEST_F(PropTest, TheReturnTakesTenStepsFromTheFirstRecall) {
  Enemy(Jiki->X + 200, Jiki->Y);
  Throw();
  ASSERT_FALSE(Prop->Held);
  ASSERT_TRUE(Prop->Spinning);
  Step(6);  // on its way to the enemy
  const int32_t outX = Prop->X;
  EXPECT_GT(outX, Jiki->X + 40);
  PressJump();  // recall
  Step();
  KeyJump = false;
  EXPECT_EQ(Prop->ReturnCount, 9);
  std::vector<int32_t> gaps{outX - Jiki->X};
  for (int i = 0; i < 8; ++i) {
    if (i == 3) PressJump();  // pressing again during the return does nothing more
    Step();
    KeyJump = false;
    gaps.push_back(Prop->X - Jiki->X);
    EXPECT_FALSE(Prop->Held) << i;
  }
  for (size_t i = 1; i < gaps.size(); ++i) EXPECT_LT(gaps[i], gaps[i - 1]);  // closing in
  Step();  // the tenth step of the return attaches it
  EXPECT_TRUE(Prop->Held);
  EXPECT_FALSE(Prop->Spinning);
  Step();
  EXPECT_EQ(Prop->X, Jiki->X + 5);
  EXPECT_EQ(Prop->Y, Jiki->Y - 20);
}

TEST_F(PropTest, HomingSpeedFollowsPowerAndNeverStalls) {
  const struct {
    int32_t Power, Speed;
  } cases[] = {{2000, 9}, {1999, 8}, {500, 6}, {0, 5}, {-499, 5}, {-500, 4}, {-2000, 1}, {-9000, 1}};
  auto* enemy = Enemy(0, 0);
  Prop->Held = false;
  Prop->ReturnCount = 0;
  Prop->SetSpin(true);
  Prop->HitMap = false;
  Prop->HitX = false;
  Prop->Target = enemy;
  // The propeller alone, standing still, with the enemy at (dx, dy) from it.
  const auto aim = [enemy](int32_t dx, int32_t dy) {
    Prop->VX = Prop->VY = 0;
    enemy->X = Prop->X + dx;
    enemy->Y = Prop->Y + dy;
    Prop->Move();
  };
  for (const auto& c : cases) {
    Jiki->Power = c.Power;
    aim(100, -100);
    EXPECT_EQ(Prop->VX, c.Speed) << c.Power;
    EXPECT_EQ(Prop->VY, -c.Speed) << c.Power;
    aim(-3, 2);  // closer than the cap: exactly the distance
    EXPECT_EQ(Prop->VX, -std::min(3, c.Speed)) << c.Power;
    EXPECT_EQ(Prop->VY, std::min(2, c.Speed)) << c.Power;
  }
  // Blocked horizontally, it climbs over the obstacle.
  Jiki->Power = 2000;
  Prop->HitX = true;
  aim(50, 50);
  EXPECT_EQ(Prop->VX, 9);
  EXPECT_EQ(Prop->VY, -9);
}

TEST_F(PropTest, TargetIsTheNearestUnguardedEnemyEarlierWinsTies) {
  const int32_t x = Prop->X, y = Prop->Y;
  Enemy(x + 20, y, GuardPass);  // guarded: never chosen
  Enemy(x - 5, y + 5, GuardStop);  // guarded
  Moves->Add(new TPon(x + 1, y));  // not an enemy: never chosen
  auto* far = Enemy(x + 100, y);
  auto* tieA = Enemy(x + 30, y + 10);
  auto* tieB = Enemy(x - 10, y - 30);
  Prop->FindTarget();
  EXPECT_EQ(Prop->Target, tieA);
  tieA->Guard = GuardPass;
  Prop->FindTarget();
  EXPECT_EQ(Prop->Target, tieB);
  tieB->X = x + 2000000;  // beyond the starting best distance of 1000000
  tieA->X = x + 2000000;
  far->X = x + 1000000;
  Prop->FindTarget();
  EXPECT_EQ(Prop->Target, nullptr);
}

TEST_F(PropTest, ATargetDestroyedElsewhereGivesWayToTheNextNearest) {
  auto* nearer = Enemy(Jiki->X + 150, Jiki->Y);
  auto* next = Enemy(Jiki->X + 300, Jiki->Y);
  Throw();
  EXPECT_EQ(Prop->Target, nearer);
  nearer->Die();
  Step();  // the list frees it and clears the target
  EXPECT_EQ(Prop->Target, nullptr);
  Step();
  EXPECT_EQ(Prop->Target, next);
  EXPECT_GT(Prop->VX, 0);
}

TEST_F(PropTest, AThrownPropellerStuckInTheMapSlipsOutOrComesBack) {
  // The hit box is 21 wide: 16 pixels aside it can leave one column but not the other.
  const struct {
    int LeftCol, RightCol;  // the solid columns
    int32_t X;
    int32_t DX;             // expected move, 0: recalled
  } cases[] = {{11, 11, 11 * 32 + 28, 16}, {12, 12, 12 * 32 + 2, -16}, {11, 12, 12 * 32 + 2, 0}};
  for (const auto& c : cases) {
    SetUp();
    Fill(c.LeftCol, c.RightCol, 2, 4, 5);
    Enemy(Jiki->X - 200, 50);
    Prop->Held = false;
    Prop->SetSpin(true);
    Prop->HitMap = true;
    Prop->X = c.X;
    Prop->Y = 3 * 32 + 16;
    Prop->VX = 0;
    Prop->VY = 0;
    const int32_t x = Prop->X;
    Prop->Move();
    ASSERT_TRUE(Prop->Stuck) << c.DX;
    if (c.DX != 0) {
      EXPECT_EQ(Prop->X, x + c.DX);
      EXPECT_EQ(Prop->ReturnCount, 0);
    } else {
      EXPECT_EQ(Prop->ReturnCount, 9);  // recalled, then the first step of the return
    }
  }
}

TEST_F(PropTest, ThreeKillsInOneThrowScoreOneTwoAndThreeHundred) {
  const int32_t x = Jiki->X, y = Jiki->Y - 20;
  Enemy(x + 40, y);
  Enemy(x + 80, y);
  Enemy(x + 120, y);
  Score = 0;
  Throw();
  std::vector<int32_t> popUps;
  for (int i = 0; i < 200 && popUps.size() < 3; ++i) {
    Step();
    for (const auto& a : Moves->Items) {
      auto* pop = dynamic_cast<TScore*>(a);
      if (pop && pop->RiseTime == 30) popUps.push_back(pop->Hundreds);  // made in this step
    }
  }
  EXPECT_EQ(popUps, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(Prop->Chain, 4);
  Step();  // no enemy left: called back, and the chain starts again
  EXPECT_GT(Prop->ReturnCount, 0);
  EXPECT_EQ(Prop->Chain, 1);
  Step(120);
  EXPECT_EQ(Score, 600);
}

TEST_F(PropTest, TheHeldPropellerRidesOnTheHeroAndFlipsWhileSpinning) {
  std::vector<bool> mirrors{Prop->Mirror};
  for (int i = 0; i < 4; ++i) {
    Step();
    mirrors.push_back(Prop->Mirror);
    EXPECT_EQ(Prop->X, Jiki->X + 5);
    EXPECT_EQ(Prop->Y, Jiki->Y - 20);
    EXPECT_EQ(Prop->Pat, PatJ + 3);
    EXPECT_EQ(Prop->Life, 5000);
  }
  int flips = 0;
  for (size_t i = 1; i < mirrors.size(); ++i) flips += mirrors[i] != mirrors[i - 1];
  EXPECT_EQ(flips, 2);  // turns every second step
  EXPECT_NE(mirrors[1], mirrors[3]);
  Prop->SetSpin(false);
  EXPECT_EQ(Prop->Pat, PatJ + 2);
  Prop->Life = -100000;  // more damage than any pass deals: it still never dies
  Step();
  EXPECT_GE(Moves->IndexOf(Prop), 0);
  EXPECT_FALSE(Prop->Dead);
  EXPECT_EQ(Prop->Life, 5000);
}

TEST_F(PropTest, ShotsVanishAtWallsAndBeyondTheViewEdges) {
  const struct {
    int32_t X, Y, VX, VY;
    bool Gone;
  } cases[] = {
      {300, 200, 12, 0, false},   // open air in view
      {-11, 200, 0, 0, true},     // left of -10
      {-10, 200, 0, 0, false},
      {541, 200, 0, 0, true},     // right of 540
      {540, 200, 0, 0, false},
      {300, -11, 0, 0, true},     // above -10
      {300, 391, 0, 0, true},     // below 390
      {300, 390, 0, 0, false},
      {5 * 32 - 12, 200, 12, 0, true},  // into a wall at point-blank range
      {400, 6 * 32 - 10, 0, 8, true},   // onto a floor
  };
  Fill(5, 5, 0, 10, 3);
  Fill(12, 12, 6, 6, 3);
  for (const auto& c : cases) {
    auto* shot = new TNTama(c.X, c.Y, c.VX, c.VY);
    Moves->Add(shot);
    Step();
    EXPECT_EQ(Moves->IndexOf(shot) < 0, c.Gone) << c.X << "," << c.Y;
    if (!c.Gone) shot->Die();
  }
}
