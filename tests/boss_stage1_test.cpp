// The stage 1 boss: the carrier and its ink picture, the thundercloud's charge, activation,
// thunder and swoops, thunder sparks and ink drops; and the whole fight in the running game.
#include <cmath>
#include <cstdlib>

#include "game/actors/SScore.h"
#include "game/enemies/SEnemy.h"
#include "support/BossFixture.h"

namespace {

using BossStage1 = BossTest;

// An active cloud at (x, 100), as right after its charge.
TBCloud* ActiveCloud(int32_t x = 256) {
  auto* cloud = new TBCloud(x);
  Moves->Add(cloud);
  cloud->Y = 100;
  cloud->VX = 0;
  cloud->Active = true;
  cloud->Guard = GuardNone;
  cloud->Touchable = true;
  return cloud;
}

}  // namespace

TEST_F(BossStage1, CarrierMakesTheCloudSevenHundredPastItsStartAndStartsTheBossMusic) {
  Jiki->X = 1000;
  auto* carrier = Add(new TBoss1());
  EXPECT_EQ(carrier->StartX, 700);
  EXPECT_EQ(carrier->Guard, GuardPass);
  EXPECT_FALSE(carrier->Touchable);
  int steps = 0;
  while (!carrier->Cloud && steps < 200) {
    carrier->Move();
    steps += 1;
  }
  EXPECT_EQ(steps, 88);  // 8 pixels per step: 704 past the start
  TBCloud* cloud = carrier->Cloud;
  ASSERT_NE(cloud, nullptr);
  EXPECT_EQ(cloud->X, 700 + 704);
  EXPECT_EQ(cloud->Y, 200);
  EXPECT_EQ(cloud->VX, -1);
  EXPECT_EQ(cloud->Guard, GuardStop);
  EXPECT_EQ(cloud->ScoreValue, 0);
  EXPECT_FALSE(cloud->Touchable);
  EXPECT_EQ(cloud->AnimPat, PatCB);
  EXPECT_EQ(carrier->VX, -1);
  EXPECT_EQ(carrier->Y, 100);
}

TEST_F(BossStage1, TheInkPictureSinksOnePixelPerTwentyFiveDropsAndGoesWithTheCarrier) {
  auto* carrier = Add(new TBoss1());
  ASSERT_NE(carrier->InkSprite, nullptr);
  // Behind every other sprite, and on the craft from its first frame.
  EXPECT_EQ(Spr->Sprites.front(), carrier->InkSprite);
  EXPECT_TRUE(carrier->InkSprite->World);
  EXPECT_EQ(carrier->InkSprite->X, carrier->X - 43);
  EXPECT_EQ(carrier->InkSprite->Y, carrier->Y - 20);
  EXPECT_EQ(carrier->InkSprite->Pat, PatB + 3);
  struct Case {
    int32_t inkCount, offset;
  };
  carrier->VX = 0;
  for (const Case c : {Case{-1, 0}, Case{0, 0}, Case{24, 0}, Case{25, 1}, Case{149, 5}, Case{299, 11}}) {
    SCOPED_TRACE(c.inkCount);
    carrier->InkCount = c.inkCount;
    carrier->Move();
    EXPECT_EQ(carrier->InkSprite->X, carrier->X - 43);
    EXPECT_EQ(carrier->InkSprite->Y, carrier->Y - 20 + c.offset);
  }
  // Sloshing: mirrored while Tick4 < 2.
  for (int32_t t = 0; t < 4; ++t) {
    Tick4 = t;
    carrier->Move();
    EXPECT_EQ(carrier->InkSprite->Mirror, t < 2);
  }
  // Poured empty: the carrier leaves upward and its picture is removed.
  auto* cloud = Add(new TBCloud(carrier->X));
  carrier->Cloud = cloud;
  cloud->Charge = 301;
  const size_t sprites = Spr->Sprites.size();
  carrier->Move();
  EXPECT_EQ(carrier->InkSprite, nullptr);
  EXPECT_EQ(Spr->Sprites.size(), sprites - 1);
  EXPECT_EQ(carrier->VX, 0);
  EXPECT_EQ(carrier->VY, -4);
  carrier->Y = 3;
  carrier->Move();
  EXPECT_TRUE(carrier->Dead);  // above the world
  EXPECT_EQ(Score, 0);
}

TEST_F(BossStage1, TheCarrierPoursOneDropPerStepOfCharge) {
  auto* carrier = Add(new TBoss1());
  auto* cloud = Add(new TBCloud(carrier->X));
  carrier->Cloud = cloud;
  carrier->Move();  // no charge yet: nothing poured
  EXPECT_EQ(carrier->InkCount, -1);
  EXPECT_EQ(Count<TSumi>(), 0);
  cloud->Charge = 1;
  carrier->Move();
  EXPECT_EQ(carrier->InkCount, 0);
  ASSERT_EQ(Count<TSumi>(), 1);
  TSumi* drop = All<TSumi>().front();
  EXPECT_EQ(drop->X, carrier->X);
  EXPECT_EQ(drop->Y, carrier->Y + 50);
  EXPECT_EQ(drop->Cloud, cloud);
  EXPECT_EQ(drop->Guard, GuardPass);
  EXPECT_FALSE(drop->Touchable);
}

TEST_F(BossStage1, AnInkDropFallsIntoTheCloudAndSwirlsThereForThirtySteps) {
  auto* cloud = Add(new TBCloud(300));
  auto* drop = Add(new TSumi(300, 150, cloud));
  int falling = 0;
  while (drop->DripTime <= 0) {
    drop->Move();
    falling += 1;
    ASSERT_LT(falling, 100);
  }
  // 8 down per step from 150: below the centre (200) after 7 steps.
  EXPECT_EQ(falling, 7);
  for (int i = 0; i < 30; ++i) {
    EXPECT_FALSE(drop->Dead);
    EXPECT_LE(std::abs(drop->X - cloud->X), 50);
    EXPECT_LE(std::abs(drop->Y - cloud->Y), 30);
    drop->Move();
  }
  EXPECT_TRUE(drop->Dead);
}

TEST_F(BossStage1, TheCloudChargesAfterTwoHundredStepsAndTurnsActiveAboveThreeHundred) {
  auto* cloud = Add(new TBCloud(300));
  for (int i = 0; i < 200; ++i) cloud->Move();
  EXPECT_EQ(cloud->Charge, 0);
  cloud->Move();
  EXPECT_EQ(cloud->Charge, 1);
  cloud->Charge = 299;
  cloud->Move();
  EXPECT_FALSE(cloud->Active);
  EXPECT_EQ(cloud->Guard, GuardStop);
  StageTime = 500;
  cloud->Move();  // charge 301
  EXPECT_TRUE(cloud->Active);
  EXPECT_EQ(cloud->Guard, GuardNone);
  EXPECT_TRUE(cloud->Touchable);
  EXPECT_EQ(ScrollVX, 1);
  EXPECT_EQ(cloud->VX, -3);
  EXPECT_EQ(cloud->VY, -3);
  EXPECT_EQ(cloud->CloudTime, 200);
  EXPECT_EQ(StageTime, -1800);
  // Charged, it shows dark frames almost always.
  int dark = 0;
  for (int i = 0; i < 100; ++i) {
    cloud->Move();
    dark += cloud->AnimPat == PatCB + 3;
  }
  EXPECT_GE(dark, 95);
}

TEST_F(BossStage1, ThunderOnlyWhileFewerThanElevenEnemies) {
  TBCloud* cloud = ActiveCloud();
  struct Case {
    int32_t enemies;
    bool dying;
    int sparks;
  };
  for (const Case c : {Case{0, false, 1}, Case{10, false, 1}, Case{11, false, 0}, Case{30, false, 0},
                       Case{3, true, 0}}) {
    SCOPED_TRACE(c.enemies);
    cloud->Dying = c.dying;
    const int before = Count<TThunder>();
    for (int i = 0; i < 16; ++i) {
      EnemyCount = c.enemies;  // as the last pass counted
      cloud->CloudTime = 100 + i;
      cloud->Move();  // CloudTime 101 ... 116: one multiple of 16
    }
    EXPECT_EQ(Count<TThunder>() - before, c.sparks);
  }
}

TEST_F(BossStage1, ASwoopDropsToOneHundredTenAndClimbsBack) {
  TBCloud* cloud = ActiveCloud();
  cloud->CloudTime = 300;
  cloud->Move();
  EXPECT_EQ(cloud->CloudTime, 0);
  EXPECT_EQ(cloud->Y, 110);
  EXPECT_EQ(cloud->VY, 5);  // 6, less one at CloudTime 0
  int lowest = cloud->Y, steps = 0;
  while (cloud->Y > 100 && steps < 400) {
    cloud->Move();
    lowest = std::max(lowest, cloud->Y);
    steps += 1;
  }
  EXPECT_EQ(cloud->Y, 100);
  EXPECT_EQ(cloud->VY, 0);
  EXPECT_GT(lowest, 200);
  EXPECT_LT(steps, 301);  // back up before the next swoop
}

TEST_F(BossStage1, SparksSpiralOutToSeventyAndCircleTheCloud) {
  TBCloud* cloud = ActiveCloud(1000);
  Jiki->X = 1000;  // near: it never breaks loose
  auto* spark = Add(new TThunder(cloud));
  EXPECT_EQ(spark->X, 1000);
  EXPECT_EQ(spark->ScoreValue, 40);
  EXPECT_TRUE(spark->RandomShot);
  EXPECT_FALSE(spark->OutKill);
  spark->Move();
  EXPECT_EQ(spark->Radius, 1);
  for (int i = 0; i < 100; ++i) spark->Move();
  EXPECT_EQ(spark->Radius, 70);
  const long double a = spark->OrbitAngle;
  spark->Move();
  EXPECT_EQ(spark->X, static_cast<int32_t>(cosl(a) * 70) + cloud->X);
  EXPECT_EQ(spark->Y, static_cast<int32_t>(sinl(a) * 70) + cloud->Y);
}

TEST_F(BossStage1, ASparkWithinTwoHundredOfTheHeroNeverBreaksLoose) {
  TBCloud* cloud = ActiveCloud(1000);
  // The orbit reaches 70 either side of the cloud: with the hero 130 to the right, the spark is
  // at most 200 away.
  Jiki->X = 1130;
  auto* spark = Add(new TThunder(cloud));
  for (int i = 0; i < 20000; ++i) {
    spark->Move();
    ASSERT_LE(std::abs(spark->X - Jiki->X), 200);
    ASSERT_FALSE(spark->Loose) << "step " << i;
  }
}

TEST_F(BossStage1, AFarSparkBreaksLooseTowardTheHerosSide) {
  for (const int32_t side : {1, -1}) {
    SCOPED_TRACE(side);
    TBCloud* cloud = ActiveCloud(1000);
    Jiki->X = 1000 + 600 * side;
    auto* spark = Add(new TThunder(cloud));
    int steps = 0;
    while (!spark->Loose && steps < 20000) {
      spark->Move();
      steps += 1;
    }
    ASSERT_TRUE(spark->Loose);
    EXPECT_EQ(spark->VX, 5 * side);
    EXPECT_EQ(spark->VY, 0);
    EXPECT_TRUE(spark->OutKill);
    const int32_t x = spark->X;
    spark->Move();
    EXPECT_EQ(spark->X, x + 5 * side);  // straight on, no longer orbiting
    cloud->Die();
    spark->Die();
    Passes(1);
  }
}

TEST_F(BossStage1, AFarSparkBreaksLooseOnceInFiveHundredStepsOrSo) {
  TBCloud* cloud = ActiveCloud(1000);
  Jiki->X = 2000;
  auto* spark = Add(new TThunder(cloud));
  int breaks = 0;
  for (int i = 0; i < 50000; ++i) {
    spark->Move();
    if (spark->Loose) {
      breaks += 1;
      spark->Loose = false;  // back into its orbit
      spark->OutKill = false;
    }
  }
  EXPECT_GT(breaks, 70);  // about 100 expected
  EXPECT_LT(breaks, 130);
}

TEST_F(BossStage1, SparksDieWithTheCloudsDyingSequenceAndWhenItIsGone) {
  TBCloud* cloud = ActiveCloud();
  auto* spark = Add(new TThunder(cloud));
  auto* other = Add(new TThunder(cloud));
  spark->Move();
  EXPECT_FALSE(spark->Dead);
  cloud->Dying = true;
  spark->Move();
  EXPECT_TRUE(spark->Dead);
  // A cloud that is freed leaves no spark or drop holding on to it.
  auto* drop = Add(new TSumi(cloud->X, cloud->Y, cloud));
  cloud->Die();
  EXPECT_EQ(other->Cloud, nullptr);
  EXPECT_EQ(drop->Cloud, nullptr);
  Passes(1);
  EXPECT_EQ(Moves->IndexOf(other), -1);  // died and freed
  EXPECT_EQ(Moves->IndexOf(drop), -1);
}

TEST_F(BossStage1, TheActiveCloudCanBeShotAndStartsDyingAfterThreeHundredOneDamage) {
  TBCloud* cloud = ActiveCloud();
  int shots = 0;
  while (!cloud->Dying && shots < 100) {
    Add(new TNTama(cloud->X, cloud->Y, 0, 0))->Life = 1;
    cloud->Move();
    for (auto* s : All<TNTama>()) s->Die();
    Passes(1);
    shots += 1;
  }
  EXPECT_EQ(shots, 38);  // 400 - 38 x 8 = 96
  EXPECT_EQ(cloud->Guard, GuardStop);
}

// The whole fight in the running game: stage 1 started with the cheat keys, the field drained
// with P until the boss comes, the charged cloud drained down and beaten, the payout and the
// switch to stage 2.
TEST(BossStage1Scenario, TheFightIsReachedBeatenPaidAndStageTwoFollows) {
  TestGame game({"cheat", "1"});
  ASSERT_TRUE(game.Started());
  CheatStage(1);
  ASSERT_EQ(Stage, 1);
  FormRilo->FormKeyDown('P');
  RunUntil(game, [] { return BossMode; }, 20000);
  FormRilo->FormKeyUp('P');
  ASSERT_TRUE(BossMode);
  ASSERT_EQ(CountOf<TBoss1>(), 1);
  TBoss1* carrier = AllOf<TBoss1>().front();
  EXPECT_FALSE(ScrollFollow);

  // Entry and charge: 88 steps to the cloud, 501 more until it is charged.
  RunUnhurt(game, 88);
  ASSERT_NE(carrier->Cloud, nullptr);
  TBCloud* cloud = carrier->Cloud;
  RunUnhurt(game, 300);
  EXPECT_FALSE(cloud->Active);
  EXPECT_GT(carrier->InkCount, 50);
  EXPECT_GT(CountOf<TSumi>(), 0) << "drops on their way";
  SaveShot(game, "boss1-charging.png");
  RunUntil(game, [cloud] { return cloud->Active; }, 400);
  ASSERT_TRUE(cloud->Active);
  EXPECT_EQ(ScrollVX, 1);
  RunUnhurt(game, 150);
  EXPECT_GT(CountOf<TThunder>(), 0);
  EXPECT_EQ(CountOf<TBoss1>(), 0) << "the carrier has flown off";
  SaveShot(game, "boss1-fight.png");

  // Drained down: the dying sequence, then the payout.
  FormRilo->FormKeyDown('P');
  RunUntil(game, [cloud] { return cloud->Dying; }, 400);
  FormRilo->FormKeyUp('P');
  ASSERT_TRUE(cloud->Dying);
  EXPECT_TRUE(ScrollFollow);
  RunUnhurt(game, 20);
  SaveShot(game, "boss1-dying.png");
  EXPECT_EQ(CountOf<TThunder>(), 0);
  const int32_t score = Score;
  RunUntil(game, [] { return Appear->SwitchCount >= 0; }, 200);
  ASSERT_EQ(Appear->SwitchCount, 100);  // scheduled in the step just run
  EXPECT_EQ(Appear->NextScene, 2);
  EXPECT_EQ(ScrollVX, 0);
  EXPECT_EQ(CountOf<TBCloud>(), 0);
  EXPECT_EQ(CountOf<TScore>(), 11);
  RunUnhurt(game, 35);
  SaveShot(game, "boss1-payout.png");
  RunUnhurt(game, 65);
  EXPECT_EQ(Stage, 2);
  RunUnhurt(game, 30);
  EXPECT_GE(Score, score + 11000);
}
