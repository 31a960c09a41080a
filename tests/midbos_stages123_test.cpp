// The mid-bosses of stages 1 to 3: the rain cloud and its rain, the volcano with its stones and
// fires, the creeping flower with its vines.
#include <set>

#include "support/MidBosFixture.h"

namespace {

using Stage1 = MidBosTest;
using Stage2 = MidBosTest;
using Stage3 = MidBosTest;

// A cloud walking the given way (the direction is drawn at creation).
TCloud* CloudWalking(int32_t dir, int32_t x, int32_t y) {
  for (;;) {
    auto* c = new TCloud(x, y);
    Moves->Add(c);
    if (c->BaseVX == dir) return c;
    c->Dead = true;
  }
}

// Steps until the first raindrop appears; answers the step it appeared in (0: none in `limit`).
int FirstDrop(MidBosTest& t, TMove* cloud, int limit) {
  for (int step = 1; step <= limit; ++step) {
    t.Tick();  // the cloud's own stepping keeps Tick2 turning, as the frame does
    Rador->Line = "----------";
    cloud->Move();
    if (MidBosTest::Count("TRain") > 0) return step;
  }
  return 0;
}

TEST_F(Stage1, CloudWalkingLeftRainsAfter31StepsAndOneWalkingRightAfter131) {
  auto* left = CloudWalking(-1, Jiki->X + 100, 30);
  EXPECT_EQ(left->RainCount, 100);
  EXPECT_EQ(left->Life, 110);
  EXPECT_EQ(FirstDrop(*this, left, 300), 31);
  left->Die();
  for (TMove* r : Live("TRain")) r->Die();
  Sweep();
  auto* right = CloudWalking(1, Jiki->X + 100, 30);
  EXPECT_EQ(right->RainCount, 0);
  EXPECT_EQ(FirstDrop(*this, right, 300), 131);
}

TEST_F(Stage1, CloudRainsOnCounts131To201OfEachCycleOnlyNearTheHeroAndSoundsAt120) {
  auto* cloud = CloudWalking(1, Jiki->X + 298, 30);
  cloud->Age = -1000000;  // young for the whole test: it never turns
  std::set<int> dropSteps;
  bool rainSound = false;
  for (int step = 1; step <= 201; ++step) {
    SeNext = nullptr;
    const int before = Count("TRain");
    cloud->X = Jiki->X + 298;  // keep it in reach although it creeps
    StepOne(cloud);
    if (Count("TRain") > before) dropSteps.insert(step);
    if (step == 120) rainSound = SeNext == SeRain;
  }
  // The count runs 1 ... 201 and the step that reaches 201 still rains before it starts over.
  EXPECT_EQ(dropSteps.size(), 71u);
  EXPECT_EQ(*dropSteps.begin(), 131);
  EXPECT_EQ(*dropSteps.rbegin(), 201);
  EXPECT_TRUE(rainSound);
  EXPECT_EQ(cloud->RainCount, 0);  // the cycle starts over after 200
  // Drops fall from within the cloud's hit box.
  for (TMove* r : Live("TRain")) {
    EXPECT_GE(r->X, cloud->X - cloud->HitW / 2 - 1);
    EXPECT_LT(r->X, cloud->X + cloud->HitW / 2 + 1);
    EXPECT_EQ(r->VY, 8);
  }
  // Out of reach the cycle runs on without rain.
  for (TMove* r : Live("TRain")) r->Die();
  Sweep();
  for (int step = 1; step <= 201; ++step) {
    cloud->X = Jiki->X + 300;
    StepOne(cloud);
  }
  EXPECT_EQ(Count("TRain"), 0);
  EXPECT_EQ(cloud->RainCount, 0);
}

TEST_F(Stage1, CloudCreepsEverySecondStepNearTheHeroAndAnOldOneTurnsBack) {
  auto* cloud = CloudWalking(1, Jiki->X + 200, 30);
  const int32_t x0 = cloud->X;
  for (int i = 0; i < 20; ++i) StepOne(cloud);
  EXPECT_EQ(cloud->X - x0, 11);  // its starting speed, then one pixel every second step
  EXPECT_TRUE(cloud->Mirror);  // faces its walk
  // Far away it stands.
  cloud->X = Jiki->X + 400;
  for (int i = 0; i < 20; ++i) StepOne(cloud);
  EXPECT_EQ(cloud->X, Jiki->X + 400);
  // Old and far with the hero behind it: it turns toward the hero.
  cloud->X = Jiki->X + 600;
  cloud->Age = 3600;
  StepOne(cloud);
  EXPECT_EQ(cloud->BaseVX, -1);
  StepOne(cloud);
  EXPECT_EQ(cloud->BaseVX, -1);  // already walking toward the hero: no second turn
}

TEST_F(Stage1, RaindropFallsAtEightThroughShotsAndEndsOnTheGround) {
  Ground(7);  // top at y 224
  auto* drop = Make<TRain>(Jiki->X + 100, 30);
  EXPECT_EQ(drop->Guard, GuardPass);
  TNTama* shot = ShotAt(*drop);
  const int32_t shotLife = shot->Life;
  StepOne(drop);
  EXPECT_EQ(drop->Y, 38);
  EXPECT_EQ(shot->Life, shotLife);  // passed untested
  int steps = 1;
  while (!drop->Dead && steps < 100) {
    StepOne(drop);
    steps += 1;
  }
  EXPECT_TRUE(drop->Dead);
  EXPECT_LT(drop->Y + drop->HitH / 2, 224);
  EXPECT_EQ(Count("TScore"), 0);
}

TEST_F(Stage2, VolcanoFallsInLandsAndThrowsStonesAtTheEndOfEach201Steps) {
  Ground(8);  // top at y 256
  auto* v = Make<TVolcano>(Jiki->X + 100, 999);
  EXPECT_EQ(v->Y, -200);
  EXPECT_EQ(v->VY, 4);
  EXPECT_FALSE(v->HitMap);
  int steps = 0;
  while (v->VY != 0 && steps < 500) {
    StepOne(v);
    steps += 1;
    if (v->Y <= 30) {
      EXPECT_FALSE(v->HitMap);
    }
  }
  ASSERT_EQ(v->VY, 0);
  EXPECT_FALSE(v->HitMap);
  EXPECT_LE(v->Y + v->HitH / 2, 256);
  EXPECT_GT(v->Y + v->HitH / 2 + 4, 256);
  // After landing the count runs 1 ... 201: glowing from 161, a stone on every count above 180
  // that falls on Tick4 0 (five or six, as the 201-step cycle drifts against the four steps).
  std::vector<int> stoneSteps;
  for (int step = 1; step <= 201; ++step) {
    const int tick4 = Tick4;
    const int before = Count("TVStone");
    StepOne(v);
    if (step == 160) {
      EXPECT_EQ(v->Pat, PatCB + 6);
    }
    if (step == 161) {
      EXPECT_EQ(v->Pat, PatCB + 7);
    }
    if (Count("TVStone") > before) {
      stoneSteps.push_back(step);
      EXPECT_EQ(tick4, 0);
    } else if (step > 180) {
      EXPECT_NE(tick4, 0) << "no stone at " << step;
    }
  }
  ASSERT_GE(stoneSteps.size(), 5u);
  ASSERT_LE(stoneSteps.size(), 6u);
  EXPECT_GE(stoneSteps.front(), 181);
  EXPECT_EQ(v->EruptCount, 0);
  StepOne(v);
  EXPECT_EQ(v->EruptCount, 1);
  EXPECT_EQ(v->Pat, PatCB + 6);
}

TEST_F(Stage2, VolcanoThatHasNotLandedNeverErupts) {
  // No ground anywhere: it falls through the wrapping map for ever.
  auto* v = Make<TVolcano>(Jiki->X + 100, 30);
  for (int i = 0; i < 1000; ++i) StepOne(v);
  EXPECT_EQ(v->VY, 4);
  EXPECT_EQ(v->EruptCount, 0);
  EXPECT_EQ(Count("TVStone"), 0);
}

TEST_F(Stage2, StonesNeverGetHorizontalSpeedZero) {
  Ground(8);
  auto* v = Make<TVolcano>(Jiki->X + 100, 30);
  while (v->VY != 0) StepOne(v);
  for (int i = 0; i < 201 * 60; ++i) StepOne(v);
  const auto stones = Live("TVStone");
  ASSERT_GE(stones.size(), 300u);
  ASSERT_LE(stones.size(), 360u);
  std::set<int> vxs;
  for (TMove* s : stones) {
    vxs.insert(s->VX);
    EXPECT_GE(s->VY, -34);
    EXPECT_LE(s->VY, -10);
    EXPECT_EQ(s->X, v->X);
    EXPECT_EQ(s->Y, v->Y);
  }
  EXPECT_EQ(vxs, (std::set<int>{-3, -2, -1, 1, 2, 3}));
}

TEST_F(Stage2, FallingStoneBouncesOffTheHeroAndOneRisingPassesThrough) {
  // Rising through the hero: nothing happens.
  auto* up = Make<TVStone>(Jiki->X, Jiki->Y, 0, -5);
  Tick2 = 1;
  up->Move();
  EXPECT_EQ(up->VY, -5);
  EXPECT_EQ(Jiki->Y, 200);
  EXPECT_EQ(Count("TScore"), 0);
  // Falling onto it: bounce, the hero pushed down, 100 points.
  auto* down = Make<TVStone>(Jiki->X, Jiki->Y - 3, 0, 3);
  Tick2 = 1;
  SeNext = nullptr;
  down->Move();
  EXPECT_EQ(down->VY, -3);
  EXPECT_EQ(Jiki->Y, 216);
  EXPECT_EQ(SeNext, SePote);
  ASSERT_EQ(Count("TScore"), 1);
  EXPECT_EQ(static_cast<TScore*>(Live("TScore")[0])->Hundreds, 1);
}

TEST_F(Stage2, StoneLandsAsAFireAndBouncesOffWalls) {
  Ground(8);  // top at y 256
  auto* stone = Make<TVStone>(Jiki->X + 100, 60, 2, 9);
  int steps = 0;
  while (!stone->Dead && steps < 100) {
    StepOne(stone);
    steps += 1;
  }
  ASSERT_TRUE(stone->Dead);
  const auto fires = Live("TFire");
  ASSERT_EQ(fires.size(), 1u);
  EXPECT_EQ(fires[0]->X, stone->X);
  EXPECT_EQ(fires[0]->Y, stone->Y - 10);
  // A wall turns it around.
  Sky();
  Ground(0, 32, 32);  // a solid column at x 1024 ... 1055, near the hero
  auto* flying = Make<TVStone>(1017, 100, 3, 1);
  flying->HitMap = true;
  Tick2 = 1;
  StepOne(flying);
  EXPECT_EQ(flying->VX, -3);
  // Far from the hero it is gone.
  auto* far = Make<TVStone>(Jiki->X + 501, 100, 1, 1);
  StepOne(far);
  EXPECT_TRUE(far->Dead);
}

TEST_F(Stage2, FireBurnsFiftyStepsFlickersAndSetsMonkeysBurning) {
  auto* fire = Make<TFire>(Jiki->X + 100, 300);
  EXPECT_EQ(fire->Guard, GuardPass);
  EXPECT_FALSE(fire->OutKill);
  std::set<bool> mirrors;
  for (int i = 0; i < 50; ++i) {
    StepOne(fire);
    mirrors.insert(fire->Mirror);
    EXPECT_EQ(fire->Pat, PatCB + 9);
  }
  EXPECT_FALSE(fire->Dead);
  EXPECT_EQ(mirrors.size(), 2u);
  StepOne(fire);
  EXPECT_TRUE(fire->Dead);
  EXPECT_EQ(Count("TScore"), 0);
  // A monkey that walks into a fire starts burning.
  auto* fire2 = Make<TFire>(Jiki->X + 200, 300);
  auto* monkey = Make<TMonkey>(fire2->X + 5, fire2->Y, 0, 0);
  StepOne(monkey);
  EXPECT_TRUE(monkey->Burning);
  EXPECT_EQ(monkey->ScoreValue, 300);
}

// A flower placed at the view's centre.
TFlower* FlowerAtCentre() {
  auto* f = new TFlower(ScrollX + 256, 100);
  Moves->Add(f);
  return f;
}

// The segments of a chain from its root to its tip.
std::vector<TSyoku*> Chain(TSyoku* root) {
  std::vector<TSyoku*> segments;
  for (TSyoku* s = root; s; s = s->Child) segments.push_back(s);
  return segments;
}

TEST_F(Stage3, FlowerGrowsVinesNearTheViewsCentreAndLosesThemBeyond300) {
  auto* f = FlowerAtCentre();
  EXPECT_EQ(f->Life, 70);
  StepOne(f);
  ASSERT_NE(f->Vine1, nullptr);
  ASSERT_NE(f->Vine2, nullptr);
  const auto v1 = Chain(f->Vine1), v2 = Chain(f->Vine2);
  EXPECT_EQ(v1.size(), 6u);
  EXPECT_EQ(v2.size(), 6u);
  EXPECT_EQ(Count("TSyoku"), 12);
  for (TSyoku* s : v1) {
    EXPECT_TRUE(s->ChainKill);
    EXPECT_EQ(s->AimY, s->Y - 200);
  }
  // The roots stay on the flower, 30 to the side it faces away from, 50 below.
  StepOne(f);
  EXPECT_FALSE(f->Mirror);
  EXPECT_EQ(f->Vine1->X, f->X + 30);
  EXPECT_EQ(f->Vine1->Y, f->Y + 50);
  // Beyond 300 from the view's centre both chains die.
  ScrollX = f->X - 256 + 301;
  StepOne(f);
  EXPECT_EQ(f->Vine1, nullptr);
  EXPECT_EQ(f->Vine2, nullptr);
  for (TSyoku* s : v1) EXPECT_TRUE(s->Dead);
  for (TSyoku* s : v2) EXPECT_TRUE(s->Dead);
  Sweep();
  // Between 290 and 300 nothing grows; nearer they grow again.
  ScrollX = f->X - 256 + 295;
  StepOne(f);
  EXPECT_EQ(f->Vine1, nullptr);
  ScrollX = f->X - 256 - 289;
  StepOne(f);
  EXPECT_NE(f->Vine1, nullptr);
  EXPECT_EQ(Count("TSyoku"), 12);
}

TEST_F(Stage3, FlowerVinesWaveOnTheirCycle) {
  auto* f = FlowerAtCentre();
  Jiki->X = f->X;  // no walking
  Jiki->Y = f->Y;
  // The root point of the step just run.
  const auto rx = [f] { return f->X + 30 * (f->Mirror ? -1 : 1); };
  const auto ry = [f] { return f->Y + 50; };
  // Cycle 1 ... 100 then 0: the targets change at 0, 5, 20 and 25.
  for (int i = 0; i < 101; ++i) StepOne(f);
  ASSERT_EQ(f->Cycle, 0);
  EXPECT_EQ(f->Vine1->AimX, rx() - 100);
  EXPECT_EQ(f->Vine1->AimY, ry());
  EXPECT_EQ(f->Vine1->SegmentAt(1234)->AimX, rx() - 100);
  EXPECT_EQ(f->Vine2->AimY, f->Vine2->SegmentAt(1234)->AimY);
  for (int i = 0; i < 5; ++i) StepOne(f);
  EXPECT_EQ(f->Vine2->AimX, rx() + 100);
  EXPECT_EQ(f->Vine2->AimY, ry());
  for (int i = 0; i < 15; ++i) StepOne(f);
  EXPECT_EQ(f->Vine1->AimX, rx() - 80);
  EXPECT_EQ(f->Vine1->AimY, ry() - 40);
  for (int i = 0; i < 5; ++i) StepOne(f);
  EXPECT_EQ(f->Vine2->AimX, rx() + 80);
  EXPECT_EQ(f->Vine2->AimY, ry() - 40);
}

TEST_F(Stage3, FlowerCreepsTowardTheHeroAndFollowsItsHeight) {
  auto* f = Make<TFlower>(Jiki->X + 200, 100);
  Jiki->Y = 300;
  StepOne(f);  // falls 4 with its starting speed, then stands
  EXPECT_EQ(f->Y, 104);
  for (int i = 1; i < 101; ++i) StepOne(f);
  ASSERT_EQ(f->Cycle, 0);
  EXPECT_EQ(f->VX, -1);  // the hero is to the left
  const int32_t x0 = f->X, y0 = f->Y;
  for (int i = 0; i < 80; ++i) StepOne(f);
  EXPECT_EQ(f->X, x0 - 80);
  EXPECT_EQ(f->Y, y0 + 40);  // one pixel every second step while below 80
  for (int i = 0; i < 20; ++i) StepOne(f);
  EXPECT_EQ(f->X, x0 - 81);  // the step that reached 81 still moved; then it rests
  EXPECT_EQ(f->VX, 0);
  // A hero farther than 290 at the start of a cycle leaves it standing.
  Jiki->X = f->X + 290;
  for (int i = 0; i < 101; ++i) StepOne(f);
  EXPECT_EQ(f->VX, 0);
}

TEST_F(Stage3, FlowerDeathBurstsItsVinesIntoSeedsAndGrowsNoNewOnes) {
  auto* f = FlowerAtCentre();
  StepOne(f);
  ASSERT_NE(f->Vine1, nullptr);
  f->Life = 0;
  StepOne(f);
  EXPECT_TRUE(f->Dead);
  EXPECT_EQ(f->Vine1, nullptr);
  EXPECT_EQ(f->Vine2, nullptr);
  EXPECT_EQ(Count("TSyoku"), 0);
  EXPECT_EQ(Count("TSeed"), 12);
  EXPECT_EQ(Count("TBigPon"), 1);
  // A flower without vines dies without seeds.
  auto* bare = Make<TFlower>(ScrollX + 256 + 2000, 100);
  bare->Life = 0;
  StepOne(bare);
  EXPECT_TRUE(bare->Dead);
  EXPECT_EQ(Count("TSeed"), 12);
}

TEST_F(Stage3, BossVariantGrowsVinesButDoesNotWalkAndNoVinesStopsThem) {
  auto* f = FlowerAtCentre();
  f->IsBoss = true;
  f->VX = 3;
  f->VY = 2;
  StepOne(f);
  EXPECT_NE(f->Vine1, nullptr);
  EXPECT_EQ(f->VX, 3);
  EXPECT_EQ(f->VY, 2);
  auto* g = FlowerAtCentre();
  g->NoVines = true;
  StepOne(g);
  EXPECT_EQ(g->Vine1, nullptr);
}

}  // namespace
