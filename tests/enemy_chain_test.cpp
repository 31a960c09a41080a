// Tentacle chains: making, walking, aiming, reversing, marking, bursting and killing a chain,
// and the segment step with its follow and bend.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/base/SinCos.h"
#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SEnemy.h"
#include "game/enemies/SMidBos.h"
#include "game/enemies/SSyoku.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "support/TestSupport.h"

namespace {

class Chain : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Game.Started());
    for (int cx = 0; cx < 198; ++cx)
      for (int cy = 0; cy < 15; ++cy) Spr->SetCell(cx, cy, PatMap, false);
    ScrollX = 0;
    Tick2 = Tick3 = Tick4 = 0;
    Jiki->X = 450;
    Jiki->Y = 40;
    Jiki->Invincible = 1000000;
    Prop->X = 450;
    Prop->Y = 20;
  }
  // The segments from the root to the tip.
  static std::vector<TSyoku*> Segments(TSyoku* root) {
    std::vector<TSyoku*> list;
    for (TSyoku* s = root; s; s = s->Child) list.push_back(s);
    return list;
  }
  // One step of every segment in list order (tip first, as the actor list steps them).
  static void StepChain(const std::vector<TSyoku*>& rootFirst) {
    for (auto it = rootFirst.rbegin(); it != rootFirst.rend(); ++it) (*it)->Move();
    Tick2 = (Tick2 + 1) % 2;
    Tick3 = (Tick3 + 1) % 3;
    Tick4 = (Tick4 + 1) % 4;
  }
  template <class T>
  int Count() const {
    int n = 0;
    for (const auto& a : Moves->Items)
      if (dynamic_cast<T*>(a) && !a->Dead) n += 1;
    return n;
  }
  TestGame Game;
};

}  // namespace

TEST_F(Chain, CreateChainMakesTheSegmentsTipFirstAtOnePoint) {
  const int32_t before = Moves->Count();
  TSyoku* root = CreateChain(200, 100, 6, true);
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Moves->Count(), before + 6);
  EXPECT_EQ(Moves->Items.back(), root);  // the root comes last
  const std::vector<TSyoku*> segs = Segments(root);
  ASSERT_EQ(segs.size(), 6u);
  EXPECT_EQ(ActorAt(static_cast<size_t>(before)), segs.back());  // the tip first
  EXPECT_EQ(root->Parent, nullptr);
  for (size_t i = 0; i < segs.size(); ++i) {
    const TSyoku* s = segs[i];
    EXPECT_EQ(s->X, 200);
    EXPECT_EQ(s->Y, 100);
    EXPECT_EQ(s->Life, 150);
    EXPECT_EQ(s->Guard, GuardPass);
    EXPECT_TRUE(s->ChainKill);
    EXPECT_FALSE(s->OutKill);
    EXPECT_EQ(s->Len, 16);
    EXPECT_EQ(s->Angle, 0);
    EXPECT_EQ(s->Pat, PatB + 1);
    EXPECT_EQ(s->AnimPhase, -1);
    if (i > 0) {
      EXPECT_EQ(s->Parent, segs[i - 1]);
    }
  }
  EXPECT_EQ(CreateChain(0, 0, 0, true), nullptr);
  EXPECT_EQ(CreateChain(0, 0, -3, true), nullptr);
  EXPECT_EQ(Moves->Count(), before + 6);
}

TEST_F(Chain, ASingleSegmentMadeDirectlyIsAGuardedRoot) {
  TSyoku* s = new TSyoku(50, 60, nullptr);
  Moves->Add(s);
  EXPECT_EQ(s->Guard, GuardStop);
  EXPECT_EQ(s->Life, 10000);
  EXPECT_EQ(s->AimX, 50);
  EXPECT_EQ(s->AimY, 60);
  TSyoku* parent = new TSyoku(0, 0, s);
  Moves->Add(parent);
  EXPECT_EQ(s->Parent, parent);
  EXPECT_EQ(parent->Child, s);
}

TEST_F(Chain, AFreshChainFansOutSixteenApartToTheRight) {
  TSyoku* root = CreateChain(200, 100, 5, true);
  const std::vector<TSyoku*> segs = Segments(root);
  // Aim everything straight right of the root, where the unfolded chain reaches: no bending.
  root->SetTarget(200 + 16 * 5, 100, 100);
  for (int step = 0; step < 5; ++step) StepChain(segs);
  for (size_t i = 0; i < segs.size(); ++i) {
    EXPECT_EQ(segs[i]->X, 200 + 16 * static_cast<int32_t>(i)) << i;
    EXPECT_EQ(segs[i]->Y, 100);
  }
  // Each segment follows its parent's position of the previous step: the chain unfolds one
  // link per step.
  TSyoku* root2 = CreateChain(100, 300, 4, false);
  const std::vector<TSyoku*> segs2 = Segments(root2);
  root2->SetTarget(100 + 64, 300, 100);
  StepChain(segs2);
  EXPECT_EQ(segs2[1]->X, 116);
  EXPECT_EQ(segs2[2]->X, 116);  // followed its parent's old position (100) + 16
  EXPECT_EQ(segs2[3]->X, 116);
  StepChain(segs2);
  EXPECT_EQ(segs2[2]->X, 132);
  EXPECT_EQ(segs2[3]->X, 132);
}

TEST_F(Chain, BendTurnsTowardTheAimOnlyWhenNearer) {
  struct Case {
    int32_t aimX, aimY;
    long double expectedAngle;
  } cases[] = {
      {116, 100, 0},      // exactly at its aim point: no turn
      {200, 100, 0},      // straight ahead: both turns are farther
      {116, 200, 0.1L},   // below: clockwise (positive)
      {116, 0, -0.1L},    // above: counter-clockwise
      {84, 100, 0.1L},    // straight behind: equal both ways and nearer: positive wins
  };
  for (const Case& c : cases) {
    TSyoku* root = CreateChain(100, 100, 2, false);
    TSyoku* seg = root->Child;
    seg->AimX = c.aimX;
    seg->AimY = c.aimY;
    seg->Move();
    EXPECT_EQ(seg->X, 116);
    EXPECT_EQ(seg->Y, 100);
    EXPECT_EQ(seg->Angle, c.expectedAngle) << c.aimX << "," << c.aimY;
    root->Die();
  }
}

TEST_F(Chain, FollowTruncatesTheUnroundedPositionTowardZero) {
  TSyoku* root = CreateChain(-100, -100, 2, false);
  TSyoku* seg = root->Child;
  seg->Angle = 2.5L;  // left and down: cos < 0, sin > 0
  seg->Move();
  EXPECT_EQ(seg->X, -112);  // -112.8...
  EXPECT_EQ(seg->Y, -90);   // -90.4...
}

TEST_F(Chain, SegmentAtWalksAndStopsAtTheEnds) {
  TSyoku* root = CreateChain(0, 0, 6, false);
  const std::vector<TSyoku*> segs = Segments(root);
  EXPECT_EQ(root->SegmentAt(1234), segs[5]);
  EXPECT_EQ(root->SegmentAt(0), root);
  EXPECT_EQ(root->SegmentAt(2), segs[2]);
  EXPECT_EQ(root->SegmentAt(-5), root);
  EXPECT_EQ(segs[5]->SegmentAt(-2), segs[3]);
  TSyoku* root2 = CreateChain(0, 0, 2, false);
  EXPECT_EQ(root2->SegmentAt(1)->SegmentAt(-3), root2);
}

TEST_F(Chain, SetTargetAimsDepthSegmentsTowardTipOrRoot) {
  TSyoku* root = CreateChain(0, 0, 8, false);
  const std::vector<TSyoku*> segs = Segments(root);
  root->SetTarget(10, 20, 5);
  for (size_t i = 0; i < segs.size(); ++i) {
    const bool aimed = i <= 5;
    EXPECT_EQ(segs[i]->AimX, aimed ? 10 : 0) << i;
    EXPECT_EQ(segs[i]->AimY, aimed ? 20 : 0) << i;
  }
  root->SegmentAt(4)->SetTarget(-1, -2, 100);  // from the fifth on
  for (size_t i = 4; i < segs.size(); ++i) EXPECT_EQ(segs[i]->AimX, -1);
  EXPECT_EQ(segs[3]->AimX, 10);
  segs[7]->SetTarget(7, 7, -2);  // toward the root
  EXPECT_EQ(segs[7]->AimX, 7);
  EXPECT_EQ(segs[6]->AimX, 7);
  EXPECT_EQ(segs[5]->AimX, 7);
  EXPECT_EQ(segs[4]->AimX, -1);
}

TEST_F(Chain, SetTouchableGoesTowardTheTipOnly) {
  TSyoku* root = CreateChain(0, 0, 5, false);
  const std::vector<TSyoku*> segs = Segments(root);
  root->SetTouchable(false);
  for (TSyoku* s : segs) EXPECT_FALSE(s->Touchable);
  segs[2]->SetTouchable(true);
  EXPECT_FALSE(segs[1]->Touchable);
  EXPECT_TRUE(segs[2]->Touchable);
  EXPECT_TRUE(segs[4]->Touchable);
}

TEST_F(Chain, ReverseMakesTheOldTipTheRoot) {
  TSyoku* root = CreateChain(0, 0, 4, false);
  const std::vector<TSyoku*> segs = Segments(root);
  for (size_t i = 0; i < segs.size(); ++i) segs[i]->Angle = 0.25L * static_cast<long double>(i + 1);
  root->Reverse();
  const std::vector<TSyoku*> rev = Segments(segs[3]);
  ASSERT_EQ(rev.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rev[i], segs[3 - i]);
  EXPECT_EQ(segs[3]->Parent, nullptr);
  EXPECT_EQ(segs[0]->Child, nullptr);
  for (size_t i = 0; i < segs.size(); ++i)
    EXPECT_EQ(segs[i]->Angle, -0.25L * static_cast<long double>(i + 1));
}

TEST_F(Chain, MarkOnTheTipCountsDownTwentyStepsApartTowardTheRoot) {
  TSyoku* root = CreateChain(200, 200, 8, false);
  std::vector<TSyoku*> segs = Segments(root);
  // The owner makes the tip vulnerable and marks it in the same step (as the walking volcano
  // does when the tip is shot low): from then on it cannot be hurt.
  segs.back()->Guard = GuardNone;
  segs.back()->Mark(30);
  for (size_t i = 0; i < segs.size(); ++i) {
    EXPECT_TRUE(segs[i]->Marked);
    EXPECT_EQ(segs[i]->Guard, GuardStop);
    EXPECT_EQ(segs[i]->Life, 30 + 20 * static_cast<int32_t>(7 - i)) << i;  // root 170, tip 30
  }
  TNTama* shot = new TNTama(segs.back()->X, segs.back()->Y, 0, 0);
  Moves->Add(shot);
  // Step the whole chain (in list order) until it is gone; note when each segment dies.
  std::vector<int> diedAt(segs.size(), -1);
  int sparks = 0;
  for (int step = 1; step <= 200; ++step) {
    SeNext = nullptr;
    for (auto it = segs.rbegin(); it != segs.rend(); ++it)
      if (!(*it)->Dead) (*it)->Move();
    if (SeNext == SeBom2) sparks += 1;
    if (step == 1) {
      EXPECT_EQ(segs.back()->Life, 29);
      EXPECT_LT(shot->Life, 1);  // stopped by the guarded segments, which took no damage
      shot->Die();
    }
    for (size_t i = 0; i < segs.size(); ++i)
      if (segs[i]->Dead && diedAt[i] < 0) diedAt[i] = step;
    Tick2 = (Tick2 + 1) % 2;
    Tick4 = (Tick4 + 1) % 4;
  }
  for (size_t i = 0; i < segs.size(); ++i)
    EXPECT_EQ(diedAt[i], 31 + 20 * static_cast<int>(7 - i)) << i;  // Life 0 after n steps, dead in the next
  EXPECT_GT(sparks, 30);
}

TEST_F(Chain, MarkInTheMiddleSpreadsBothWays) {
  TSyoku* root = CreateChain(0, 0, 5, false);
  const std::vector<TSyoku*> segs = Segments(root);
  segs[2]->Mark(10);
  EXPECT_EQ(segs[0]->Life, 50);
  EXPECT_EQ(segs[1]->Life, 30);
  EXPECT_EQ(segs[2]->Life, 10);
  EXPECT_EQ(segs[3]->Life, 30);
  EXPECT_EQ(segs[4]->Life, 50);
}

TEST_F(Chain, BurstLeavesOneSeedPerSegmentAndUnlinksEverything) {
  TSyoku* root = CreateChain(200, 200, 6, true);
  const std::vector<TSyoku*> segs = Segments(root);
  segs[3]->Burst();
  for (TSyoku* s : segs) {
    EXPECT_TRUE(s->Dead);
    EXPECT_EQ(s->Parent, nullptr);
    EXPECT_EQ(s->Child, nullptr);
  }
  EXPECT_EQ(Count<TSeed>(), 6);
  for (const auto& a : Moves->Items)
    if (auto* seed = dynamic_cast<TSeed*>(a)) {
      EXPECT_GE(seed->VX, -2);
      EXPECT_LE(seed->VX, 2);
      EXPECT_GE(seed->VY, -3);
      EXPECT_LE(seed->VY, -2);
      EXPECT_EQ(seed->Guard, GuardPass);
    }
  segs[0]->Burst();  // a burst chain bursts no more
  EXPECT_EQ(Count<TSeed>(), 6);
}

TEST_F(Chain, DeathWithChainKillTakesTheWholeChain) {
  TSyoku* root = CreateChain(200, 200, 6, true);
  const std::vector<TSyoku*> segs = Segments(root);
  segs[2]->Die();
  for (TSyoku* s : segs) {
    EXPECT_TRUE(s->Dead);
    EXPECT_EQ(s->Parent, nullptr);
    EXPECT_EQ(s->Child, nullptr);
  }
  EXPECT_EQ(Count<TScore>(), 0);
}

TEST_F(Chain, DeathWithoutChainKillSplitsTheChainAndTheRestStands) {
  TSyoku* root = CreateChain(200, 200, 6, false);
  const std::vector<TSyoku*> segs = Segments(root);
  root->SetTarget(200 + 16 * 6, 200, 100);
  for (int step = 0; step < 8; ++step) StepChain(segs);
  segs[2]->Die();
  EXPECT_TRUE(segs[2]->Dead);
  EXPECT_FALSE(segs[1]->Dead);
  EXPECT_FALSE(segs[3]->Dead);
  EXPECT_EQ(segs[1]->Child, nullptr);
  EXPECT_EQ(segs[3]->Parent, nullptr);
  EXPECT_EQ(Segments(segs[3]).size(), 3u);
  // The root side still follows its root; the tip side keeps its shape at a standstill.
  const std::vector<TSyoku*> head(segs.begin(), segs.begin() + 2);
  const std::vector<TSyoku*> tail(segs.begin() + 3, segs.end());
  const int32_t tailX = segs[5]->X;
  root->X += 20;
  for (int step = 0; step < 3; ++step) {
    StepChain(head);
    StepChain(tail);
  }
  EXPECT_EQ(segs[1]->X, root->X + 16);
  EXPECT_EQ(segs[5]->X, tailX);
  EXPECT_EQ(segs[3]->X, 200 + 48);
}

TEST_F(Chain, ShotsPassThroughAChainAndTouchingItCostsALife) {
  TSyoku* root = CreateChain(200, 200, 3, false);
  TNTama* shot = new TNTama(200, 200, 0, 0);
  Moves->Add(shot);
  root->Move();
  EXPECT_EQ(shot->Life, 1);
  EXPECT_EQ(root->Life, 150);
  Jiki->Invincible = 0;
  Rest = 1;
  Jiki->X = 200;
  Jiki->Y = 200;
  root->Move();
  EXPECT_EQ(Jiki->DieCount, 1);
}

namespace {

// The same bits: the same value and sign (zero has two).
bool SameBits(long double a, long double b) { return a == b && std::signbit(a) == std::signbit(b); }

// What the table must answer for `angle`: sinl's and cosl's own results.
void ExpectSinCos(long double angle, const char* what) {
  const TSinCos got = SinCos(angle);
  EXPECT_TRUE(SameBits(got.Sin, sinl(angle))) << what << " " << static_cast<double>(angle);
  EXPECT_TRUE(SameBits(got.Cos, cosl(angle))) << what << " " << static_cast<double>(angle);
}

}  // namespace

// The chains, the birds and the stage-4 mid-bosses take their sines and cosines from a table of
// the angles met. Over the angles they meet in play (stages 2, 3 and 4 started with the cheat
// keys, the hero walking and shooting), asked twice each, once to fill the table and once to
// read it, every answer is the one sinl and cosl give.
TEST(ChainAngles, TheTableAnswersWhatSinlAndCoslGiveForTheAnglesPlayMeets) {
  TestGame game{{"cheat", "1"}};
  ASSERT_TRUE(game.Started());
  size_t met = 0, chains = 0, birds = 0, walkers = 0, pendulums = 0;
  for (const char stage : {'2', '3', '4'}) {
    FormRilo->FormKeyDown(stage);
    FormRilo->FormKeyUp(stage);
    FormRilo->FormKeyDown('I');
    FormRilo->FormKeyUp('I');
    FormRilo->FormKeyDown('A');  // auto-fire
    FormRilo->FormKeyUp('A');
    for (int step = 0; step < 1500; ++step) {
      if (step % 300 == 0) FormRilo->FormKeyDown(step % 600 ? plat::vk::Left : plat::vk::Right);
      if (step % 300 == 150) FormRilo->FormKeyUp(step % 600 == 150 ? plat::vk::Right : plat::vk::Left);
      Jiki->Invincible = 1000;
      game.Steps(1);
      std::vector<long double> angles;
      for (const TMove* a : Moves->Items) {
        if (const auto* s = dynamic_cast<const TSyoku*>(a)) {
          angles.insert(angles.end(), {s->Angle, s->Angle + s->Turn, s->Angle - s->Turn});
          chains += 1;
        } else if (const auto* b = dynamic_cast<const TFBird*>(a)) {
          angles.push_back(b->WavePhase);
          birds += 1;
        } else if (const auto* k = dynamic_cast<const TKachung*>(a)) {
          angles.push_back(k->Pump);
          walkers += 1;
        } else if (const auto* w = dynamic_cast<const TSwing*>(a)) {
          angles.push_back(w->SwingAngle);
          pendulums += 1;
        }
      }
      for (int pass = 0; pass < 2; ++pass)
        for (const long double angle : angles) ExpectSinCos(angle, pass ? "read" : "filled");
      met += angles.size();
      if (::testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(met, 10000u);
  EXPECT_GT(chains, 0u);
  EXPECT_GT(birds, 0u);
  EXPECT_GT(walkers, 0u);
  EXPECT_GT(pendulums, 0u);
}

// Angles that share a slot of the table take turns in it, and the two zeros are two angles:
// each answer is still the angle's own.
TEST(ChainAngles, AnglesSharingASlotAndTheTwoZerosKeepTheirOwnAnswers) {
  const long double a = 0.7L, b = nextafterl(a, 1.0L), c = nextafterl(b, 1.0L);  // one double apart at most
  for (int round = 0; round < 3; ++round)
    for (const long double angle : {a, b, a, c, b, 0.0L, -0.0L, 0.0L, -0.0L}) ExpectSinCos(angle, "turns");
  EXPECT_TRUE(std::signbit(SinCos(-0.0L).Sin));
  EXPECT_FALSE(std::signbit(SinCos(0.0L).Sin));
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  EXPECT_TRUE(std::isnan(SinCos(nan).Sin));
  EXPECT_TRUE(std::isnan(SinCos(nan).Cos));
}
