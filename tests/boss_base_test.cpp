// The boss base: the entry, the threshold and course of the dying sequence, staying in view,
// and the payout, with and without lives left.
#include <cmath>

#include "game/actors/SScore.h"
#include "game/enemies/SEnemy.h"
#include "support/BossFixture.h"

namespace {

using BossBase = BossTest;

// A boss that can be hurt, standing still.
TBoss* PlainBoss(int32_t x = 300, int32_t y = 200) {
  auto* boss = new TBoss(x, y, 0, 0, false);
  Moves->Add(boss);
  return boss;
}

}  // namespace

TEST_F(BossBase, EntryFliesInBehindTheHeroAndTakesTheView) {
  Jiki->X = 1000;
  Jiki->Invincible = 0;
  ScrollFollow = true;
  auto* carrier = Add(new TBoss1());
  EXPECT_EQ(carrier->X, 700);
  EXPECT_EQ(carrier->Y, 100);
  EXPECT_EQ(carrier->VX, 8);
  EXPECT_EQ(carrier->VY, 0);
  EXPECT_FALSE(carrier->HitMap);
  EXPECT_EQ(carrier->Pat, PatB);
  EXPECT_EQ(carrier->AnimPhase, -1);
  EXPECT_EQ(carrier->Life, 400);
  EXPECT_FALSE(carrier->OutKill);
  EXPECT_FALSE(carrier->Dying);
  EXPECT_EQ(Jiki->Invincible, 100);
  EXPECT_FALSE(ScrollFollow);
  EXPECT_EQ(SeNext, SeBossCome);
}

TEST_F(BossBase, ExactlyAHundredKeepsFightingAndNinetyNineStartsDyingInTheSameStep) {
  struct Case {
    int32_t life;
    bool dying;
  };
  for (const Case c : {Case{108, false}, Case{107, true}, Case{400, false}}) {
    SCOPED_TRACE(c.life);
    TBoss* boss = PlainBoss();
    boss->Life = c.life;
    ScrollFollow = false;
    Jiki->Invincible = 0;
    Add(new TNTama(boss->X, boss->Y, 0, 0));  // takes 8 in the boss's next step
    boss->Move();
    EXPECT_EQ(boss->Life, c.life - 8);
    EXPECT_EQ(boss->Dying, c.dying);
    EXPECT_EQ(boss->Guard, c.dying ? GuardStop : GuardNone);
    EXPECT_EQ(ScrollFollow, c.dying);
    EXPECT_EQ(Jiki->Invincible, c.dying ? 200 : 0);
    // Die adds score pop-ups to the list: go through a copy of it.
    std::vector<TMove*> all;
    for (const auto& a : Moves->Items) all.push_back(a);
    for (TMove* a : all)
      if (a != Jiki && a != Prop) a->Die();
    Passes(1);
  }
}

TEST_F(BossBase, TheDyingBossDriftsTowardTheHeroInSparksAndDiesAHundredStepsAfterItStarted) {
  Jiki->X = 100;
  TBoss* boss = PlainBoss(300);
  boss->Life = 99;
  boss->Move();  // the dying sequence starts
  ASSERT_TRUE(boss->Dying);
  EXPECT_EQ(boss->Life, 99);
  int sparks = Count<TPon>();
  boss->Move();
  EXPECT_EQ(boss->VX, -3);  // the hero is to its left
  EXPECT_EQ(boss->Life, 98);
  EXPECT_EQ(Count<TPon>(), sparks + 1);
  const TPon* spark = All<TPon>().back();
  EXPECT_LE(std::abs(spark->X - boss->X), 50 + 3);
  EXPECT_LE(std::abs(spark->Y - boss->Y), 25);
  Jiki->X = 2000;
  boss->Move();
  EXPECT_EQ(boss->VX, 3);
  // Shots stop at it but do no damage while it dies.
  Add(new TNTama(boss->X, boss->Y, 0, 0));
  boss->Move();
  EXPECT_EQ(boss->Life, 96);
  // It started in step 1 and lost a Life in steps 2 ... 100; step 101 finds 0 and ends it.
  int step = 4;
  while (!boss->Dead && step < 200) {
    step += 1;
    boss->Move();
  }
  EXPECT_EQ(step, 101);
}

TEST_F(BossBase, StayInViewTurnsAtTheViewsEdges) {
  struct Case {
    int32_t x, scrollVX, vx;
  };
  ScrollX = 1000;
  for (const Case c : {Case{999, 0, 2}, Case{999, 1, 3}, Case{1000, 1, -7}, Case{1500, 1, -7},
                       Case{1501, 1, -1}, Case{1501, 0, -2}}) {
    SCOPED_TRACE(c.x);
    TBoss* boss = PlainBoss(c.x);
    boss->VX = -7;
    ScrollVX = c.scrollVX;
    boss->StayInView();
    EXPECT_EQ(boss->VX, c.vx);
    boss->Die();
  }
}

TEST_F(BossBase, PayoutSchedulesTheNextStageAndSendsElevenPopUpsInARing) {
  ScrollVX = 1;
  TBoss* boss = PlainBoss(400, 180);
  boss->PayOut(2);
  EXPECT_EQ(ScrollVX, 0);
  EXPECT_EQ(SeNext, SeBom0);
  EXPECT_EQ(Scene->NextScene, 2);
  EXPECT_EQ(Scene->SwitchCount, 100);
  EXPECT_TRUE(SceneChange);
  const std::vector<TScore*> pops = All<TScore>();
  ASSERT_EQ(pops.size(), 11u);
  for (size_t i = 0; i < pops.size(); ++i) {
    const long double a = (i + 1) * 0.6283184L;
    EXPECT_EQ(pops[i]->Hundreds, 10);
    EXPECT_EQ(pops[i]->X, 400);
    EXPECT_EQ(pops[i]->VX, static_cast<int32_t>(5 * cosl(a)));
    EXPECT_EQ(pops[i]->VY, static_cast<int32_t>(5 * sinl(a)));
  }
  EXPECT_EQ(pops[0]->VX, 4);
  EXPECT_EQ(pops[0]->VY, 2);
  EXPECT_EQ(pops[10]->VX, pops[0]->VX);
  EXPECT_EQ(pops[10]->VY, pops[0]->VY);
  EXPECT_EQ(pops[4]->VX, -4);  // half way round, 5 cos(3.141592) falls just short of -5
  // They fly out while they rise and then pay 11000 in all.
  Scene->SwitchCount = -1;  // no stage switch in this test
  Passes(30);
  EXPECT_EQ(pops[4]->X, 400 - 4 * 30);
  EXPECT_EQ(pops[2]->Y, 180 + pops[2]->VY * 30);
  Passes(200);
  EXPECT_EQ(Score, 11000);
}

TEST_F(BossBase, ABossBeatenAfterTheLastLifePaysNothingAndSchedulesNothing) {
  for (const bool thundercloud : {true, false}) {
    SCOPED_TRACE(thundercloud);
    Rest = -1;
    ScrollVX = 1;
    SeNext = nullptr;
    TBoss* boss = thundercloud ? static_cast<TBoss*>(Add(new TBCloud(400)))
                               : static_cast<TBoss*>(Add(new TBVolcano(400)));
    boss->Life = 0;
    boss->Move();
    EXPECT_TRUE(boss->Dead);
    EXPECT_EQ(ScrollVX, 0);
    EXPECT_EQ(Count<TScore>(), 0);
    EXPECT_EQ(Scene->SwitchCount, -1);
    EXPECT_FALSE(SceneChange);
    EXPECT_NE(SeNext, SeBom0);
    Rest = 3;  // without lives the hero's step would switch to the game over, freeing Scene
    Passes(1);
  }
}

TEST_F(BossBase, BeatenWithLivesLeftEachBossNamesItsNextStage) {
  struct Case {
    bool thundercloud;
    int32_t next;
  };
  for (const Case c : {Case{true, 2}, Case{false, 3}}) {
    SCOPED_TRACE(c.next);
    TBoss* boss = c.thundercloud ? static_cast<TBoss*>(Add(new TBCloud(400)))
                                 : static_cast<TBoss*>(Add(new TBVolcano(400)));
    boss->Life = 0;
    Passes(1);
    EXPECT_EQ(Scene->NextScene, c.next);
    EXPECT_EQ(Count<TScore>(), 11);
    EXPECT_EQ(Score, 0);  // its own ScoreValue of 0 pays nothing
    for (TScore* pop : All<TScore>()) pop->Die();
    Passes(1);
  }
}
