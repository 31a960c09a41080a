// The stage 4 boss: construction and entry, landing, the fight (descent shots, stomps, rising,
// hover and turn), the propeller's launch, flight, recall and dock, the body parts, the dying
// thresholds, the parts flying off and the death that brings the ending; and the whole fight in
// the running game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SBoss.h"
#include "game/enemies/SMidBos.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "game/stage/SAppear.h"
#include "game/stage/SEnd.h"
#include "platform/Platform.h"
#include "support/BossFixture.h"
#include "support/TestSupport.h"

namespace {

// Bullets that are the boss's shots (not its parts): fixed pattern PatE + 20.
std::vector<TETama*> BossShots() {
  std::vector<TETama*> shots;
  for (TETama* t : AllOf<TETama>())
    if (t->Pat == PatE + 20) shots.push_back(t);
  return shots;
}

// The running game without its title: only the permanent actors, the view at 0 over a flat
// floor (ground from row 11, y 352), an unhurtable hero, stage 4 outside a boss fight (so the
// map stays as it is), no sound pending.
class Boss4Test : public BossTest {
 protected:
  Boss4Test() : BossTest(4) {}
  void SetUp() override {
    BossTest::SetUp();
    Jiki->Y = 200;
  }

  TBoss4* NewBoss() {
    auto* boss = new TBoss4();
    Moves->Add(boss);
    SeNext = nullptr;
    return boss;
  }
  // A boss in its fight at (x, y), facing right (or left), its propeller docked.
  TBoss4* FightingBoss(int32_t x, int32_t y, bool facingRight = true) {
    TBoss4* boss = NewBoss();
    boss->X = x;
    boss->Y = y;
    boss->VX = 0;
    boss->VY = 0;
    boss->Mode = TBoss4::Fighting;
    boss->Guard = GuardNone;
    boss->Mirror = facingRight;
    boss->RotorTime = 0;
    boss->ShotY = 10000;
    ScrollVX = 1;
    return boss;
  }
  // Ends every actor but the permanent ones (no wreck: the game counts as over meanwhile).
  void ClearAll() {
    const int32_t rest = Rest;
    Rest = -1;
    for (auto it = std::next(Moves->Items.begin(), 4); it != Moves->Items.end(); ++it) (*it)->Die();
    Moves->Step();
    Rest = rest;
    EndingMode = false;
    ScrollX = 0;
  }
  // One step of the boss with the view scrolling as in the frame routine (the tick counters
  // too), the actors before it included.
  void Pass(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Moves->Step();
      ScrollX += ScrollVX;
      Tick2 = (Tick2 + 1) % 2;
      Tick3 = (Tick3 + 1) % 3;
      Tick4 = (Tick4 + 1) % 4;
    }
  }

};

TEST_F(Boss4Test, ConstructionMakesTheClawTailAndPropellerBeforeTheBoss) {
  Jiki->X = 1000;
  const int before = Moves->Count();
  TBoss4* boss = NewBoss();
  EXPECT_EQ(boss->X, 700);
  EXPECT_EQ(boss->Y, 100);
  EXPECT_EQ(boss->VX, 8);
  EXPECT_EQ(boss->Guard, GuardStop);
  EXPECT_EQ(boss->Life, 700);
  EXPECT_EQ(boss->Mode, TBoss4::Entering);
  EXPECT_FALSE(boss->AutoTurn);
  EXPECT_FALSE(boss->OutKill);
  EXPECT_TRUE(boss->Touchable);
  EXPECT_EQ(boss->Hops, 4);
  EXPECT_EQ(boss->RotorTime, 500);
  EXPECT_EQ(ScrollVX, 1);
  EXPECT_FALSE(ScrollFollow);
  EXPECT_EQ(Jiki->Invincible, 100);
  // Claw, tail and propeller come before the boss in the list, so the boss places them after
  // they moved.
  ASSERT_EQ(Moves->Count(), before + 4);
  EXPECT_EQ(ActorAt(before), boss->ClawPart);
  EXPECT_EQ(ActorAt(before + 1), boss->TailPart);
  EXPECT_EQ(ActorAt(before + 2), boss->Rotor);
  for (TETama* part : {boss->ClawPart, boss->TailPart}) {
    EXPECT_EQ(part->VX, 0);
    EXPECT_EQ(part->VY, 0);
    EXPECT_FALSE(part->OutKill);
    EXPECT_FALSE(part->HitMap);
    EXPECT_EQ(part->Guard, GuardPass);
    EXPECT_TRUE(part->Touchable);
    EXPECT_EQ(part->AnimPhase, -1);
  }
  EXPECT_EQ(boss->ClawPart->Pat, PatB + 14);
  EXPECT_EQ(boss->TailPart->Pat, PatB + 15);
  TBProp* rotor = boss->Rotor;
  EXPECT_EQ(rotor->X, 300);
  EXPECT_EQ(rotor->Y, 100);
  EXPECT_EQ(rotor->VX, 8);
  EXPECT_EQ(rotor->Guard, GuardPass);
  EXPECT_FALSE(rotor->OutKill);
  EXPECT_FALSE(rotor->AutoTurn);
  EXPECT_FALSE(rotor->Spinning);
}

TEST_F(Boss4Test, TheFirstStepLaunchesThePropellerWithItsSound) {
  TBoss4* boss = NewBoss();
  Pass();
  EXPECT_EQ(SeNext, SePutProp);
  EXPECT_EQ(boss->RotorTime, 499);
  EXPECT_TRUE(boss->Rotor->Spinning);
  // Entering, the flying propeller is not steered: it keeps its 8 per step.
  EXPECT_EQ(boss->Rotor->VX, 8);
  EXPECT_EQ(boss->Rotor->VY, 0);
  Pass();
  EXPECT_EQ(boss->Rotor->X, boss->X - 400);
}

TEST_F(Boss4Test, EnteringItWaitsBeyondTheViewThenLandsOneHundredFortyFromTheLeftEdge) {
  TBoss4* boss = NewBoss();
  int steps = 0;
  while (boss->Mode == TBoss4::Entering && steps < 500) {
    Pass();
    steps += 1;
    if (boss->Mode == TBoss4::Entering) {
      EXPECT_TRUE(boss->Mirror);  // facing its flight
    }
  }
  ASSERT_EQ(boss->Mode, TBoss4::Landing);
  EXPECT_GT(boss->X, ScrollX - 1 + 700);
  EXPECT_EQ(boss->VX, 0);
  EXPECT_EQ(boss->Y, 100);
  EXPECT_FALSE(boss->Mirror);
  EXPECT_EQ(boss->RotorTime, 15);  // recalled (16) and counted once in the same step
  // The propeller returns and docks 60 above the body; docked in mode 1 it spins.
  SeNext = nullptr;
  Pass();
  Pass(16);
  EXPECT_EQ(boss->RotorTime, 0);
  EXPECT_EQ(boss->Rotor->X, boss->X);
  EXPECT_EQ(boss->Rotor->Y, boss->Y - 60);
  EXPECT_TRUE(boss->Rotor->Spinning);
  EXPECT_TRUE(boss->Rotor->Touchable);
  EXPECT_EQ(boss->Guard, GuardStop);
  // The view scrolls over it; past the view's centre it walks left, and 140 from the left edge
  // it jumps.
  int walked = -1;
  steps = 0;
  while (boss->Mode == TBoss4::Landing && steps < 2000) {
    Pass();
    steps += 1;
    if (walked < 0 && boss->VX == -1) walked = boss->X - ScrollX;
  }
  ASSERT_EQ(boss->Mode, TBoss4::Fighting);
  EXPECT_LT(walked, 256);
  EXPECT_LT(boss->X - (ScrollX - 1), 140);
  EXPECT_EQ(boss->Guard, GuardNone);
  EXPECT_EQ(boss->VY, -2);
  EXPECT_EQ(boss->VX, 1);
  EXPECT_TRUE(boss->Mirror);
  EXPECT_EQ(boss->ShotY, boss->Y);
  EXPECT_EQ(boss->RotorTime, 499);
}

TEST_F(Boss4Test, DescendingItFiresTowardItsFacingSideEveryEightyPixels) {
  for (bool right : {true, false}) {
    SCOPED_TRACE(right ? "facing right" : "facing left");
    ClearAll();
    TBoss4* boss = FightingBoss(256, 100, right);
    boss->ShotY = 100;
    boss->VY = -2;
    boss->RotorTime = 500;
    std::vector<int32_t> shotAt;
    for (int i = 0; i < 400 && boss->Y <= 265; ++i) {
      const size_t shots = BossShots().size();
      Pass();
      if (BossShots().size() > shots) shotAt.push_back(boss->Y);
    }
    // Below 100, 180 and 260: three shots on the way down, each at 7 toward its side plus the
    // view's speed.
    ASSERT_EQ(shotAt.size(), 3u);
    EXPECT_GT(shotAt[0], 100);
    EXPECT_LE(shotAt[0], 103);
    EXPECT_EQ(boss->ShotY, 340);
    for (TETama* shot : BossShots()) {
      EXPECT_EQ(shot->VY, 0);
      EXPECT_EQ(shot->AccelX, 0);
      EXPECT_EQ(shot->AccelY, 0);
      EXPECT_EQ(shot->VX, (right ? 7 : -7) + 1);
      shot->Die();
    }
    // It falls no faster than 3.
    EXPECT_LE(boss->VY, 3);
  }
}

TEST_F(Boss4Test, OnTheFloorItRecallsThePropellerAndStompsOnceItIsDocked) {
  TBoss4* boss = FightingBoss(256, 270);
  boss->RotorTime = 300;  // flying
  Pass();
  EXPECT_EQ(boss->RotorTime, 15);  // recalled to 16, then counted
  EXPECT_EQ(boss->VY, 0);
  EXPECT_FALSE(boss->Rotor->Spinning);  // returning
  Pass(15);
  EXPECT_EQ(boss->RotorTime, 0);
  EXPECT_EQ(boss->HopCount, 0);
  // Docked: HopCount counts, a stomp when it exceeds Hops (4), every fifth step.
  std::vector<int> stomps;
  bool stance = boss->AltStance;
  for (int i = 1; i <= 15; ++i) {
    const int32_t x = boss->X;
    SeNext = nullptr;
    Pass();
    if (boss->AltStance != stance) {
      stance = boss->AltStance;
      stomps.push_back(i);
      EXPECT_EQ(SeNext, SeKachung);
      EXPECT_EQ(boss->Y, stance ? 266 : 276);
      EXPECT_EQ(boss->ClawPart->Pat, stance ? PatB + 13 : PatB + 14);
      EXPECT_EQ(boss->VX, 10);
      // The stomp's shot: 7 forward plus the view's speed, a little up or down.
      TETama* shot = BossShots().back();
      EXPECT_EQ(shot->VX, 8);
      EXPECT_GE(shot->VY, -2);
      EXPECT_LE(shot->VY, 2);
      EXPECT_EQ(shot->X, x);
    } else {
      EXPECT_EQ(boss->VX, 0);
    }
    // Docked, a propeller that came back keeps still.
    EXPECT_FALSE(boss->Rotor->Spinning);
    EXPECT_EQ(boss->Rotor->Y, boss->Y - 60);
  }
  EXPECT_EQ(stomps, (std::vector<int>{5, 10, 15}));
}

TEST_F(Boss4Test, PastTheCentreItRisesTurnsAtTheTopHoversAndComesDownLaunching) {
  TBoss4* boss = FightingBoss(ScrollX + 356, 266);
  boss->RotorTime = 0;
  Pass();
  EXPECT_FALSE(boss->Rising);  // exactly 100 past the centre (after its step) is not past
  boss->X = ScrollX + 358;
  Pass();
  ASSERT_TRUE(boss->Rising);
  EXPECT_EQ(boss->VY, -4);
  EXPECT_TRUE(boss->Rotor->Spinning);
  int steps = 0;
  while (boss->HoverTime == 0 && steps < 200) {
    EXPECT_TRUE(boss->Mirror);
    Pass();
    steps += 1;
  }
  ASSERT_EQ(boss->HoverTime, 49);
  EXPECT_LT(boss->Y, 100);
  EXPECT_FALSE(boss->Mirror);  // turned
  EXPECT_GE(boss->Hops, 2);
  EXPECT_LE(boss->Hops, 4);
  // Hovering (after the step that turned it): still against the view.
  Pass();
  const int32_t sx = boss->X - ScrollX;
  const int32_t y = boss->Y;
  int hover = 0;
  while (boss->Rising && hover < 100) {
    Pass();
    hover += 1;
    if (boss->Rising) {
      EXPECT_EQ(boss->X - ScrollX, sx);
      EXPECT_EQ(boss->Y, y);
    }
  }
  EXPECT_EQ(hover, 48);
  EXPECT_EQ(boss->VY, -2);
  EXPECT_EQ(boss->RotorTime, 499);  // launched (500) and counted in the same step
  EXPECT_EQ(boss->ShotY, boss->Y + 50);
  EXPECT_EQ(boss->HoverTime, 0);
}

TEST_F(Boss4Test, TheFlyingPropellerSteersToWhereTheHeroWasInItsFirstThirtySteps) {
  TBoss4* boss = FightingBoss(400, 266);
  boss->Rising = true;
  boss->HoverTime = 0;
  boss->Y = 90;
  boss->RotorTime = 500;
  TBProp* rotor = boss->Rotor;
  rotor->X = 400;
  rotor->Y = 30;
  Jiki->X = 100;
  Jiki->Y = 300;
  boss->Move();
  EXPECT_EQ(boss->RotorTime, 499);
  EXPECT_EQ(boss->RotorX, 101);  // the hero's X, moved with the view
  EXPECT_EQ(boss->RotorY, 300);
  EXPECT_EQ(rotor->VX, -5);
  EXPECT_EQ(rotor->VY, 5);
  // Counted down past 470 the hero's moves no longer count; the point moves with the view.
  boss->RotorTime = 472;
  Jiki->X = 50;
  boss->Move();
  EXPECT_EQ(boss->RotorTime, 471);
  EXPECT_EQ(boss->RotorX, 50 + 1);
  Jiki->X = 700;
  Jiki->Y = 10;
  boss->Move();
  EXPECT_EQ(boss->RotorTime, 470);
  EXPECT_EQ(boss->RotorX, 50 + 2);
  EXPECT_EQ(boss->RotorY, 300);
  // Within 5 on an axis it stops on that axis.
  rotor->X = boss->RotorX + 4;
  rotor->Y = boss->RotorY - 4;
  boss->Move();
  EXPECT_EQ(rotor->VX, 0);
  EXPECT_EQ(rotor->VY, 0);
  rotor->X = boss->RotorX + 6;
  rotor->Y = boss->RotorY - 5;
  boss->Move();
  EXPECT_EQ(rotor->VX, -5);
  EXPECT_EQ(rotor->VY, 5);
}

TEST_F(Boss4Test, FollowMovesAQuarterOfTheWayDividingTowardZero) {
  auto* rotor = new TBProp();
  Moves->Add(rotor);
  struct Case {
    int32_t x, y, toX, toY, wantX, wantY;
  };
  for (const Case c : {Case{0, 0, 100, 10, 25, 2}, Case{100, -80, 100, 0, 100, -60},
                       Case{0, 0, -7, -3, -1, 0}, Case{-10, 10, 0, 0, -7, 7}}) {
    rotor->X = c.x;
    rotor->Y = c.y;
    rotor->Follow(c.toX, c.toY);
    EXPECT_EQ(rotor->X, c.wantX);
    EXPECT_EQ(rotor->Y, c.wantY);
  }
}

TEST_F(Boss4Test, ThePropellerHurtsOnlyWhileSpinningAndTurnsItsPictureEveryThirdStep) {
  auto* rotor = new TBProp();
  Moves->Add(rotor);
  EXPECT_EQ(rotor->Pat, PatB + 16);
  rotor->Move();
  EXPECT_FALSE(rotor->Touchable);
  EXPECT_EQ(rotor->Pat, PatB + 16);
  rotor->Spinning = true;
  std::vector<bool> mirrors;
  for (int t = 0; t < 6; ++t) {
    Tick3 = t % 3;
    rotor->Move();
    EXPECT_TRUE(rotor->Touchable);
    EXPECT_EQ(rotor->Pat, PatB + 17);
    mirrors.push_back(rotor->Mirror);
  }
  EXPECT_EQ(mirrors, (std::vector<bool>{true, true, true, false, false, false}));
  // Shots pass it untouched.
  Moves->Add(new TNTama(rotor->X, rotor->Y, 0, 0));
  rotor->Move();
  EXPECT_EQ(rotor->Life, 1);
}

TEST_F(Boss4Test, ClawAndTailRideAtTheirOffsetsWithTheBodysFacing) {
  for (bool right : {true, false}) {
    TBoss4* boss = FightingBoss(300, 200, right);
    boss->Move();
    const int32_t s = right ? 1 : -1;
    EXPECT_EQ(boss->ClawPart->X, boss->X + 19 * s);
    EXPECT_EQ(boss->ClawPart->Y, boss->Y + 68);
    EXPECT_EQ(boss->TailPart->X, boss->X - 75 * s);
    EXPECT_EQ(boss->TailPart->Y, boss->Y + 18);
    EXPECT_EQ(boss->ClawPart->Mirror, right);
    EXPECT_EQ(boss->TailPart->Mirror, right);
  }
}

TEST_F(Boss4Test, BeatenToExactlyOneHundredItStopsButDiesOnlyBelow) {
  struct Case {
    int32_t life;
    bool mode3, dying;
  };
  for (const Case c : {Case{101, false, false}, Case{100, true, false}, Case{99, true, true}}) {
    SCOPED_TRACE(c.life);
    ClearAll();
    TBoss4* boss = FightingBoss(300, 200);
    boss->VX = 2;
    boss->VY = 2;
    boss->Life = c.life;
    ScrollFollow = false;
    boss->Move();
    EXPECT_EQ(boss->Mode == TBoss4::Defeated, c.mode3);
    EXPECT_EQ(boss->Dying, c.dying);
    if (c.mode3) {
      EXPECT_EQ(ScrollVX, 0);
      EXPECT_EQ(boss->VY, 0);
      EXPECT_EQ(boss->X, 300);  // stopped before it moved
      EXPECT_EQ(boss->Y, 200);
    }
    EXPECT_EQ(boss->Guard, c.dying ? GuardStop : GuardNone);
    // The dying sequence lets the view follow the hero again for the step it begins in.
    EXPECT_EQ(ScrollFollow, c.dying);
    if (c.mode3 && !c.dying) {
      // Stopped at 100 it stays so until a hit takes it lower.
      boss->Move();
      boss->Move();
      EXPECT_EQ(boss->Life, 100);
      EXPECT_FALSE(boss->Dying);
    }
  }
}

TEST_F(Boss4Test, ThePartsAndThePropellerFlyOffWhenTheDyingSequencePassesFifty) {
  TBoss4* boss = FightingBoss(300, 200);
  boss->Life = 99;
  boss->Move();  // the dying sequence begins
  ASSERT_TRUE(boss->Dying);
  TETama* claw = boss->ClawPart;
  TETama* tail = boss->TailPart;
  TBProp* rotor = boss->Rotor;
  while (boss->Life > 51) boss->Move();
  EXPECT_EQ(boss->Life, 51);
  EXPECT_NE(boss->ClawPart, nullptr);
  boss->Move();
  EXPECT_EQ(boss->Life, 50);
  EXPECT_EQ(boss->ClawPart, nullptr);
  EXPECT_EQ(boss->TailPart, nullptr);
  EXPECT_EQ(boss->Rotor, nullptr);
  EXPECT_EQ(tail->VX, -1);
  EXPECT_EQ(tail->VY, -4);
  EXPECT_EQ(claw->VX, 1);
  EXPECT_EQ(claw->VY, -4);
  for (TETama* part : {claw, tail}) {
    EXPECT_EQ(part->AccelY, 2);
    EXPECT_TRUE(part->OutKill);
  }
  EXPECT_EQ(rotor->VX, 1);
  EXPECT_EQ(rotor->VY, -16);
  EXPECT_TRUE(rotor->OutKill);
  // Thrown up, they fall back and vanish below the view; the propeller leaves upward.
  int steps = 0;
  while ((!claw->Dead || !tail->Dead || !rotor->Dead) && steps < 300) {
    claw->Move();
    tail->Move();
    rotor->Move();
    Tick4 = (Tick4 + 1) % 4;
    steps += 1;
  }
  EXPECT_TRUE(claw->Dead);
  EXPECT_TRUE(tail->Dead);
  EXPECT_TRUE(rotor->Dead);
  EXPECT_GT(claw->Y, 400);
  EXPECT_LT(rotor->Y, 0);
  EXPECT_EQ(Score, 0);
}

TEST_F(Boss4Test, ItsDeathBringsTheWreckOnlyWhileTheGameIsNotOver) {
  for (const int32_t rest : {1, 0, -1}) {
    SCOPED_TRACE(rest);
    ClearAll();
    TBoss4* boss = FightingBoss(333, 150);
    boss->Life = 1;
    boss->Dying = true;
    boss->Guard = GuardStop;
    Rest = rest;
    boss->Move();  // the dying sequence runs it to 0
    EXPECT_FALSE(boss->Dead);
    boss->Move();
    EXPECT_TRUE(boss->Dead);
    const std::vector<TDBoss*> wrecks = AllOf<TDBoss>();
    if (rest >= 0) {
      ASSERT_EQ(wrecks.size(), 1u);
      EXPECT_EQ(wrecks[0]->X, 333);
      EXPECT_EQ(wrecks[0]->Y, 150);
      EXPECT_TRUE(EndingMode);
    } else {
      EXPECT_TRUE(wrecks.empty());
      EXPECT_FALSE(EndingMode);
    }
    // No pop-ups: its value pays only for a hit in its last step.
    EXPECT_TRUE(AllOf<TScore>().empty());
  }
}

// ---- The whole fight in the running game

class Boss4Scenario : public ::testing::Test {
 protected:
  // The hero is kept unhurtable: the scenario looks at the boss, not at the hero's lives.
  void Run(int n) { RunUnhurt(Game, n); }
  template <class Done>
  int RunUntil(Done done, int limit) {
    return ::RunUntil(Game, done, limit);
  }
  TBoss4* Boss() {
    const auto bosses = AllOf<TBoss4>();
    return bosses.empty() ? nullptr : bosses.front();
  }
  TestGame Game{{"cheat", "1"}};
};

TEST_F(Boss4Scenario, DrainingStageFourBringsTheBossWhichFightsAndEndsInTheWreck) {
  ASSERT_TRUE(Game.Started());
  ASSERT_TRUE(CheatMode);
  Game.Steps(5);
  // 4 then I starts the stage; P held from its start: no mid-bosses, the enemies drained.
  FormRilo->FormKeyDown('4');
  FormRilo->FormKeyUp('4');
  FormRilo->FormKeyDown('P');
  FormRilo->FormKeyDown('I');
  FormRilo->FormKeyUp('I');
  Game.Steps(1);
  ASSERT_EQ(Stage, 4);
  EXPECT_TRUE(AllOf<TMidBos>().empty());
  RunUntil([&] { return Boss() != nullptr; }, 2000);
  ASSERT_NE(Boss(), nullptr);
  EXPECT_TRUE(BossMode);
  // Entering it is guarded: the drain cannot touch it.
  RunUntil([&] { return Boss()->Mode == TBoss4::Landing; }, 500);
  EXPECT_EQ(Boss()->Life, 700);
  SaveShot(Game, "boss4-landing.png");
  RunUntil([&] { return Boss()->Mode == TBoss4::Fighting; }, 2000);
  ASSERT_EQ(Boss()->Mode, TBoss4::Fighting);
  // Fighting over the arena floor the map fader lays ahead of the view.
  RunUntil([&] { return Boss()->Y > 265; }, 500);
  SaveShot(Game, "boss4-floor.png");
  const int32_t floorColumn = FloorMod(FloorDiv(ScrollX + 256, 32), 198);
  EXPECT_EQ(Spr->CellPat(floorColumn, 11), PatM4 + 3);
  RunUntil([&] { return Boss()->AltStance; }, 500);
  SaveShot(Game, "boss4-stomp.png");
  RunUntil([&] { return Boss()->Mode == TBoss4::Defeated; }, 2000);
  ASSERT_EQ(Boss()->Mode, TBoss4::Defeated);
  RunUntil([&] { return Boss()->Dying && Boss()->Life < 70; }, 500);
  SaveShot(Game, "boss4-dying.png");
  RunUntil([&] { return !AllOf<TDBoss>().empty(); }, 500);
  ASSERT_EQ(AllOf<TDBoss>().size(), 1u);
  EXPECT_EQ(Boss(), nullptr);
  EXPECT_TRUE(EndingMode);
  EXPECT_FALSE(ScrollFollow);
  EXPECT_EQ(ScrollVX, 0);
  Run(30);
  SaveShot(Game, "boss4-wreck.png");
  FormRilo->FormKeyUp('P');
}

}  // namespace
