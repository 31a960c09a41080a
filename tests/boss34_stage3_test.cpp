// The stage 3 boss: the carrier with its cells and its bounce, the giant flower's bouts (walk,
// wait, grab, chew, spit, fans, walk back), its collapse, the grounded cell-spitter, its death
// and payout; and the whole fight in the running game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SBoss.h"
#include "game/enemies/SMidBos.h"
#include "game/enemies/SSyoku.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "game/stage/SAppear.h"
#include "platform/Platform.h"
#include "support/BossFixture.h"
#include "support/TestSupport.h"

namespace {

using Speeds = std::vector<std::pair<int32_t, int32_t>>;

// The speeds of the cells made since `before` cells existed.
Speeds NewCellSpeeds(size_t before) {
  Speeds speeds;
  const std::vector<TCell*> cells = AllOf<TCell>();
  for (size_t i = before; i < cells.size(); ++i) speeds.emplace_back(cells[i]->VX, cells[i]->VY);
  return speeds;
}

// The running game without its title: only the permanent actors and a plain scene (so the
// payout can schedule), the view at 0 over flat ground from row 11 (y 352), an unhurtable hero
// at the view's centre, no sound pending.
class Boss3Test : public BossTest {
 protected:
  Boss3Test() : BossTest(3) {}
  void SetUp() override {
    BossTest::SetUp();
    BossMode = true;
    Jiki->Y = 300;
  }

  // A carrier and its flower at (x, 116) in `mode`, facing the middle with Dir `dir`; the
  // carrier at (carrierX, 100).
  TBFlower* Fight(TBFlower::TMode mode, int32_t x, int32_t carrierX, int32_t dir = 1) {
    Carrier = new TBoss3();
    Moves->Add(Carrier);
    Carrier->X = carrierX;
    Carrier->Y = 100;
    Carrier->VX = 0;
    auto* flower = new TBFlower(x, 116, Carrier);
    Moves->Add(flower);
    Carrier->Flower = flower;
    flower->Mode = mode;
    flower->Dir = dir;
    flower->Mirror = dir > 0;
    flower->Guard = GuardStop;  // as after its walk to the middle
    ScrollVX = 0;
    SeNext = nullptr;
    return flower;
  }
  // Ends the flower and its carrier without a payout (the game counts as over meanwhile).
  void EndFight(TBFlower* flower) {
    const int32_t rest = Rest;
    Rest = -1;
    flower->Die();
    Carrier->Die();
    Rest = rest;
    ScrollX = 0;
  }
  void Tick() {
    Tick2 = (Tick2 + 1) % 2;
    Tick3 = (Tick3 + 1) % 3;
    Tick4 = (Tick4 + 1) % 4;
  }

  TBoss3* Carrier = nullptr;
};

TEST_F(Boss3Test, TheCarrierRidesElevenCellsAboveItsCentreAndParksThemWhenHidden) {
  Jiki->X = 1000;
  const int before = Moves->Count();
  auto* carrier = new TBoss3();
  Moves->Add(carrier);
  EXPECT_EQ(carrier->X, 700);
  EXPECT_EQ(carrier->StartX, 700);
  EXPECT_EQ(carrier->Guard, GuardStop);
  EXPECT_TRUE(carrier->Touchable);  // thrown at the hero, it hurts
  EXPECT_TRUE(carrier->ShowCells);
  EXPECT_FALSE(carrier->Bouncing);
  EXPECT_EQ(carrier->Flower, nullptr);
  // The cells come before the carrier in the list and behind every sprite.
  ASSERT_EQ(Moves->Count(), before + 12);
  for (int i = 0; i < 11; ++i) {
    TBCell* cell = carrier->CellParts[i];
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(ActorAt(static_cast<size_t>(before + i)), cell);
    // Radius 10 ... 29 over the upper half circle.
    EXPECT_GE(cell->DX, -29);
    EXPECT_LE(cell->DX, 29);
    EXPECT_GE(cell->DY, -29);
    EXPECT_LE(cell->DY, 0);
    EXPECT_GE(std::abs(cell->DX) + std::abs(cell->DY), 7);
    EXPECT_EQ(cell->AnimPat, PatE + 17);
    EXPECT_EQ(cell->AnimPhase, 0);
    EXPECT_FALSE(cell->HitMap);
    // On the craft from the first frame.
    EXPECT_EQ(cell->X, carrier->X + cell->DX + 5);
    EXPECT_EQ(cell->Y, carrier->Y + cell->DY);
  }
  EXPECT_EQ(Spr->Sprites.front(), carrier->CellParts[10]->Attr);
  for (const bool shown : {true, false}) {
    carrier->ShowCells = shown;
    carrier->Move();
    for (TBCell* cell : carrier->CellParts) {
      EXPECT_EQ(cell->X, carrier->X + cell->DX + 5);
      EXPECT_EQ(cell->Y, carrier->Y + cell->DY + (shown ? 0 : 600));
    }
  }
  // Its death takes the cells with it.
  TBCell* cell = carrier->CellParts[3];
  carrier->Die();
  EXPECT_TRUE(cell->Dead);
  EXPECT_EQ(carrier->CellParts[3], nullptr);
}

TEST_F(Boss3Test, TheFlowerEntersSevenHundredBehindTheCarrierWhichTurnsBack) {
  auto* carrier = new TBoss3();
  Moves->Add(carrier);
  int steps = 0;
  while (!carrier->Flower && steps < 200) {
    carrier->Move();
    steps += 1;
  }
  EXPECT_EQ(steps, 88);  // 704 past its start at 8 per step
  TBFlower* flower = carrier->Flower;
  ASSERT_NE(flower, nullptr);
  EXPECT_EQ(flower->X, carrier->StartX);
  EXPECT_EQ(flower->Y, 116);
  EXPECT_EQ(flower->Carrier, carrier);
  EXPECT_EQ(flower->Dir, 1);
  EXPECT_EQ(flower->Mode, TBFlower::WalkToMiddle);
  EXPECT_EQ(flower->Life, 300);
  EXPECT_TRUE(flower->IsBoss);
  EXPECT_FALSE(flower->AutoTurn);
  EXPECT_EQ(flower->ScoreValue, 0);
  EXPECT_EQ(flower->VX, 0);
  EXPECT_EQ(flower->VY, 0);
  EXPECT_EQ(carrier->VX, -1);
  EXPECT_EQ(carrier->Y, 100);
  // Made during the carrier's step, the flower comes after it in the list.
  EXPECT_GT(Moves->IndexOf(flower), Moves->IndexOf(carrier));
}

TEST_F(Boss3Test, ABouncingCarrierHopsOffTheGroundUntilFourHundredFromTheCentre) {
  TBFlower* flower = Fight(TBFlower::Spit, 256, 256);
  (void)flower;
  Carrier->Bouncing = true;
  Carrier->VY = 0;
  // Falling: one more per step on every third step.
  Tick3 = 1;
  Carrier->Move();
  EXPECT_EQ(Carrier->VY, 0);
  Tick3 = 0;
  Carrier->Move();
  EXPECT_EQ(Carrier->VY, 1);
  // Its hit box 20 lower touching the ground: up at 5 with a bump.
  Carrier->Y = 320;
  Carrier->VY = 3;
  SeNext = nullptr;
  Carrier->Move();
  EXPECT_EQ(Carrier->VY, -5);
  EXPECT_EQ(SeNext, SePote);
  // Far from the view's centre it stops bouncing.
  Carrier->X = 256 + 402;
  Carrier->VX = 0;
  Carrier->Move();
  EXPECT_FALSE(Carrier->Bouncing);
  EXPECT_EQ(Carrier->VY, 0);
}

TEST_F(Boss3Test, WalkingToTheMiddleItIsGuardedAndStopsWithinFive) {
  struct Case {
    int32_t dir, scroll;
  };
  for (const Case c : {Case{1, 0}, Case{-1, 0}, Case{1, 1}, Case{-1, 1}}) {
    SCOPED_TRACE(c.dir * 10 + c.scroll);
    TBFlower* flower = Fight(TBFlower::WalkToMiddle, 256 - 40 * c.dir, 900, c.dir);
    flower->VX = 0;
    flower->Mirror = c.dir < 0;  // it turns to its walking side
    flower->Guard = GuardNone;
    ScrollVX = c.scroll;
    flower->Move();
    EXPECT_EQ(flower->Guard, GuardStop);
    EXPECT_EQ(flower->VX, c.dir + c.scroll);
    EXPECT_EQ(flower->Mirror, c.dir > 0);
    EXPECT_EQ(flower->Pat, PatCB + 13);
    int steps = 0;
    while (flower->Mode == TBFlower::WalkToMiddle && steps < 100) {
      ScrollX += ScrollVX;
      flower->Move();
      steps += 1;
    }
    EXPECT_EQ(flower->Mode, TBFlower::Wait);
    EXPECT_LT(std::abs(flower->X - (ScrollX + 256)), 5);
    EndFight(flower);
  }
}

TEST_F(Boss3Test, WaitingInTheMiddleItRaisesItsVinesAndOpensForACarrierWithinAHundred) {
  TBFlower* flower = Fight(TBFlower::Wait, 250, 256 + 100);
  flower->Move();  // 106 from the carrier
  EXPECT_EQ(flower->X, 256);
  EXPECT_EQ(flower->VX, 0);
  ASSERT_NE(flower->Vine1, nullptr);
  ASSERT_NE(flower->Vine2, nullptr);
  for (TSyoku* vine : {flower->Vine1, flower->Vine2})
    for (TSyoku* seg = vine; seg; seg = seg->Child) {
      EXPECT_EQ(seg->AimX, 256);
      EXPECT_EQ(seg->AimY, 116 - 200);
    }
  EXPECT_EQ(flower->Mode, TBFlower::Wait);
  flower->Move();  // exactly 100 away
  EXPECT_EQ(flower->Mode, TBFlower::Wait);
  Carrier->X = 256 + 99;
  flower->Move();
  EXPECT_EQ(flower->Mode, TBFlower::Grab);
  EXPECT_EQ(flower->ModeTime, 0);
  EXPECT_EQ(SeNext, SeOpen);
}

TEST_F(Boss3Test, GrabbingItShakesTheCarrierForFiftyStepsPullsItInAndEatsIt) {
  // The shake drifts toward the flower's right: pulled in from the right it is eaten sooner.
  for (const auto& [dir, eatenAt] : {std::pair{1, 59}, std::pair{-1, 63}}) {
    SCOPED_TRACE(dir);
    TBFlower* flower = Fight(TBFlower::Grab, 256, 256 + 44 * dir, dir);
    Carrier->VX = -dir;
    std::vector<int32_t> held;
    int steps = 0;
    while (flower->Mode == TBFlower::Grab && steps < 200) {
      Carrier->Move();
      flower->Move();
      Tick();
      steps += 1;
      if (flower->ModeTime <= 50) held.push_back(Carrier->X - flower->X);
    }
    EXPECT_EQ(flower->Pat, PatCB + 17);  // the mouth open
    ASSERT_EQ(flower->Mode, TBFlower::Chew);
    ASSERT_GE(held.size(), 50u);
    for (int32_t t = 1; t <= 50; ++t)
      EXPECT_EQ(held[static_cast<size_t>(t - 1)], 35 * dir - t / 10 + 2 * dir * (t % 4)) << t;
    // Pulled in at 3 per step from the 51st step on, eaten once within 10.
    EXPECT_EQ(steps, eatenAt);
    EXPECT_EQ(SeNext, SeEat);
    EXPECT_EQ(flower->X, 256);
    EndFight(flower);
  }
}

TEST_F(Boss3Test, ChewingItHidesTheCarrierThenWalksOffTwoHundredThirtyWhileTheViewScrolls) {
  TBFlower* flower = Fight(TBFlower::Chew, 256, 258);
  int steps = 0;
  while (flower->Mode == TBFlower::Chew && steps < 300) {
    Carrier->Move();
    flower->Move();
    steps += 1;
    EXPECT_EQ(ScrollVX, 1);
    EXPECT_EQ(Carrier->Y, 450);
    EXPECT_EQ(Carrier->VX, 0);
    if (flower->Mode == TBFlower::Chew && flower->ModeTime < 50) {
      EXPECT_EQ(flower->X, 258 + flower->ModeTime % 4);
    }
  }
  ASSERT_EQ(flower->Mode, TBFlower::Spit);
  EXPECT_EQ(flower->ModeTime, 0);
  EXPECT_GT(flower->X - 256, 230);
  EXPECT_LE(flower->X - 256, 234);
  EXPECT_EQ(flower->VX, 4);
  EXPECT_EQ(flower->Guard, GuardStop);  // still guarded until it spits
}

TEST_F(Boss3Test, FortyStepsIntoTheSpitTheCarrierIsThrownAimedOrBounced) {
  struct Case {
    const char* name;
    int32_t dir;
    int32_t x, carrierX;       // the flower, and where the carrier was parked
    int32_t heroDX, heroDY;    // the hero from the flower
    bool bouncing;
    int32_t vx, vy;            // the carrier's speed after the spit
  };
  const Case cases[] = {
      // Dist 400: the way to the hero in 400 div 8 = 50 steps.
      {"aimed", 1, 600, 200, -300, 150, false, -6, 3},
      // Dist 10, so a divisor of 1: the speed is the whole way.
      {"hero 17 away", 1, 600, 590, -9, 8, false, -9, 8},
      {"hero 16 away", 1, 600, 590, -8, 8, false, 0, 0},
      {"hero on it", 1, 600, 590, 0, 0, false, 0, 0},
      // Dist below 8: the divisor would be 0; it is taken as 1.
      {"carrier beside it", 1, 600, 605, -100, -50, false, -100, -50},
      {"bouncing", -1, 30, 430, 300, 150, true, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TBFlower* flower = Fight(TBFlower::Spit, c.x, c.carrierX, c.dir);
    flower->ModeTime = 39;
    flower->Guard = GuardStop;
    Carrier->Y = 450;
    Carrier->VY = 0;
    Carrier->ShowCells = true;
    Jiki->X = c.x + c.heroDX;
    Jiki->Y = 116 + c.heroDY;
    flower->Move();
    EXPECT_EQ(flower->ModeTime, 40);
    EXPECT_EQ(flower->Guard, GuardNone);
    EXPECT_EQ(flower->Pat, PatCB + 19);
    EXPECT_EQ(flower->Mirror, c.dir < 0);
    EXPECT_EQ(SeNext, SeSpit);
    EXPECT_EQ(flower->Mode, TBFlower::Spit);
    EXPECT_EQ(Carrier->X, c.x - 32 * c.dir);
    EXPECT_EQ(Carrier->Y, 116);
    EXPECT_FALSE(Carrier->ShowCells);
    EXPECT_EQ(Carrier->Bouncing, c.bouncing);
    EXPECT_EQ(Carrier->VX, c.vx);
    EXPECT_EQ(Carrier->VY, c.vy);
    EndFight(flower);
  }
}

TEST_F(Boss3Test, FromSeventyItWalksBackFacingTheHeroAndFansFiveCellsAtEighty) {
  for (const bool heroRight : {true, false}) {
    SCOPED_TRACE(heroRight);
    TBFlower* flower = Fight(TBFlower::Spit, 486, 100);
    flower->ModeTime = 79;
    Jiki->X = heroRight ? 700 : 100;
    const size_t before = AllOf<TCell>().size();
    flower->Move();
    EXPECT_EQ(flower->VX, -3);
    EXPECT_EQ(flower->Mirror, heroRight);
    const int32_t s = heroRight ? 1 : -1;
    const Speeds fan = NewCellSpeeds(before);
    EXPECT_EQ(fan, (Speeds{{6 * s, -3}, {6 * s, 0}, {6 * s, 3}, {3 * s, 5}, {0, 6}}));
    for (size_t i = before; i < AllOf<TCell>().size(); ++i) {
      EXPECT_EQ(AllOf<TCell>()[i]->X, flower->X + 40 * s);
      EXPECT_EQ(AllOf<TCell>()[i]->Y, 116 - 20);
    }
    // Past 230 on the other side it turns into the walk back.
    flower->X = 256 - 231;
    flower->Move();
    EXPECT_EQ(flower->Mode, TBFlower::WalkBack);
    EXPECT_EQ(flower->ModeTime, 0);
    EXPECT_EQ(flower->VX, 3);
    EndFight(flower);
  }
}

TEST_F(Boss3Test, WalkingBackItSpitsEveryFifteenStepsAndSendsTheCarrierInForTheNextBout) {
  TBFlower* flower = Fight(TBFlower::WalkBack, 30, 3000);
  Jiki->X = 600;
  ScrollVX = 1;
  const size_t before = AllOf<TCell>().size();
  for (int i = 0; i < 45; ++i) flower->Move();
  EXPECT_EQ(flower->VX, 4);
  EXPECT_EQ(NewCellSpeeds(before), (Speeds{{5, -2}, {5, -1}, {5, 0}}));
  // Past 230 on its walking side: invulnerable again, walking back from the other side.
  Carrier->Bouncing = true;
  Carrier->ShowCells = false;
  Carrier->VY = 3;
  flower->X = 256 + 231;
  flower->Move();
  EXPECT_EQ(flower->Mode, TBFlower::WalkToMiddle);
  EXPECT_EQ(flower->Dir, -1);
  EXPECT_EQ(Carrier->X, 256 - 300);
  EXPECT_EQ(Carrier->Y, 116 - 16);
  EXPECT_EQ(Carrier->VX, 1 + 1);
  EXPECT_EQ(Carrier->VY, 0);
  EXPECT_FALSE(Carrier->Bouncing);
  EXPECT_TRUE(Carrier->ShowCells);
  flower->Move();
  EXPECT_EQ(flower->Guard, GuardStop);
  EXPECT_EQ(flower->VX, 0);  // -1 against the scrolling view
}

TEST_F(Boss3Test, BelowOneHundredItCollapsesForTwoHundredStepsAndLandsWithoutVinesOrCarrier) {
  TBFlower* flower = Fight(TBFlower::WalkBack, 256, 3000);
  flower->Move();  // grows its vines near the view's centre
  ASSERT_NE(flower->Vine1, nullptr);
  ASSERT_NE(flower->Vine2, nullptr);
  // One vine lost: only the other bursts.
  TSyoku* vine1 = flower->Vine1;
  flower->Vine2->Die();
  flower->Vine2 = nullptr;
  TBCell* cell = Carrier->CellParts[0];
  flower->Life = 99;
  ScrollVX = 1;
  const int32_t y = flower->Y;
  flower->Move();
  EXPECT_EQ(flower->Mode, TBFlower::Collapse);
  EXPECT_EQ(flower->Life, 400);
  EXPECT_EQ(flower->Guard, GuardStop);
  EXPECT_EQ(ScrollVX, 0);
  int steps = 1;
  const size_t sparks = AllOf<TPon>().size();
  while (flower->Mode == TBFlower::Collapse && steps < 400) {
    Tick();
    flower->Move();
    steps += 1;
    if (flower->Mode == TBFlower::Collapse) {
      EXPECT_EQ(flower->VX, 0);
    }
  }
  EXPECT_EQ(steps, 200);
  EXPECT_GE(AllOf<TPon>().size(), sparks + 190);
  EXPECT_GE(flower->Y - y, 45);  // sinking a pixel every fourth step
  EXPECT_LE(flower->Y - y, 51);
  // Grounded from now on: vulnerable with 400, colliding with the map, never again vines.
  ASSERT_EQ(flower->Mode, TBFlower::Grounded);
  EXPECT_EQ(flower->Guard, GuardNone);
  EXPECT_EQ(flower->Life, 400);
  EXPECT_TRUE(flower->HitMap);
  EXPECT_TRUE(flower->NoVines);
  EXPECT_EQ(flower->ModeTime, 0);
  EXPECT_EQ(flower->Vine1, nullptr);
  EXPECT_EQ(flower->Vine2, nullptr);
  EXPECT_TRUE(vine1->Dead);
  EXPECT_EQ(AllOf<TSeed>().size(), 6u);  // the one vine's six segments
  EXPECT_EQ(flower->Carrier, nullptr);
  EXPECT_TRUE(Carrier->Dead);
  EXPECT_TRUE(cell->Dead);
  const size_t chains = AllOf<TSyoku>().size();
  flower->Move();
  EXPECT_EQ(AllOf<TSyoku>().size(), chains);
  // Beaten below 100 again it does not collapse a second time.
  flower->Life = 50;
  flower->Move();
  EXPECT_EQ(flower->Mode, TBFlower::Grounded);
  EXPECT_EQ(flower->Life, 50);
}

TEST_F(Boss3Test, GroundedItCountsOnlyStepsOnTheGroundAndSpitsTenCellsPerHundredSixty) {
  TBFlower* flower = Fight(TBFlower::Grounded, 256, 3000);
  flower->HitMap = true;
  flower->NoVines = true;
  flower->Carrier = nullptr;
  Carrier->Flower = nullptr;
  flower->Guard = GuardNone;
  flower->Mirror = true;
  flower->Y = 200;  // in the air
  flower->VY = 0;
  int air = 0;
  while (!flower->HitY && air < 100) {
    flower->Move();
    air += 1;
    if (!flower->HitY) {
      EXPECT_EQ(flower->ModeTime, 0);
    }
  }
  ASSERT_TRUE(flower->HitY);
  EXPECT_GT(air, 10);
  EXPECT_EQ(flower->ModeTime, 1);
  EXPECT_EQ(flower->VY, 5);
  const size_t before = AllOf<TCell>().size();
  std::vector<int32_t> cellsAt;
  int32_t flippedAt = -1;
  for (int32_t step = 2; step <= 160; ++step) {
    const size_t n = AllOf<TCell>().size();
    const bool mirror = flower->Mirror;
    flower->Move();
    ASSERT_TRUE(flower->HitY);
    if (AllOf<TCell>().size() > n) cellsAt.push_back(step);
    if (flower->Mirror != mirror) flippedAt = step;
  }
  EXPECT_EQ(flower->ModeTime, 0);  // the 160th step on the ground wraps the count
  EXPECT_EQ(cellsAt, (std::vector<int32_t>{10, 20, 40, 50, 60, 80, 90, 100, 120, 160}));
  EXPECT_EQ(flippedAt, 140);
  const Speeds speeds = NewCellSpeeds(before);
  ASSERT_EQ(speeds.size(), 10u);
  EXPECT_EQ(speeds[0], std::make_pair(5, -2));   // 10 steps, facing right
  EXPECT_EQ(speeds[8], std::make_pair(5, 3));    // 120 steps
  EXPECT_EQ(speeds[9], std::make_pair(-4, -3));  // the wrapped count, facing left after 140
  // Lifted into the air the count waits.
  flower->Y = 150;
  flower->VY = 0;
  flower->Move();
  EXPECT_FALSE(flower->HitY);
  EXPECT_EQ(flower->ModeTime, 0);
}

TEST_F(Boss3Test, ItsDeathPaysTenThousandInAnUpwardFanAndSchedulesStageFour) {
  TBFlower* flower = Fight(TBFlower::Grounded, 300, 3000);
  flower->Carrier = nullptr;
  Carrier->Flower = nullptr;
  flower->Life = 0;
  Jiki->Invincible = 0;
  flower->Move();
  EXPECT_TRUE(flower->Dead);
  EXPECT_EQ(Jiki->Invincible, 400);
  EXPECT_EQ(Scene->NextScene, 4);
  EXPECT_EQ(Scene->SwitchCount, 100);
  EXPECT_EQ(SeNext, SeBom0);
  Speeds speeds;
  for (TScore* score : AllOf<TScore>()) {
    EXPECT_EQ(score->X, 300);
    EXPECT_EQ(score->Y, 116);
    speeds.emplace_back(score->VX, score->VY);
  }
  // Two for each angle 45 degrees apart. The angles lie a hair short of a quarter and half a
  // turn, so those speeds truncate one lower than at 0.
  EXPECT_EQ(speeds, (Speeds{{3, 0}, {6, 0}, {2, -2}, {4, -4}, {0, -2}, {0, -5}, {-2, -2},
                            {-4, -4}, {-2, 0}, {-5, 0}}));
  EXPECT_EQ(AllOf<TBigPon>().size(), 1u);
}

TEST_F(Boss3Test, AfterTheLastLifeItsDeathPaysNothingAndSchedulesNothing) {
  TBFlower* flower = Fight(TBFlower::Grounded, 300, 3000);
  Rest = -1;
  Jiki->Invincible = 0;
  flower->Die();
  EXPECT_EQ(Jiki->Invincible, 0);
  EXPECT_EQ(Scene->SwitchCount, -1);
  EXPECT_TRUE(AllOf<TScore>().empty());
  EXPECT_EQ(AllOf<TBigPon>().size(), 1u);  // the explosion still goes off
  // The carrier forgets it.
  EXPECT_EQ(Carrier->Flower, nullptr);
}

// ---- The whole fight in the running game

class Boss3Scenario : public ::testing::Test {
 protected:
  // The hero is kept unhurtable: the scenario looks at the boss, not at the hero's lives.
  void Run(int n) { RunUnhurt(Game, n); }
  template <class Done>
  int RunUntil(Done done, int limit) {
    return ::RunUntil(Game, done, limit);
  }
  TBFlower* Flower() {
    const auto flowers = AllOf<TBFlower>();
    return flowers.empty() ? nullptr : flowers.front();
  }
  TestGame Game{{"cheat", "1"}};
};

TEST_F(Boss3Scenario, DrainingStageThreeBringsTheFlowerWhichEatsSpitsCollapsesAndPaysOut) {
  ASSERT_TRUE(Game.Started());
  ASSERT_TRUE(CheatMode);
  Game.Steps(5);
  // 3 then I starts the stage; P held drains its flowers and enemies until the boss comes.
  FormRilo->FormKeyDown('3');
  FormRilo->FormKeyUp('3');
  FormRilo->FormKeyDown('P');
  FormRilo->FormKeyDown('I');
  FormRilo->FormKeyUp('I');
  Game.Steps(1);
  ASSERT_EQ(Stage, 3);
  RunUntil([&] { return !AllOf<TBoss3>().empty(); }, 3000);
  ASSERT_EQ(AllOf<TBoss3>().size(), 1u);
  FormRilo->FormKeyUp('P');
  // A whole bout: the carrier brings the flower, which grabs, eats and spits it.
  RunUntil([&] { return Flower() && Flower()->Mode == TBFlower::Grab && Flower()->ModeTime > 20; },
           1500);
  ASSERT_NE(Flower(), nullptr);
  ASSERT_EQ(Flower()->Mode, TBFlower::Grab);
  SaveShot(Game, "boss3-grab.png");
  // Cells ride up to 30 above the carrier's centre while it is shown.
  TBoss3* carrier = AllOf<TBoss3>().front();
  for (TBCell* cell : carrier->CellParts) {
    EXPECT_LE(carrier->Y - cell->Y, 30);
    EXPECT_GE(carrier->Y - cell->Y, 0);
  }
  RunUntil([&] { return Flower()->Mode == TBFlower::Spit && Flower()->ModeTime == 40; }, 1000);
  ASSERT_EQ(Flower()->Mode, TBFlower::Spit);
  EXPECT_EQ(Flower()->Guard, GuardNone);
  EXPECT_EQ(Flower()->Life, 300);
  // Spat beside the flower without its cells and thrown at the hero.
  EXPECT_FALSE(carrier->ShowCells);
  EXPECT_TRUE(carrier->VX != 0 || carrier->VY != 0);
  Run(5);
  SaveShot(Game, "boss3-spit.png");
  RunUntil([&] { return Flower()->Mode == TBFlower::Spit && Flower()->ModeTime == 82; }, 100);
  SaveShot(Game, "boss3-fan.png");
  // Drained while it spits: it collapses, lands and spits cells from the ground.
  FormRilo->FormKeyDown('P');
  RunUntil([&] { return Flower()->Mode == TBFlower::Collapse; }, 500);
  ASSERT_EQ(Flower()->Mode, TBFlower::Collapse);
  Run(100);
  SaveShot(Game, "boss3-collapse.png");
  RunUntil(
      [&] { return !Flower() || (Flower()->Mode == TBFlower::Grounded && Flower()->ModeTime > 20); },
      500);
  ASSERT_NE(Flower(), nullptr);
  ASSERT_EQ(Flower()->Mode, TBFlower::Grounded);
  EXPECT_TRUE(AllOf<TBoss3>().empty());
  SaveShot(Game, "boss3-grounded.png");
  RunUntil([&] { return Flower() == nullptr; }, 500);
  ASSERT_EQ(Flower(), nullptr);
  FormRilo->FormKeyUp('P');
  EXPECT_EQ(AllOf<TScore>().size(), 10u);
  ASSERT_NE(Appear, nullptr);
  EXPECT_EQ(Appear->NextScene, 4);
  EXPECT_GT(Appear->SwitchCount, 90);
  Run(20);
  SaveShot(Game, "boss3-payout.png");
  RunUntil([&] { return Stage == 4; }, 200);
  EXPECT_EQ(Stage, 4);
}

}  // namespace
