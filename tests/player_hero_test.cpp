// The hero's step: extra lives, walking and flying input, the hazard tile, shooting, gravity
// with the reveal rule, throwing, power, losing a life and coming back, and the game-over trigger.
#include <gtest/gtest.h>

#include <vector>

#include "game/actors/SLetter.h"
#include "game/actors/SScore.h"
#include "support/HeroFixture.h"

namespace {

using HeroTest = HeroFixture;

// Counts the actors of class T in the list.
template <class T>
int CountOf() {
  int n = 0;
  for (const auto& a : Moves->Items)
    if (dynamic_cast<T*>(a)) n += 1;
  return n;
}

template <class T>
T* FirstOf() {
  for (const auto& a : Moves->Items)
    if (auto* t = dynamic_cast<T*>(a)) return t;
  return nullptr;
}

}  // namespace

TEST_F(HeroTest, ExtraLivesAtTwentyThousandFiftyThousandThenEveryFifty) {
  const struct {
    int32_t Score;
    int32_t Lives;   // Rest after the step
    int32_t Next;    // NextExtend after the step
  } timeline[] = {
      {19999, 3, 20000}, {20000, 4, 50000},   {49999, 4, 50000},
      {50000, 5, 100000}, {99999, 5, 100000}, {100000, 6, 150000},
  };
  for (const auto& t : timeline) {
    Score = t.Score;
    Step();
    EXPECT_EQ(Rest, t.Lives) << t.Score;
    EXPECT_EQ(NextExtend, t.Next) << t.Score;
  }
}

TEST_F(HeroTest, AScoreJumpingPastThresholdsEarnsOneLifePerStep) {
  Score = 120000;
  std::vector<int32_t> lives;
  for (int i = 0; i < 4; ++i) {
    Step();
    lives.push_back(Rest);
  }
  EXPECT_EQ(lives, (std::vector<int32_t>{4, 5, 6, 6}));
  EXPECT_EQ(NextExtend, 150000);
}

TEST_F(HeroTest, WalkingRightWinsAndTurningShowsTheTurnPattern) {
  KeyLeft = KeyRight = true;
  Step();
  EXPECT_EQ(Jiki->VX, 3);
  EXPECT_FALSE(Jiki->Mirror);
  Step();
  EXPECT_EQ(Jiki->X, 259);
  KeyRight = false;  // left alone: turn round
  Step();
  EXPECT_EQ(Jiki->VX, -3);
  EXPECT_TRUE(Jiki->Mirror);
  EXPECT_EQ(Jiki->Pat, PatJ + 22);
  EXPECT_EQ(Jiki->TurnCount, 5);
  EXPECT_EQ(Jiki->FaceVX, -3);
  EXPECT_EQ(Prop->X, Jiki->X);  // the propeller sits centred while the hero turns
  Step(5);  // the last of them still shows the turn
  EXPECT_EQ(Jiki->TurnCount, 0);
  EXPECT_EQ(Jiki->Pat, PatJ + 22);
  Step();
  EXPECT_NE(Jiki->Pat, PatJ + 22);
  EXPECT_EQ(Prop->X, Jiki->X - 7);  // facing left
  EXPECT_EQ(Prop->Y, Jiki->Y - 20);
  KeyLeft = false;  // standing still keeps the facing
  Step(2);
  EXPECT_TRUE(Jiki->Mirror);
  EXPECT_EQ(Jiki->Pat, PatJ + 1);
  EXPECT_EQ(Jiki->VY, 1);  // pressed onto the ground
  EXPECT_TRUE(Jiki->OnGround);
}

TEST_F(HeroTest, FlyingUpAndDownTogetherDescendsAtThree) {
  Jiki->Y = 200;
  Jiki->VY = 0;
  Jiki->OnGround = false;
  Prop->SetSpin(true);
  KeyUp = KeyDown = true;
  Step();
  EXPECT_EQ(Jiki->VY, 3);
  EXPECT_EQ(Jiki->ShotVY, 3);
  Step();
  EXPECT_EQ(Jiki->Y, 203);
  KeyDown = false;  // up alone climbs at 5 - Lift
  Step();
  EXPECT_EQ(Jiki->VY, 5 - 8);
  KeyUp = false;  // neither: the spinning propeller holds the hero still
  Step();
  EXPECT_EQ(Jiki->VY, 0);
  const int32_t y = Jiki->Y;
  Step(10);
  EXPECT_EQ(Jiki->Y, y);
}

TEST_F(HeroTest, SpinningUpInTheAirFirstSinksThenClimbsByPower) {
  for (const int32_t power : {2000, 500}) {
    SetUp();
    Jiki->Y = 200;
    Jiki->VY = 0;
    Jiki->OnGround = false;
    Jiki->Power = power;
    KeyUp = true;
    std::vector<int32_t> vys;
    for (int i = 0; i < 10; ++i) {
      Step();
      vys.push_back(Jiki->VY);
    }
    // Lift restarts at 0 and grows by 1 + Power div 600 per step until it reaches 8.
    const std::vector<int32_t> expected =
        power == 2000 ? std::vector<int32_t>{5, 1, -3, -3, -3, -3, -3, -3, -3, -3}
                      : std::vector<int32_t>{5, 4, 3, 2, 1, 0, -1, -2, -3, -3};
    EXPECT_EQ(vys, expected) << power;
  }
  // From the ground the grown lift climbs at once.
  SetUp();
  KeyUp = true;
  Step();
  EXPECT_EQ(Jiki->VY, -3);
  Step();
  EXPECT_LT(Jiki->Y, StandY);
}

TEST_F(HeroTest, HazardTileCostsALifeOnLandingButNotFromTheSide) {
  // Flying sideways into a hazard wall.
  Fill(10, 10, 0, 10, 8);
  Jiki->Y = 200;
  Jiki->OnGround = false;
  Prop->SetSpin(true);
  KeyRight = true;
  bool blocked = false;
  for (int i = 0; i < 40; ++i) {
    Step();
    blocked = blocked || Jiki->HitX;
  }
  EXPECT_TRUE(blocked);
  EXPECT_EQ(Jiki->MapCell, PatMap + 8);
  EXPECT_EQ(Jiki->DieCount, 0);

  // Sinking down along it while pushing into it.
  Prop->SetSpin(false);
  for (int i = 0; i < 20; ++i) {
    Step();
    EXPECT_FALSE(Jiki->OnGround) << i;
    EXPECT_EQ(Jiki->DieCount, 0) << i;
  }

  // Landing gently on a hazard floor.
  for (const int32_t vy : {1, 4}) {
    SetUp();
    Fill(7, 9, FloorRow, FloorRow, 8);
    Jiki->Y = StandY - 12;
    Jiki->VY = vy;
    Jiki->OnGround = false;
    for (int i = 0; i < 30 && Jiki->DieCount == 0; ++i) Step();
    EXPECT_EQ(Jiki->DieCount, 1) << vy;
    EXPECT_EQ(Rest, 2) << vy;
  }
}

TEST_F(HeroTest, ShotsLeaveEveryNinthStepWithTheKeyOrWithAutoFireWithout) {
  const struct {
    bool Key, Auto;
    std::vector<int> Shots;
  } cases[] = {
      {true, false, {1, 10, 19, 28}},
      {false, true, {1, 10, 19, 28}},
      {true, true, {}},
      {false, false, {}},
  };
  for (const auto& c : cases) {
    SetUp();
    KeyShot = c.Key;
    AutoFire = c.Auto;
    std::vector<int> shots;
    for (int step = 1; step <= 30; ++step) {
      const int before = CountOf<TNTama>();
      Step();
      if (Jiki->ShotWait == 0) {
        shots.push_back(step);
        EXPECT_EQ(CountOf<TNTama>(), before + 1);
        auto* shot = dynamic_cast<TNTama*>(Moves->Items.back());
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->VX, 4 * Jiki->FaceVX);
        EXPECT_EQ(shot->VY, 0);  // not flying
        EXPECT_EQ(shot->Damage, 8);
      }
    }
    EXPECT_EQ(shots, c.Shots) << c.Key << c.Auto;
  }
}

TEST_F(HeroTest, AFlyingHeroShootsWithItsFlyingSpeed) {
  Jiki->Y = 200;
  Jiki->OnGround = false;
  Jiki->FaceVX = -3;
  Prop->SetSpin(true);
  KeyDown = true;
  KeyShot = true;
  Step();
  auto* shot = dynamic_cast<TNTama*>(Moves->Items.back());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->VX, -12);
  EXPECT_EQ(shot->VY, 3);
}

TEST_F(HeroTest, NoSinkingWhileTheMapIsRevealed) {
  // The hero alone, so the fader does not run its reveal over the test map.
  const auto run = [](int steps) {
    for (int i = 0; i < steps; ++i) {
      Jiki->Move();
      Tick2 = (Tick2 + 1) % 2;
    }
  };
  Jiki->Y = 200;
  Jiki->VY = 2;
  Jiki->OnGround = false;
  MapFader->RevealStep = 40;
  run(20);
  EXPECT_EQ(Jiki->VY, 0);
  const int32_t y = Jiki->Y;
  run(20);
  EXPECT_EQ(Jiki->Y, y);
  KeyDown = true;  // down still sinks faster, up to 5
  run(20);
  EXPECT_EQ(Jiki->VY, 5);
  KeyDown = false;
  MapFader->RevealStep = -1;
  Jiki->Y = 100;
  run(20);
  EXPECT_EQ(Jiki->VY, 2);
  const int32_t y2 = Jiki->Y;
  run(10);
  EXPECT_EQ(Jiki->Y, y2 + 20);
}

TEST_F(HeroTest, AThrowPushesUpAndCostsFiftyEvenWhenStanding) {
  Jiki->Power = 1000;
  Step();  // standing: landing adds 50
  EXPECT_EQ(Jiki->Power, 1050);
  Jiki->Power = 1000;
  PressJump();
  Step();
  // +50 for standing, -50 for the throw, -3 for the spinning propeller.
  EXPECT_EQ(Jiki->Power, 997);
  EXPECT_FALSE(Prop->Held);
  EXPECT_FALSE(Jiki->OnGround);
  KeyJump = false;
  int32_t top = Jiki->Y, rising = 1;
  for (int i = 0; i < 30 && Jiki->VY <= 0; ++i) {
    Step();
    if (Jiki->Y < top) {
      top = Jiki->Y;
      rising += 1;
    }
  }
  EXPECT_GE(StandY - top, 25);
  EXPECT_LE(StandY - top, 30);
  EXPECT_GE(rising, 9);
  EXPECT_LE(rising, 11);

  // In the air a throw costs its 50 and the first spinning step 3.
  SetUp();
  Jiki->Y = 200;
  Jiki->OnGround = false;
  Jiki->Power = 1000;
  PressJump();
  Step();
  EXPECT_EQ(Jiki->Power, 947);
}

TEST_F(HeroTest, WithoutPowerThePropellerWillNotSpinButStillThrows) {
  Jiki->Y = 200;
  Jiki->VY = 0;
  Jiki->OnGround = false;
  Jiki->Power = 0;
  KeyUp = true;
  Step(10);
  EXPECT_FALSE(Prop->Spinning);
  EXPECT_EQ(Jiki->VY, 2);
  EXPECT_TRUE(Jiki->Pat == PatJ + 24 || Jiki->Pat == PatJ + 25);  // low-power frames
  PressJump();
  Step();
  EXPECT_EQ(Jiki->Power, -50);
  EXPECT_FALSE(Prop->Held);
}

TEST_F(HeroTest, PowerDrainsWhileSpinningAndLandingRefillsIt) {
  Jiki->Y = 200;
  Jiki->OnGround = false;
  Jiki->Power = 1000;
  Prop->SetSpin(true);
  Step(10);
  EXPECT_EQ(Jiki->Power, 970);
  KeyDown = true;  // fly down onto the floor
  for (int i = 0; i < 60 && !Jiki->OnGround; ++i) Step();
  ASSERT_TRUE(Jiki->OnGround);
  EXPECT_FALSE(Prop->Spinning);  // landing stops the propeller
  Step(4);  // it settles onto the floor within a few steps
  ASSERT_EQ(Jiki->Y, StandY);
  const int32_t landed = Jiki->Power;
  Step(3);
  EXPECT_EQ(Jiki->Power, landed + 150);
  Step(40);
  EXPECT_EQ(Jiki->Power, 2000);
}

TEST_F(HeroTest, TheTitleHeroNeitherShootsNorThrowsNorDrains) {
  Stage = 0;
  Jiki->Y = 200;
  Jiki->OnGround = false;
  Jiki->Power = 1500;
  Prop->SetSpin(true);
  KeyShot = true;
  PressJump();
  Step(20);
  EXPECT_EQ(CountOf<TNTama>(), 0);
  EXPECT_TRUE(Prop->Held);
  EXPECT_EQ(Jiki->Power, 1500);
}

TEST_F(HeroTest, SqueezedIntoTheMapItIsPushedUpAndPaid) {
  Fill(7, 8, 5, 7, 5);
  Jiki->X = 256;
  Jiki->Y = 200;  // inside the block
  Jiki->OnGround = false;
  Step();
  EXPECT_TRUE(Jiki->Stuck);
  EXPECT_EQ(Jiki->Y, 184);
  EXPECT_EQ(CountOf<TScore>(), 1);
  Jiki->Invincible = 10;  // no pay while invulnerable
  Step();
  EXPECT_EQ(Jiki->Y, 168);
  EXPECT_EQ(CountOf<TScore>(), 1);
}

TEST_F(HeroTest, LoseLifeDoesNothingWhileProtectedDyingOrOver) {
  const struct {
    int32_t Invincible, DieCount, Rest;
  } cases[] = {{1, 0, 3}, {0, 5, 3}, {0, 0, -1}};
  for (const auto& c : cases) {
    SetUp();
    Jiki->Invincible = c.Invincible;
    Jiki->DieCount = c.DieCount;
    Rest = c.Rest;
    Jiki->LoseLife();
    EXPECT_EQ(Rest, c.Rest);
    EXPECT_EQ(Jiki->DieCount, c.DieCount);
    EXPECT_EQ(Prop->ReturnCount, 0);  // the propeller was not called back
  }
}

TEST_F(HeroTest, LosingALifeFallsThroughTheMapShowsReadyAndComesBack) {
  Jiki->LoseLife();
  EXPECT_EQ(Rest, 2);
  EXPECT_EQ(Jiki->DieCount, 1);
  EXPECT_EQ(Prop->ReturnCount, 10);
  std::vector<int32_t> vys;
  int readyAt = 0, aliveAt = 0, skipAt = 0;
  for (int step = 1; step <= 400 && !aliveAt; ++step) {
    const int32_t before = Jiki->DieCount;
    Step();
    if (step <= 12) vys.push_back(Jiki->VY);
    if (!skipAt && Jiki->DieCount - before > 1) skipAt = step;
    if (!readyAt && CountOf<TZoneL>() == 1) {
      readyAt = step;
      auto* ready = FirstOf<TZoneL>();
      ASSERT_NE(ready, nullptr);
      EXPECT_EQ(ready->Text, "ready");
      EXPECT_EQ(ready->X, -100);
      EXPECT_EQ(ready->Y, 100);
      EXPECT_EQ(Jiki->DieCount, 200);
      EXPECT_TRUE(Prop->Spinning);
      EXPECT_TRUE(Prop->Held);
    }
    if (Jiki->DieCount > 0 && Jiki->DieCount <= 200) {
      EXPECT_TRUE(Jiki->Pat == PatJ + 8 || Jiki->Pat == PatJ + 9) << step;
      EXPECT_FALSE(Jiki->HitMap);
    }
    if (Jiki->DieCount == 0) aliveAt = step;
  }
  // A small hop, then falling faster.
  EXPECT_EQ(vys, (std::vector<int32_t>{-3, -3, -2, -2, -2, -1, -1, -1, 0, 0, 0, 1}));
  EXPECT_GT(skipAt, 0);  // fallen below 400: skipped ahead to 180
  EXPECT_GT(readyAt, skipAt);
  ASSERT_GT(aliveAt, readyAt);
  EXPECT_LE(Jiki->Y, 300);
  EXPECT_GT(Jiki->Y, 296);
  EXPECT_EQ(Jiki->Invincible, 80);
  EXPECT_EQ(Jiki->Pat, PatJ);
  // Alive again and invulnerable: blinking on frames 2 and 3 of every 4.
  Step(8);
  EXPECT_EQ(Jiki->Invincible, 72);
  EXPECT_TRUE(Jiki->HitMap);
  Jiki->LoseLife();
  EXPECT_EQ(Rest, 2);
  bool hidden = false, shown = false;
  for (int i = 0; i < 4; ++i) {
    Step();
    hidden = hidden || Jiki->Pat < 0;
    shown = shown || Jiki->Pat >= 0;
  }
  EXPECT_TRUE(hidden && shown);
}

TEST_F(HeroTest, TheLastLifeWaitsForScorePopUpsBeforeGameOver) {
  Rest = 0;
  ScrollVX = 2;
  Moves->Add(new TScore(300, 200, 300));  // pays for 54 steps
  Step();  // counted once
  Jiki->LoseLife();
  EXPECT_EQ(Rest, -1);
  int switchedAt = 0, popUpGoneAt = 0;
  for (int step = 1; step <= 300 && !switchedAt; ++step) {
    Step();
    if (!popUpGoneAt && CountOf<TScore>() == 0) popUpGoneAt = step;
    if (Jiki->Invincible >= 200) switchedAt = step;  // the scene switch grants 200
    if (!switchedAt) {
      EXPECT_EQ(ScrollVX, 2) << step;
    }
  }
  ASSERT_GT(popUpGoneAt, 0);
  // The pass that frees the pop-up still counts it, the next one counts none, and the hero
  // reads that count in the pass after.
  EXPECT_EQ(switchedAt, popUpGoneAt + 2);
  EXPECT_EQ(ScrollVX, 0);
  EXPECT_EQ(CountOf<TZoneL>(), 0);  // no "ready" for the last life
  // It keeps falling and rests on the floor.
  Step(100);
  EXPECT_EQ(Jiki->Y, 450);
  EXPECT_GT(Jiki->DieCount, 200);
}

TEST_F(HeroTest, TheEndingSteersTheHeroAndFliesItOff) {
  EndingMode = true;
  const struct {
    int32_t X;
    bool Left, FlyOff;
    int32_t VX;
  } cases[] = {
      {100, true, false, 3},    // kept away from the left edge
      {200, true, false, -3},   // in the middle the keys still steer
      {400, false, false, -3},  // kept away from the right edge
      {400, true, true, 4},     // flying off to the right
  };
  for (const auto& c : cases) {
    Jiki->X = c.X;
    KeyLeft = c.Left;
    EndingFlyOff = c.FlyOff;
    Step();
    EXPECT_EQ(Jiki->VX, c.VX) << c.X;
    EXPECT_EQ(Prop->Spinning, c.FlyOff) << c.X;  // the propeller spins only to fly off
  }
  // Flying off climbs toward y 50, ever slower.
  Jiki->Y = 300;
  Jiki->VY = 0;
  Step();
  EXPECT_EQ(Jiki->VY, (50 - 300) / 50);
  Jiki->Y = 60;
  Jiki->VY = 0;
  Step();
  EXPECT_EQ(Jiki->VY, 0);
  // No throw and no shot in the ending; falling is fast and has no floor.
  KeyShot = true;
  PressJump();
  EndingFlyOff = false;
  Jiki->Y = 440;
  Jiki->VY = 15;
  Fill(0, 197, 0, 14, 0);
  Step(4);
  EXPECT_TRUE(Prop->Held);
  EXPECT_EQ(CountOf<TNTama>(), 0);
  EXPECT_EQ(Jiki->VY, 16);
  EXPECT_GT(Jiki->Y, 450);
  // Out of the ending the fly-off flag is cleared by a flying hero.
  EndingMode = false;
  EndingFlyOff = true;
  Prop->SetSpin(true);
  Jiki->Y = 200;
  Step();
  EXPECT_FALSE(EndingFlyOff);
}

TEST_F(HeroTest, NewGameResetsScoreLivesThresholdAndPower) {
  Score = 12345;
  Rest = -1;
  NextExtend = 150000;
  Jiki->Power = -40;
  NewGame();
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(Rest, StartRest);
  EXPECT_EQ(NextExtend, FirstExtend);
  EXPECT_EQ(Jiki->Power, 2000);
}
