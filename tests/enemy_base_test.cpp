// The enemy base: hits by shots and the propeller, guards, hit sounds, scoring, leaving the
// screen, the map, facing, random aimed fire and StageTime, the bullet, the spark and the
// explosion.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SEnemy.h"
#include "game/player/SJiki.h"
#include "game/stage/SAppear.h"
#include "support/TestSupport.h"

namespace {

// An actor that runs a rule in its step (to act at a chosen place of the pass).
class Hook : public TMove {
 public:
  explicit Hook(void (*rule)()) : TMove(0, -500, 0, 0, -1, false, false), Rule(rule) {}
  void (*Rule)();
  void Move() override {
    TMove::Move();
    Rule();
  }
};

class EnemyBase : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Game.Started());
    for (int cx = 0; cx < 198; ++cx)
      for (int cy = 0; cy < 15; ++cy) Spr->SetCell(cx, cy, PatMap, false);
    ScrollX = 0;
    ScrollY = 0;
    Tick2 = Tick3 = Tick4 = 0;
    // The hero and its propeller stand aside, and the hero cannot be hurt.
    Jiki->X = 450;
    Jiki->Y = 40;
    Jiki->Invincible = 1000000;
    Prop->X = 450;
    Prop->Y = 20;
    Score = 0;
    SeNext = nullptr;
  }
  template <class T>
  T* Add(T* actor) {
    Moves->Add(actor);
    return actor;
  }
  TEnemy* Enemy(int32_t x = 200, int32_t y = 200) { return Add(new TEnemy(x, y, 0, 0, false)); }
  TNTama* Shot(const TMove& at) { return Add(new TNTama(at.X, at.Y, 0, 0)); }
  // The propeller thrown and spinning, over `at`.
  void PropAt(const TMove& at) {
    Prop->Held = false;
    Prop->SetSpin(true);
    Prop->ReturnCount = 0;
    Prop->Life = 5000;  // its own step would restore it
    Prop->X = at.X;
    Prop->Y = at.Y;
  }
  template <class T>
  int Count() const {
    int n = 0;
    for (const auto& a : Moves->Items)
      if (dynamic_cast<T*>(a) && !a->Dead) n += 1;
    return n;
  }
  template <class T>
  T* Last() const {
    for (auto it = Moves->Items.rbegin(); it != Moves->Items.rend(); ++it)
      if (auto* t = dynamic_cast<T*>(*it)) return t;
    return nullptr;
  }
  TestGame Game;
};

}  // namespace

TEST_F(EnemyBase, DefaultsOfTheBaseAndOfTheRandomFiringKind) {
  TEnemy* e = Enemy();
  EXPECT_EQ(e->ScoreValue, 100);
  EXPECT_EQ(e->Life, 1);
  EXPECT_EQ(e->Damage, 3);
  EXPECT_EQ(e->AnimPhase, 0);
  EXPECT_EQ(e->Pat, 0);
  EXPECT_TRUE(e->OutKill);
  EXPECT_TRUE(e->Touchable);
  EXPECT_TRUE(e->AutoTurn);
  EXPECT_FALSE(e->RandomShot);
  EXPECT_EQ(e->Guard, GuardNone);
  TZEnemy* z = Add(new TZEnemy(0, 0, 0, 0, true));
  EXPECT_TRUE(z->RandomShot);
  EXPECT_TRUE(z->OutKill);
  EXPECT_TRUE(z->HitMap);
}

TEST_F(EnemyBase, AShotKillsAndPaysHalfAtOnceBelowAHundred) {
  TEnemy* e = Enemy();
  TNTama* s = Shot(*e);
  e->Move();
  EXPECT_EQ(e->KilledBy, HitByShot);
  EXPECT_EQ(e->Life, 1 - 8);
  EXPECT_EQ(s->Life, 1 - 3);
  EXPECT_FALSE(e->Dead);  // it dies in its next step
  EXPECT_EQ(Count<TPon>(), 1);
  TPon* spark = Last<TPon>();
  EXPECT_EQ(spark->X, s->X);
  EXPECT_EQ(spark->Y, s->Y);
  s->Die();  // the shot is gone before the enemy's next step
  e->Move();
  EXPECT_TRUE(e->Dead);
  EXPECT_EQ(Score, 50);  // 50 is paid at once, the pop-up is out of view
  TScore* pop = Last<TScore>();
  ASSERT_NE(pop, nullptr);
  EXPECT_EQ(pop->Y, -100);
  EXPECT_EQ(SeNext, SeFpon1);
}

TEST_F(EnemyBase, ADeadEnemyLeavingTheScreenInTheSameStepPaysOnlyOnce) {
  TEnemy* e = Enemy();
  Shot(*e);
  e->Move();  // hit: Life -7
  e->X = 900;  // off the screen area, and a second shot on it
  Shot(*e);
  e->Move();  // dies of the first hit (50), is hit again, leaves the screen
  EXPECT_TRUE(e->Dead);
  EXPECT_EQ(Score, 50);
  EXPECT_EQ(Count<TScore>(), 1);
}

TEST_F(EnemyBase, PropellerKillsScoreTheChainAndTheChainGrows) {
  for (int kill = 1; kill <= 3; ++kill) {
    TEnemy* e = Enemy(200 + 50 * kill, 200);
    PropAt(*e);
    Tick2 = 0;
    e->Move();
    ASSERT_EQ(e->KilledBy, HitByProp);
    EXPECT_EQ(e->Life, 0);  // the propeller's Damage is 1
    EXPECT_EQ(Prop->Life, 5000 - 3);
    Prop->X = 450;
    e->Move();
    ASSERT_TRUE(e->Dead);
    TScore* pop = Last<TScore>();
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->Hundreds, kill);  // 100, 200, 300
    EXPECT_EQ(Prop->Chain, kill + 1);
  }
}

TEST_F(EnemyBase, ThePropellerBitesOnlyWhenThrownAndOnEverySecondStep) {
  struct Case {
    bool held, spinning;
    int32_t tick2;
    bool bites;
  } cases[] = {
      {false, true, 0, true},
      {false, true, 1, false},
      {true, true, 0, false},    // held: lifting the hero
      {false, false, 0, false},  // returning
      {true, false, 0, false},
  };
  for (const Case& c : cases) {
    TEnemy* e = Enemy();
    e->Life = 10;
    PropAt(*e);
    Prop->Held = c.held;
    Prop->Spinning = c.spinning;
    Tick2 = c.tick2;
    e->Move();
    EXPECT_EQ(e->Life, c.bites ? 9 : 10) << c.held << c.spinning << c.tick2;
    EXPECT_EQ(e->KilledBy, c.bites ? HitByProp : HitByNone);
    e->Die();
  }
}

TEST_F(EnemyBase, GuardOneLetsShotsThroughGuardTwoStopsThemWithoutDamage) {
  TEnemy* through = Enemy(150, 200);
  through->Guard = GuardPass;
  TNTama* s1 = Shot(*through);
  through->Move();
  EXPECT_EQ(s1->Life, 1);
  EXPECT_EQ(through->Life, 1);
  EXPECT_EQ(through->KilledBy, HitByNone);

  TEnemy* wall = Enemy(300, 200);
  wall->Guard = GuardStop;
  TNTama* s2 = Shot(*wall);
  wall->Move();
  EXPECT_EQ(s2->Life, 1 - 3);
  EXPECT_EQ(wall->Life, 1);
  EXPECT_EQ(wall->KilledBy, HitByShot);
  EXPECT_EQ(Count<TPon>(), 0);  // no spark without damage
  EXPECT_EQ(SeNext, nullptr);   // silent outside a boss fight
  s2->Move();
  EXPECT_TRUE(s2->Dead);  // the shot disappears at its own next step
}

TEST_F(EnemyBase, AShotWithNoLifeLeftStillHitsUntilItsOwnStep) {
  TEnemy* a = Enemy(200, 200);
  TEnemy* b = Enemy(204, 200);
  TNTama* s = Shot(*a);
  a->Move();
  ASSERT_LE(s->Life, 0);
  b->Move();
  EXPECT_EQ(b->KilledBy, HitByShot);
  EXPECT_EQ(b->Life, 1 - 8);
}

TEST_F(EnemyBase, HitSoundsByBossModeGuardAndHitter) {
  struct Case {
    bool boss;
    TGuard guard;
    int32_t life, tick4;
    bool byProp;
    TWavLoader** expected;  // nullptr: silent
  } cases[] = {
      {false, GuardNone, 20, 1, false, &SeFtaki},
      {false, GuardNone, 1, 1, false, nullptr},  // killed: no hit sound
      {true, GuardNone, 20, 1, false, &SeBossTaki},
      {true, GuardNone, 20, 1, true, nullptr},  // the propeller sounds only on Tick4 0 in a boss fight
      {true, GuardNone, 20, 0, true, &SeBossTaki},
      {true, GuardStop, 20, 1, false, &SeFtaki},
      {true, GuardStop, 20, 1, true, &SeFtaki},
      {false, GuardStop, 20, 1, false, nullptr},
  };
  ASSERT_NE(SeFtaki, nullptr);
  for (const Case& c : cases) {
    BossMode = c.boss;
    TEnemy* e = Enemy();
    e->Life = c.life;
    e->Guard = c.guard;
    Tick4 = c.tick4;
    Tick2 = 0;
    TNTama* s = nullptr;
    if (c.byProp)
      PropAt(*e);
    else
      s = Shot(*e);
    SeNext = nullptr;
    e->CheckShot();
    EXPECT_EQ(SeNext, c.expected ? *c.expected : nullptr)
        << c.boss << " guard " << c.guard << " life " << c.life << " prop " << c.byProp;
    e->Die();
    if (s) s->Die();
    Prop->X = 450;
  }
}

TEST_F(EnemyBase, LeavingTheScreenScoresNothingEvenAfterAnEarlierHit) {
  TEnemy* e = Enemy();
  e->Life = 20;
  TNTama* s = Shot(*e);
  e->Move();
  EXPECT_EQ(e->KilledBy, HitByShot);
  s->Die();
  e->X = ScrollX + 601;
  e->Move();
  EXPECT_TRUE(e->Dead);
  EXPECT_EQ(Count<TScore>(), 0);
  EXPECT_EQ(Score, 0);
}

TEST_F(EnemyBase, TheScreenAreaBoundsAreInclusive) {
  struct Case {
    int32_t sx, sy;
    bool dies;
  } cases[] = {{-80, 0, false}, {-81, 0, true}, {600, 0, false}, {601, 0, true},
               {0, -50, false}, {0, -51, true}, {0, 420, false}, {0, 421, true}};
  for (const Case& c : cases) {
    TEnemy* e = Enemy(ScrollX + c.sx, c.sy);
    e->Move();
    EXPECT_EQ(e->Dead, c.dies) << c.sx << "," << c.sy;
    TEnemy* kept = Enemy(ScrollX + c.sx, c.sy);
    kept->OutKill = false;
    kept->Move();
    EXPECT_FALSE(kept->Dead);
  }
}

TEST_F(EnemyBase, SceneChangeRaisesTheValueForTheRestOfThePass) {
  Appear = nullptr;  // the hook schedules through its own scene
  TAppear* scene = Add(new TAppear());
  Appear = scene;
  TEnemy* before = Enemy(100, 200);
  before->OutKill = false;
  static TAppear* scheduler = nullptr;
  scheduler = scene;
  Add(new Hook([] { scheduler->ScheduleScene(2); }));
  TEnemy* after = Enemy(300, 200);
  after->OutKill = false;
  TEnemy* later = Enemy(350, 200);
  later->OutKill = false;
  Moves->Step();
  EXPECT_EQ(before->ScoreValue, 100);
  EXPECT_EQ(after->ScoreValue, 2000);
  EXPECT_EQ(later->ScoreValue, 2000);
  EXPECT_FALSE(SceneChange);  // cleared at the end of the pass
  // Raised enemies: a shot pays 1000; the propeller 2000 x chain, of which a pop-up pays 1000.
  Shot(*after);
  after->Move();
  after->Move();
  EXPECT_EQ(Last<TScore>()->Hundreds, 10);
  PropAt(*later);
  Prop->Chain = 2;
  Tick2 = 0;
  later->Move();
  Prop->X = 450;
  later->Move();
  EXPECT_TRUE(later->Dead);
  EXPECT_EQ(Last<TScore>()->Hundreds, 10);
  EXPECT_EQ(Prop->Chain, 3);
  scene->SwitchCount = -1;
}

TEST_F(EnemyBase, TouchingCostsALifeOnlyWhenTouchable) {
  Jiki->Invincible = 0;
  Rest = 2;
  TEnemy* e = Enemy(Jiki->X, Jiki->Y);
  e->OutKill = false;
  e->Touchable = false;
  e->CheckJiki();
  EXPECT_EQ(Jiki->DieCount, 0);
  e->Touchable = true;
  e->CheckJiki();
  EXPECT_EQ(Jiki->DieCount, 1);
  EXPECT_EQ(Rest, 1);
}

TEST_F(EnemyBase, StuckInTheMapItIsLiftedOrDiesAtTheTop) {
  for (int cx = 5; cx <= 7; ++cx)
    for (int cy = 0; cy <= 7; ++cy) Spr->SetCell(cx, cy, PatMap + 5, false);
  TEnemy* e = Add(new TEnemy(200, 200, 0, 4, true));
  e->Move();
  EXPECT_TRUE(e->Stuck);
  EXPECT_EQ(e->Y, 190);
  EXPECT_FALSE(e->Dead);
  TEnemy* top = Add(new TEnemy(200, 9, 0, 4, true));
  top->Move();
  EXPECT_TRUE(top->Stuck);
  EXPECT_TRUE(top->Dead);
  EXPECT_EQ(Count<TScore>(), 0);
}

TEST_F(EnemyBase, FacesItsHorizontalSpeedUnlessAutoTurnIsOff) {
  TEnemy* e = Enemy();
  e->VX = 2;
  e->Move();
  EXPECT_TRUE(e->Mirror);
  e->VX = 0;
  e->Move();
  EXPECT_TRUE(e->Mirror);  // no speed keeps the facing
  e->VX = -2;
  e->Move();
  EXPECT_FALSE(e->Mirror);
  e->AutoTurn = false;
  e->VX = 2;
  e->Move();
  EXPECT_FALSE(e->Mirror);
}

TEST_F(EnemyBase, StageTimeCountsTheStepsOfAStageOnly) {
  StageTime = 0;
  Game.Steps(10);
  EXPECT_EQ(StageTime, 0);  // the title does not count
  Stage = 1;
  Game.Steps(10);
  EXPECT_EQ(StageTime, 10);
  Paused = true;
  Game.Steps(5);
  EXPECT_EQ(StageTime, 10);  // nor does a paused game
  Paused = false;
  Stage = 0;
}

TEST_F(EnemyBase, RandomAimedFireWaitsForStageTimeAbove3600) {
  TZEnemy* z = Add(new TZEnemy(200, 200, 0, 0, false));
  TEnemy* quiet = Enemy(250, 200);
  StageTime = 3600;
  for (int i = 0; i < 300; ++i) z->Move();
  EXPECT_EQ(Count<TETama>(), 0);
  // About 31 minutes into a stage nearly every step fires; a minute in, about one in eighteen.
  StageTime = 110000;
  for (int i = 0; i < 100; ++i) z->Move();
  const int many = Count<TETama>();
  EXPECT_GT(many, 60);
  for (int i = 0; i < 100; ++i) quiet->Move();
  EXPECT_EQ(Count<TETama>(), many);  // without RandomShot nothing fires
  StageTime = 3601;
  for (int i = 0; i < 1000; ++i) z->Move();
  const int slow = Count<TETama>() - many;
  EXPECT_GT(slow, 20);
  EXPECT_LT(slow, 100);
  // The bullets are aimed: the hero is up and to the right.
  TETama* b = Last<TETama>();
  EXPECT_GT(b->VX, 0);
  EXPECT_LT(b->VY, 0);
  StageTime = 0;
}

TEST_F(EnemyBase, AnAimedBulletFliesAtTheHeroAtAboutSeven) {
  struct Case {
    int32_t hx, hy;
  } cases[] = {{400, 200}, {0, 200}, {200, 0}, {300, 300}, {201, 450}};
  for (const Case& c : cases) {
    Jiki->X = c.hx;
    Jiki->Y = c.hy;
    TETama* b = Add(new TETama(200, 200, 0, 0, 0, 0));
    const int32_t dx = c.hx - 200, dy = c.hy - 200;
    EXPECT_GE(std::abs(b->VX) + std::abs(b->VY), 5) << c.hx << "," << c.hy;
    EXPECT_LE(std::abs(b->VX) + std::abs(b->VY), 7);
    if (std::abs(dx) > 20) {
      EXPECT_EQ(b->VX > 0, dx > 0);
    }
    if (std::abs(dy) > 20) {
      EXPECT_EQ(b->VY > 0, dy > 0);
    }
    EXPECT_EQ(b->Guard, GuardPass);
    EXPECT_EQ(b->AnimPhase, -1);
    EXPECT_EQ(b->Pat, PatE);
    EXPECT_TRUE(b->HitMap);
  }
}

TEST_F(EnemyBase, AnAimedBulletOnItsOwnAimPointFallsStraightDown) {
  // Draw the two offsets ahead, then put the hero where they aim at the bullet itself.
  const uint32_t seed = RandSeed;
  const int32_t r1 = Random(20), r2 = Random(20);
  RandSeed = seed;
  Jiki->X = 200 - r1 + 10;
  Jiki->Y = 200 - r2 + 10;
  TETama* b = Add(new TETama(200, 200, 0, 0, 0, 0));
  EXPECT_EQ(b->VX, 0);
  EXPECT_EQ(b->VY, 7);
}

TEST_F(EnemyBase, BulletAcceleratesEveryFourthStepAndDiesAtAWall) {
  TETama* b = Add(new TETama(200, 100, 1, -5, 0, 1));
  std::vector<int32_t> vy;
  for (int i = 0; i < 8; ++i) {
    b->Move();
    vy.push_back(b->VY);
    Tick4 = (Tick4 + 1) % 4;
  }
  EXPECT_EQ(vy, (std::vector<int32_t>{-4, -4, -4, -4, -3, -3, -3, -3}));
  EXPECT_EQ(b->VX, 1);
  // Into a wall.
  Spr->SetCell(9, 3, PatMap + 5, false);
  TETama* w = Add(new TETama(280, 112, 8, 0, 0, 0));
  w->Move();
  w->Move();
  EXPECT_TRUE(w->HitX);
  EXPECT_TRUE(w->Dead);
  // Shots pass through bullets.
  TNTama* s = Shot(*b);
  b->Move();
  EXPECT_EQ(s->Life, 1);
}

TEST_F(EnemyBase, ASparkShowsThreeFramesOfFiveSteps) {
  TPon* p = Add(new TPon(100, 100));
  std::vector<int32_t> pats{p->Pat};
  for (int i = 0; i < 15 && !p->Dead; ++i) {
    p->Move();
    if (!p->Dead) pats.push_back(p->Pat);
  }
  EXPECT_TRUE(p->Dead);
  ASSERT_EQ(pats.size(), 15u);
  for (size_t i = 0; i < pats.size(); ++i) EXPECT_EQ(pats[i], PatJ + 5 + static_cast<int32_t>(i) / 5) << i;
  // Started at SparkAge 5 (the ending's short spark) it lives ten steps.
  TPon* s = Add(new TPon(100, 100));
  s->SparkAge = 5;
  int steps = 0;
  while (!s->Dead) {
    s->Move();
    steps += 1;
  }
  EXPECT_EQ(steps, 10);
}

TEST_F(EnemyBase, AnExplosionMakesSeventeenSparksAndFiveBangsInFiftySteps) {
  TBigPon* b = Add(new TBigPon(200, 200));
  EXPECT_EQ(b->Pat, -1);
  int bangs = 0, steps = 0;
  Rest = 0;
  while (!b->Dead) {
    SeNext = nullptr;
    b->Move();
    if (SeNext == SeBom2) bangs += 1;
    steps += 1;
  }
  EXPECT_EQ(steps, 50);
  EXPECT_EQ(bangs, 5);
  EXPECT_EQ(Count<TPon>(), 17);
  for (const auto& a : Moves->Items)
    if (auto* p = dynamic_cast<TPon*>(a)) {
      EXPECT_GE(p->X, 160);
      EXPECT_LE(p->X, 239);
      EXPECT_GE(p->Y, 160);
      EXPECT_LE(p->Y, 239);
    }
  // Silent once the game is over.
  Rest = -1;
  TBigPon* quiet = Add(new TBigPon(200, 200));
  SeNext = nullptr;
  while (!quiet->Dead) quiet->Move();
  EXPECT_EQ(SeNext, nullptr);
}

TEST_F(EnemyBase, APropellerKillInTheFullActorListFreesTheTargetAndScores) {
  // The real pass: the thrown propeller homes on the one enemy and destroys it.
  Stage = 1;
  TEnemy* e = Enemy(300, 200);
  e->OutKill = false;
  Jiki->X = 250;
  Jiki->Y = 200;
  Prop->X = 260;
  Prop->Y = 200;
  Prop->Held = false;
  Prop->ReturnCount = 0;
  Prop->SetSpin(true);
  Prop->FindTarget();
  ASSERT_EQ(Prop->Target, e);
  int steps = 0;
  while (Moves->IndexOf(e) >= 0 && steps < 40) {
    Moves->Step();
    Tick2 = (Tick2 + 1) % 2;
    steps += 1;
  }
  EXPECT_LT(steps, 40);
  EXPECT_EQ(Prop->Target, nullptr);
  EXPECT_EQ(Last<TScore>()->Hundreds, 1);
  Stage = 0;
}
