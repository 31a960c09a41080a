// The stage 2 boss: the carrier with its vines and the hand-over, the walking volcano's arm
// rhythm, fire balls and lost arms, its death; and the whole fight in the running game.
#include <cmath>
#include <cstdlib>

#include "game/actors/SScore.h"
#include "game/enemies/SEnemy.h"
#include "game/enemies/SSyoku.h"
#include "support/BossFixture.h"

namespace {

using BossStage2 = BossTest;

// An arm as the hand-over makes it: an eight-segment vine reversed, its old tip the root.
TSyoku* Arm(int32_t x, int32_t y) {
  TSyoku* vine = CreateChain(x, y, 8, false);
  TSyoku* root = vine->SegmentAt(1234);
  vine->SetTouchable(true);
  vine->Reverse();
  return root;
}

// A walking volcano at (x, 220) after the hand-over, standing still.
TBVolcano* ArmedVolcano(int32_t x = 256) {
  TSyoku* left = Arm(x - 40, 230);
  TSyoku* right = Arm(x + 40, 230);
  auto* volcano = new TBVolcano(x);
  Moves->Add(volcano);
  volcano->Arm1 = left;
  volcano->Arm2 = right;
  volcano->Active = true;
  volcano->Touchable = true;
  volcano->VX = 0;
  return volcano;
}

int Segments(TSyoku* root) {
  int n = 0;
  for (TSyoku* s = root; s; s = s->Child) n += 1;
  return n;
}

}  // namespace

TEST_F(BossStage2, TheCarrierBringsTwoUntouchableVinesOfEightSegments) {
  auto* carrier = Add(new TBoss2());
  EXPECT_EQ(carrier->Guard, GuardPass);
  EXPECT_FALSE(carrier->Touchable);
  EXPECT_EQ(carrier->StartX, carrier->X);
  ASSERT_NE(carrier->Vine1, nullptr);
  ASSERT_NE(carrier->Vine2, nullptr);
  EXPECT_NE(carrier->Vine1, carrier->Vine2);
  for (TSyoku* vine : {carrier->Vine1, carrier->Vine2}) {
    EXPECT_EQ(vine->Parent, nullptr);
    EXPECT_EQ(Segments(vine), 8);
    for (TSyoku* s = vine; s; s = s->Child) {
      EXPECT_FALSE(s->Touchable);
      EXPECT_EQ(s->Guard, GuardPass);
      EXPECT_FALSE(s->ChainKill);
      // The parts stand before their owner in the list.
      EXPECT_LT(Moves->IndexOf(s), Moves->IndexOf(carrier));
    }
  }
  carrier->Move();
  EXPECT_EQ(carrier->Vine1->X, carrier->X - 40);
  EXPECT_EQ(carrier->Vine1->Y, carrier->Y + 20);
  EXPECT_EQ(carrier->Vine2->X, carrier->X + 40);
  EXPECT_EQ(carrier->Vine2->Y, carrier->Y + 20);
  // Waving: the whole vine aims at a point swinging around 100 beside the carrier.
  const long double w = carrier->Wave;
  const TSyoku* tip = carrier->Vine1->SegmentAt(1234);
  EXPECT_EQ(tip->AimX, static_cast<int32_t>(60 * sinl(2.3L * w + 0.1L) + carrier->X - 100));
  EXPECT_EQ(tip->AimY, static_cast<int32_t>(60 * sinl(1.7L * w) + carrier->Y + 30));
  const TSyoku* tip2 = carrier->Vine2->SegmentAt(1234);
  EXPECT_EQ(tip2->AimX, static_cast<int32_t>(60 * sinl(2.3L * w + 1.1L) + carrier->X + 100));
  EXPECT_EQ(tip2->AimY, static_cast<int32_t>(60 * cosl(1.7L * w + 1) + carrier->Y + 30));
}

TEST_F(BossStage2, CarriedVolcanoAndTheHandOverOfTheVinesAsArms) {
  Jiki->X = 600;
  auto* carrier = Add(new TBoss2());
  const int32_t startX = carrier->StartX;
  int steps = 0;
  while (!carrier->Volcano && steps < 200) {
    Passes(1);
    steps += 1;
  }
  EXPECT_EQ(steps, 101);
  TBVolcano* volcano = carrier->Volcano;
  ASSERT_NE(volcano, nullptr);
  EXPECT_EQ(carrier->X, startX + 799);
  EXPECT_EQ(carrier->VX, -1);
  EXPECT_EQ(carrier->Y, 100);
  EXPECT_EQ(volcano->X, startX + 799);
  EXPECT_EQ(volcano->Y, 220);
  EXPECT_EQ(volcano->Guard, GuardStop);
  EXPECT_EQ(volcano->ScoreValue, 0);
  EXPECT_EQ(volcano->Pat, PatCB + 10);
  EXPECT_FALSE(volcano->Active);
  EXPECT_FALSE(volcano->Touchable);
  EXPECT_FALSE(ArmLost);

  TSyoku* vine1 = carrier->Vine1;
  TSyoku* vine2 = carrier->Vine2;
  TSyoku* tip1 = vine1->SegmentAt(1234);
  TSyoku* tip2 = vine2->SegmentAt(1234);
  steps = 0;
  while (carrier->Vine1 && steps < 700) {
    Passes(1);
    steps += 1;
    if (carrier->Vine1 && carrier->X > startX + 300) {
      // Held under the carrier (it then takes its own step of -1).
      EXPECT_EQ(volcano->X, carrier->X - 1);
    } else if (carrier->Vine1) {
      // The last 100 steps: the vines reach down to the volcano's shoulders.
      // (The carrier aims before the volcano's own step of -1.)
      EXPECT_EQ(tip1->AimX, carrier->X - 30) << steps;
      EXPECT_EQ(tip1->AimY, volcano->Y + 40);
      EXPECT_EQ(tip2->AimX, carrier->X + 30);
    }
  }
  EXPECT_EQ(steps, 600);
  EXPECT_EQ(carrier->X, startX + 199);
  EXPECT_EQ(carrier->Vine2, nullptr);
  EXPECT_EQ(carrier->VX, 0);
  EXPECT_EQ(carrier->VY, -4);
  EXPECT_TRUE(volcano->Active);
  EXPECT_TRUE(volcano->Touchable);
  EXPECT_EQ(volcano->VX, -3);
  EXPECT_EQ(volcano->VY, 0);
  EXPECT_EQ(ScrollVX, 1);
  EXPECT_EQ(StageTime, -1800);
  // Each vine's old tip is the root of an arm, its old root the arm's tip; all can touch.
  EXPECT_EQ(volcano->Arm1, tip1);
  EXPECT_EQ(volcano->Arm2, tip2);
  for (TSyoku* arm : {tip1, tip2}) {
    EXPECT_EQ(arm->Parent, nullptr);
    EXPECT_EQ(Segments(arm), 8);
    for (TSyoku* s = arm; s; s = s->Child) EXPECT_TRUE(s->Touchable);
  }
  EXPECT_EQ(tip1->SegmentAt(1234), vine1);
  EXPECT_EQ(tip2->SegmentAt(1234), vine2);

  // The carrier flies off upward and leaves above the world, without points.
  steps = 0;
  while (Moves->IndexOf(carrier) >= 0 && steps < 100) {  // freed in the step it dies
    Passes(1);
    steps += 1;
  }
  EXPECT_EQ(steps, 26);
  EXPECT_EQ(Count<TScore>(), 0);
}

TEST_F(BossStage2, AnInactiveVolcanoKeepsItsRhythmAtRest) {
  auto* volcano = Add(new TBVolcano(256));
  for (int i = 0; i < 10; ++i) volcano->Move();
  EXPECT_EQ(volcano->ArmPhase, 2.0L);
  EXPECT_EQ(volcano->ArmSpeed, -0.05L);
  EXPECT_EQ(Count<TVFire>(), 0);
}

TEST_F(BossStage2, TheArmRhythmFromTwoAndWhichArmThrowsFirst) {
  TBVolcano* volcano = ArmedVolcano();
  volcano->Move();
  EXPECT_NEAR(static_cast<double>(volcano->ArmPhase), 1.95, 1e-12);
  EXPECT_EQ(volcano->ArmSpeed, -0.025L);
  volcano->Move();
  EXPECT_NEAR(static_cast<double>(volcano->ArmPhase), 1.925, 1e-12);

  struct Throw {
    int step;
    bool left;
    long double phase;
    bool rising;
  };
  std::vector<Throw> throws;
  int firstBelowZero = -1;
  for (int step = 3; step <= 400; ++step) {
    const int before = Count<TVFire>();
    volcano->Move();
    if (volcano->ArmPhase < 0 && firstBelowZero < 0) firstBelowZero = step;
    ASSERT_LE(Count<TVFire>() - before, 1);
    if (Count<TVFire>() > before) {
      const TVFire* fire = All<TVFire>().back();
      EXPECT_EQ(fire->X, volcano->X);
      EXPECT_EQ(fire->Y, volcano->Y - 20);
      EXPECT_LE(fire->VY, -5);
      EXPECT_GE(fire->VY, -9);
      throws.push_back({step, fire->VX < 0, volcano->ArmPhase, volcano->ArmSpeed > 0});
    }
  }
  ASSERT_FALSE(throws.empty());
  // The right arm throws first, on the first way down; the left only once the phase has run
  // below 0 and is rising again.
  EXPECT_FALSE(throws.front().left);
  EXPECT_LT(throws.front().step, firstBelowZero);
  int lefts = 0, rights = 0;
  for (const Throw& t : throws) {
    SCOPED_TRACE(t.step);
    if (t.left) {
      lefts += 1;
      EXPECT_GT(t.step, firstBelowZero);
      EXPECT_TRUE(t.rising);
      EXPECT_GT(t.phase, 0.4L);
      EXPECT_LE(t.phase, 0.45L);
    } else {
      rights += 1;
      EXPECT_FALSE(t.rising);
      EXPECT_GE(t.phase, 0.45L - 1e-12L);
      EXPECT_LT(t.phase, 0.5L);
    }
  }
  // Each arm's window is two phase steps wide: two balls on consecutive steps, once in every
  // rhythm of 82 steps (41 down, 41 up).
  EXPECT_EQ(lefts, 8);
  EXPECT_EQ(rights, 10);
  for (size_t i = 0; i + 2 < throws.size(); ++i) {
    if (i % 2 == 0) {
      EXPECT_EQ(throws[i + 1].step, throws[i].step + 1);
      EXPECT_EQ(throws[i + 1].left, throws[i].left);
    }
    EXPECT_NE(throws[i + 2].left, throws[i].left);
  }
  for (size_t i = 0; i + 4 < throws.size(); ++i) EXPECT_EQ(throws[i + 4].step, throws[i].step + 82);
}

TEST_F(BossStage2, ArmsHangFromTheShouldersAndOnlyTheirTipsCanBeHurt) {
  TBVolcano* volcano = ArmedVolcano();
  Passes(30);  // the arms unfold from the point they were made at
  EXPECT_EQ(volcano->Arm1->X, volcano->X - 40);
  EXPECT_EQ(volcano->Arm1->Y, volcano->Y + 10);
  EXPECT_EQ(volcano->Arm2->X, volcano->X + 40);
  TSyoku* tip = volcano->Arm1->SegmentAt(1234);
  TSyoku* middle = volcano->Arm1->SegmentAt(3);
  EXPECT_EQ(tip->Guard, GuardNone);
  EXPECT_EQ(middle->Guard, GuardPass);
  // Thrown high and wide (phase above 0.7 here): root and five after it aim at A, the fifth on at B.
  EXPECT_EQ(volcano->Arm1->AimX, volcano->X - 70);
  EXPECT_EQ(volcano->Arm1->SegmentAt(3)->AimX, volcano->X - 70);
  EXPECT_EQ(volcano->Arm1->SegmentAt(4)->AimX, volcano->X - 170);
  EXPECT_EQ(tip->AimY, volcano->Y - 100);
  ASSERT_GT(std::abs(tip->X - middle->X) + std::abs(tip->Y - middle->Y), 24);
  Add(new TNTama(tip->X, tip->Y, 0, 0));
  Add(new TNTama(middle->X, middle->Y, 0, 0));
  tip->Move();
  middle->Move();
  EXPECT_EQ(tip->Life, 150 - 8);
  EXPECT_EQ(middle->Life, 150);
}

TEST_F(BossStage2, ATipShotBelowThirtyStartsTheArmsExplosionWaveAndTheArmIsLost) {
  struct Case {
    int32_t tipLife;
    bool lost;
  };
  for (const Case c : {Case{30, false}, Case{29, true}, Case{1, true}}) {
    SCOPED_TRACE(c.tipLife);
    ArmLost = false;
    TBVolcano* volcano = ArmedVolcano();
    TSyoku* arm = volcano->Arm2;
    TSyoku* tip = arm->SegmentAt(1234);
    tip->Life = c.tipLife;
    volcano->Move();
    EXPECT_EQ(volcano->Arm2 == nullptr, c.lost);
    EXPECT_NE(volcano->Arm1, nullptr);
    EXPECT_FALSE(ArmLost);  // noticed in the next step
    volcano->Move();
    EXPECT_EQ(ArmLost, c.lost);
    if (c.lost) {
      // 30 steps for the tip, 20 more for each segment toward the root.
      int32_t life = 30;
      for (TSyoku* s = tip; s; s = s->Parent, life += 20) {
        EXPECT_TRUE(s->Marked);
        EXPECT_EQ(s->Guard, GuardStop);
        EXPECT_EQ(s->Life, life);
      }
      EXPECT_EQ(life, 30 + 20 * 8);
    }
    for (const auto& a : Moves->Items)
      if (dynamic_cast<TEnemy*>(a)) a->Die();
    Passes(1);
  }
}

TEST_F(BossStage2, LandedFireBallsHopOnlyAfterAnArmIsLostAndOnlyNearTheHero) {
  struct Case {
    bool armLost;
    int32_t heroDX;
    bool hops;
  };
  for (const Case c : {Case{false, 0, false}, Case{false, 50, false}, Case{true, 0, true},
                       Case{true, 119, true}, Case{true, -119, true}, Case{true, 120, false},
                       Case{true, -300, false}}) {
    SCOPED_TRACE(testing::Message() << c.armLost << " " << c.heroDX);
    auto* fire = Add(new TVFire(256, 300, 2, 3));
    EXPECT_EQ(fire->AnimPat, PatCB + 11);
    EXPECT_TRUE(fire->HitMap);
    EXPECT_TRUE(fire->OutKill);
    ArmLost = false;
    Jiki->X = 256 + c.heroDX;
    int steps = 0;
    while (!fire->Landed && steps < 100) {
      fire->Move();
      steps += 1;
    }
    ASSERT_TRUE(fire->Landed);
    EXPECT_EQ(fire->VX, 0);
    // Lying on the ground for a while: still, unless an arm is lost and the hero near.
    Jiki->X = fire->X + c.heroDX;
    ArmLost = c.armLost;
    fire->Move();
    const int32_t y = fire->Y;
    EXPECT_EQ(fire->VY == -7, c.hops);
    fire->Move();
    if (c.hops) {
      EXPECT_EQ(fire->Y, y - 7);
      EXPECT_EQ(fire->VX, 0);  // straight up
    } else {
      EXPECT_EQ(fire->Y, y);
      EXPECT_TRUE(fire->Landed);
    }
    fire->Die();
    Passes(1);
  }
}

TEST_F(BossStage2, LosingTheSecondArmAboveNinetyNineSetsItAndDeathFollowsAHundredStepsLater) {
  struct Case {
    int32_t life, after;
  };
  for (const Case c : {Case{400, 99}, Case{100, 99}}) {
    SCOPED_TRACE(c.life);
    TBVolcano* volcano = ArmedVolcano();
    volcano->Life = c.life;
    volcano->Arm1->SegmentAt(1234)->Life = 10;
    volcano->Move();  // the left arm is lost
    EXPECT_EQ(volcano->Life, c.life);
    volcano->Arm2->SegmentAt(1234)->Life = 10;
    volcano->Move();  // and the right one
    EXPECT_EQ(volcano->Arm2, nullptr);
    EXPECT_EQ(volcano->Life, c.life);  // both gone is noticed in the next step
    volcano->Move();
    EXPECT_EQ(volcano->Life, c.after);
    EXPECT_FALSE(volcano->Dying);
    volcano->Move();
    EXPECT_TRUE(volcano->Dying);
    int steps = 1;
    while (!volcano->Dead && steps < 300) {
      volcano->Move();
      steps += 1;
    }
    EXPECT_EQ(steps, 101);  // dying from the step after Life was set to 99
    EXPECT_EQ(Scene->NextScene, 3);
    EXPECT_EQ(Count<TScore>(), 11);
    for (const auto& a : Moves->Items)
      if (dynamic_cast<TEnemy*>(a) || dynamic_cast<TScore*>(a)) a->Die();
    Passes(1);
  }
}

// The whole fight in the running game: stage 2 started with the cheat keys, the field drained
// until the boss comes, the carrier's hand-over, both arms drained off, the volcano's dying
// sequence, the payout and the switch to stage 3.
TEST(BossStage2Scenario, TheFightIsReachedBeatenPaidAndStageThreeFollows) {
  TestGame game({"cheat", "1"});
  ASSERT_TRUE(game.Started());
  CheatStage(2);
  ASSERT_EQ(Stage, 2);
  FormRilo->FormKeyDown('P');
  RunUntil(game, [] { return BossMode; }, 20000);
  FormRilo->FormKeyUp('P');
  ASSERT_TRUE(BossMode);
  ASSERT_EQ(CountOf<TBoss2>(), 1);
  TBoss2* carrier = AllOf<TBoss2>().front();
  RunUnhurt(game, 60);
  SaveShot(game, "boss2-entry.png");
  RunUntil(game, [carrier] { return carrier->Volcano != nullptr; }, 200);
  TBVolcano* volcano = carrier->Volcano;
  ASSERT_NE(volcano, nullptr);
  RunUnhurt(game, 300);
  SaveShot(game, "boss2-carrying.png");
  RunUntil(game, [volcano] { return volcano->Active; }, 400);
  ASSERT_TRUE(volcano->Active);
  EXPECT_EQ(ScrollVX, 1);
  RunUnhurt(game, 100);
  EXPECT_GT(CountOf<TVFire>(), 0);
  SaveShot(game, "boss2-fight.png");
  EXPECT_EQ(CountOf<TBoss2>(), 0) << "the carrier has flown off";

  // The arms' tips drained off, one after the other or together: the arms crumble.
  FormRilo->FormKeyDown('P');
  RunUntil(game, [volcano] { return !volcano->Arm1 && !volcano->Arm2; }, 400);
  FormRilo->FormKeyUp('P');
  ASSERT_FALSE(volcano->Arm1 || volcano->Arm2);
  RunUnhurt(game, 20);
  EXPECT_TRUE(ArmLost);
  SaveShot(game, "boss2-arms-lost.png");
  RunUntil(game, [volcano] { return volcano->Dying; }, 10);
  ASSERT_TRUE(volcano->Dying);
  EXPECT_TRUE(ScrollFollow);
  RunUnhurt(game, 40);
  SaveShot(game, "boss2-dying.png");
  const int32_t score = Score;
  RunUntil(game, [] { return Appear->SwitchCount >= 0; }, 200);
  ASSERT_EQ(Appear->SwitchCount, 100);
  EXPECT_EQ(Appear->NextScene, 3);
  EXPECT_EQ(ScrollVX, 0);
  EXPECT_EQ(CountOf<TBVolcano>(), 0);
  EXPECT_EQ(CountOf<TScore>(), 11);
  RunUnhurt(game, 35);
  SaveShot(game, "boss2-payout.png");
  RunUnhurt(game, 65);
  EXPECT_EQ(Stage, 3);
  RunUnhurt(game, 30);
  EXPECT_GE(Score, score + 11000);
}
