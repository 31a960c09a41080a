// The mid-bosses of stage 4: the piston walker with its column, debris and bouncing head; the
// pendulum with its links, platform, segments and cannons.
#include <algorithm>
#include <cmath>
#include <set>

#include "support/MidBosFixture.h"
#include "support/TestSupport.h"

namespace {

using Walker = MidBosTest;
using Pendulum = MidBosTest;

// The drawing position of an actor's sprite (higher is drawn later, on top).
int DrawIndex(const TMove* a) {
  // Looks the sprite up afresh at each call, because the walker moves its column behind or in
  // front of itself as the piston turns.
  return static_cast<int>(Spr->Sprites.IndexOf(a->Attr));
}

// A rail of flat-top cells on row 7 (centre y 236) over columns c0 ... c1, ground below.
void Rail(MidBosTest& t, int c0, int c1) { t.Ground(7, c0, c1, 3); }

// Steps a walker until it stands in its rail.
void Settle(MidBosTest& t, TKachung* k) {
  // The walker drops 32 a step from y 12, so the row centre is reached after seven steps: 12 + 7 *
  // 32 = 236. The bound of 20 ends the loop if the rail is missing. The ASSERT below leaves only
  // this helper; the calling test goes on.
  for (int i = 0; i < 20 && k->Y != 236; ++i) t.StepOne(k);
  ASSERT_EQ(k->Y, 236);
}

TEST_F(Walker, WithoutARailItKeepsDroppingAndWrapping) {
  auto* k = Make<TKachung>(Jiki->X + 100, 12);
  const int32_t x0 = k->X;
  for (int step = 1; step <= 40; ++step) {
    StepOne(k);
    // The fall repeats every 13 steps: step 12 stands at 396, step 13 is back at 12 and step 40 at
    // 44.
    EXPECT_EQ(k->Y, 12 + 32 * (step % 13)) << "step " << step;
    EXPECT_EQ(k->VX, 0);
    EXPECT_EQ(k->X, x0);
  }
}

TEST_F(Walker, BuiltWithItsColumnBeforeIt) {
  auto* k = Make<TKachung>(Jiki->X + 100, 12);
  EXPECT_EQ(k->Life, 60);
  EXPECT_EQ(k->Pat, PatB + 2);
  EXPECT_EQ(k->Guard, GuardNone);
  const int at = Moves->IndexOf(k);
  for (int i = 0; i < 5; ++i) {
    TKChain* piece = k->Pieces[i];
    ASSERT_NE(piece, nullptr);
    // The pieces come before their walker in the actor list, from the lowest link to the head,
    // which sits directly before it.
    EXPECT_EQ(Moves->IndexOf(piece), at - 5 + i);
    EXPECT_EQ(piece->IsHead, i == 4);
    // Only the head stops shots; the four links let them through.
    EXPECT_EQ(piece->Guard, i == 4 ? GuardStop : GuardPass);
    EXPECT_EQ(piece->Life, 1000);
    EXPECT_FALSE(piece->OutKill);
    EXPECT_EQ(piece->X, k->X);
  }
}

TEST_F(Walker, WalksNinePixelsInTwentyStepsAndTurnsFortyBeforeTheRailsEnd) {
  Rail(*this, 28, 40);  // x 896 ... 1311
  auto* k = Make<TKachung>(1100, 12);
  Settle(*this, k);
  // Settling leaves the walk at an arbitrary count and direction, so both are fixed here to
  // measure a whole walking cycle from its start.
  k->WalkCount = 0;
  k->Dir = 1;
  const int32_t x0 = k->X;
  for (int i = 0; i < 21; ++i) StepOne(k);  // the speed set in a step moves it in the next
  EXPECT_EQ(k->X - x0, 9);
  int32_t most = k->X;
  for (int i = 0; i < 1000; ++i) {
    StepOne(k);
    most = std::max(most, k->X);
  }
  // It turns at X + 40 = 1312, the first cell off the rail; the speed it had already taken
  // carries it one pixel further.
  EXPECT_EQ(most, 1312 - 40 + 1);
  // Dropping off the rail would have changed Y by 32 a step, so an unchanged height shows that it
  // turned in time at every visit to the end.
  EXPECT_EQ(k->Y, 236);
  // Back and forth between both ends.
  int32_t least = k->X;
  // At nine pixels in twenty steps this covers about 900 pixels, while the two turning points are
  // 339 apart, so the left end is certainly reached.
  for (int i = 0; i < 2000; ++i) {
    StepOne(k);
    least = std::min(least, k->X);
  }
  // The mirror of the right end: it turns where X - 40 = 895, the last x before the rail, and the
  // speed already taken carries it from 935 to 934.
  EXPECT_EQ(least, 895 + 40 - 1);
}

// Pump grows by 0.05 a step and starts over after a full turn: 126 * 0.05 = 6.3, just past 6.28.
// The half turn at 3.14 is passed in step 63, where Pump goes from 3.10 to 3.15.
TEST_F(Walker, PumpsItsColumnOnce126StepsAndShootsFromTheTop) {
  Rail(*this, 20, 50);
  auto* k = Make<TKachung>(Jiki->X + 100, 12);
  Jiki->X += 2000;  // no pumping while it settles
  Settle(*this, k);
  Jiki->X -= 2000;
  ASSERT_EQ(k->Pump, 0);
  StepOne(k);
  // Upright at Pump 0: the pieces 48, 80, 112, 144 and 176 above its centre.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(k->Pieces[i]->X, k->X);
    EXPECT_EQ(k->Pieces[i]->Y, k->Y - (32 * i + 48));
  }
  std::vector<int> shots, sounds;
  int crossedAt = 0;
  // Step 1 was already run above to check the upright column, so the loop starts at 2 and ends
  // with the second full cycle.
  for (int step = 2; step <= 126 + 126; ++step) {
    const int before = Count("TETama");
    SeNext = nullptr;
    // Taken before the step, since the step itself advances Pump and the crossing test below needs
    // the old value.
    const long double pump = k->Pump;
    StepOne(k);
    if (Count("TETama") > before) {
      shots.push_back(step);
      const TMove* shot = Live("TETama").back();
      EXPECT_EQ(shot->X, k->X);
      EXPECT_EQ(shot->Y, k->Y - 176);
      EXPECT_NE(shot->VX == 0 && shot->VY == 0, true);
    }
    if (SeNext == SeKachung) sounds.push_back(step);
    if (pump < 3.14L && pump + 0.05L >= 3.14L) {
      crossedAt = step;
      // Hanging down now: behind everything.
      EXPECT_LT(DrawIndex(k->Pieces[4]), DrawIndex(k));
    }
    for (int i = 0; i < 5; ++i) {
      const int32_t pat = k->Pieces[i]->Pat;
      if (i == 4) {
        EXPECT_TRUE(pat >= PatB + 5 && pat <= PatB + 12) << pat - PatB;
      } else {
        EXPECT_TRUE(pat >= PatE + 20 && pat <= PatE + 23) << pat - PatE;
      }
    }
  }
  EXPECT_EQ(shots, (std::vector<int>{126, 252}));
  // Each cycle overwrites crossedAt, so the value left is that of the second one.
  EXPECT_EQ(crossedAt, 63 + 126);
  // The piston sounds twice a cycle, at the half turn and again at the full turn together with the
  // shot.
  EXPECT_EQ(sounds, (std::vector<int>{63, 126, 189, 252}));
  // The shot's step brought the column to the front.
  EXPECT_GT(DrawIndex(k->Pieces[4]), DrawIndex(k));
  // Hanging at the middle of a cycle: the head below the walker.
  for (int i = 0; i < 63; ++i) StepOne(k);
  // The last of these 63 steps places the column at Pump 3.10, almost straight down, so the head
  // hangs nearly its full 176 below the centre.
  EXPECT_GT(k->Pieces[4]->Y, k->Y + 170);
}

TEST_F(Walker, RestsItsPistonWhileTheHeroIsFarButKeepsTheColumnOnIt) {
  Rail(*this, 20, 60);
  auto* k = Make<TKachung>(Jiki->X + 401, 12);
  Settle(*this, k);
  k->Dir = 1;  // away from the hero
  // Longer than one cycle of 126 steps, so a piston that was running would have fired at least
  // once.
  for (int i = 0; i < 200; ++i) StepOne(k);
  EXPECT_EQ(k->Pump, 0);
  EXPECT_EQ(Count("TETama"), 0);
  EXPECT_NE(k->X, Jiki->X + 401);  // it walked
  for (TKChain* piece : k->Pieces) EXPECT_EQ(piece->X, k->X);
  // With Pump held at 0 the column stays upright, yet it is still placed every step, as the
  // matching X values show.
  EXPECT_EQ(k->Pieces[4]->Y, k->Y - 176);
}

TEST_F(Walker, DeathLeavesFourLinksAndAHeadThatBurstsAfterItsBouncesDieDown) {
  Rail(*this, 20, 60);
  auto* k = Make<TKachung>(Jiki->X + 100, 12);
  Settle(*this, k);
  for (int i = 0; i < 20; ++i) StepOne(k);
  // The walker clears its own pointers when it dies, so they are copied first. The dead pieces are
  // read through this copy, which is why Sweep comes only after the last of those checks.
  TKChain* pieces[5];
  std::copy(std::begin(k->Pieces), std::end(k->Pieces), pieces);
  k->Life = 0;
  StepOne(k);
  ASSERT_TRUE(k->Dead);
  for (TKChain* piece : pieces) EXPECT_TRUE(piece->Dead);
  for (TKChain* piece : k->Pieces) EXPECT_EQ(piece, nullptr);
  EXPECT_EQ(Count("TBigPon"), 1);
  // Live answers in list order, so link i can be compared with piece i. The fifth piece, the head,
  // becomes a TMiniBos instead.
  const auto links = Live("TChain");
  ASSERT_EQ(links.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(links[i]->X, pieces[i]->X);
    EXPECT_EQ(links[i]->Y, pieces[i]->Y);
    EXPECT_GE(links[i]->VX, -1);
    EXPECT_LE(links[i]->VX, 1);
    EXPECT_GE(links[i]->VY, -11);
    EXPECT_LE(links[i]->VY, -9);
  }
  ASSERT_EQ(Count("TMiniBos"), 1);
  auto* head = static_cast<TMiniBos*>(Live("TMiniBos")[0]);
  EXPECT_EQ(head->X, pieces[4]->X);
  EXPECT_EQ(head->Y, pieces[4]->Y);
  EXPECT_EQ(head->VY, -12);
  Sweep();
  // Debris tumbles through frames 0 1 2 3 2 1 0 and leaves through the bottom of the view.
  auto* link = static_cast<TChain*>(Live("TChain")[0]);
  std::vector<int> frames;
  for (int i = 0; i < 7; ++i) {
    StepOne(link);
    frames.push_back(link->Pat - PatE - 20);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 2, 1, 0, 0}));
  for (int i = 0; i < 400 && !link->Dead; ++i) StepOne(link);
  EXPECT_TRUE(link->Dead);
  EXPECT_TRUE(link->SY < -50 || link->SY > 420) << link->SY;
  // The head: shots are stopped without harm; it bounces while a bounce is 2 or faster.
  TNTama* shot = ShotAt(*head);
  // Stopping a shot costs the shot the head's Damage, while the head keeps its single life point.
  const int32_t shotLife = shot->Life;
  StepOne(head);
  EXPECT_EQ(shot->Life, shotLife - head->Damage);
  EXPECT_EQ(head->Life, 1);
  std::vector<int32_t> bounces;
  int steps = 0;
  while (!head->Dead && steps < 3000) {
    // The speed of impact has to be read before the step, because the bounce changes VY within it.
    const int32_t vy = head->VY;
    SeNext = nullptr;
    StepOne(head);
    steps += 1;
    // The contact that ends the head is left out here: it makes no bounce, and its sound is
    // checked after the loop.
    if (head->HitY && !head->Dead) {
      bounces.push_back(vy);
      EXPECT_EQ(SeNext, SePote);
    }
  }
  ASSERT_TRUE(head->Dead);
  EXPECT_EQ(SeNext, SeDokyu);
  ASSERT_GE(bounces.size(), 1u);
  // Every bounce is slower than the one before; this is what brings the head below the limit of 2
  // and lets it burst.
  for (size_t i = 1; i < bounces.size(); ++i) EXPECT_LT(bounces[i], bounces[i - 1]);
  const auto bullets = Live("TETama");
  ASSERT_EQ(bullets.size(), 9u);
  for (TMove* b : bullets) {
    auto* t = static_cast<TETama*>(b);
    EXPECT_EQ(t->X, head->X);
    EXPECT_EQ(t->Y, head->Y);
    EXPECT_GE(t->VX, -2);
    EXPECT_LE(t->VX, 2);
    EXPECT_GE(t->VY, -6);
    EXPECT_LE(t->VY, -3);
    EXPECT_EQ(t->AccelX, 0);
    // The bullets start upward and are pulled down again by this acceleration.
    EXPECT_EQ(t->AccelY, 1);
  }
}

// ---- The pendulum

struct Parts {
  // Pointers taken at creation. The pendulum clears its own when it cuts a cannon loose or lets
  // the platform go, and the tests still need to reach those parts afterwards.
  TSwing* Swing;
  TBoard* Board;
  TCannon* Left;
  TCannon* Right;
};

Parts MakeSwing(int32_t x) {
  // The constructor appends the parts to Moves itself, so adding the anchor afterwards puts it
  // behind all of them.
  auto* s = new TSwing(x);
  Moves->Add(s);
  return {s, s->Board, s->Cannons[0], s->Cannons[1]};
}

TEST_F(Pendulum, BuiltAsSegmentsBoardLinksAndCannonsBeforeTheAnchor) {
  const Parts p = MakeSwing(Jiki->X + 100);
  const int at = Moves->IndexOf(p.Swing);
  std::vector<std::string> order;
  // The fourteen places before the anchor hold five segments, the platform, six links and two
  // cannons.
  for (int i = at - 14; i <= at; ++i) order.push_back(ActorAt(size_t(i))->ClassName());
  const std::vector<std::string> expect = {"TBoardE", "TBoardE", "TBoardE", "TBoardE", "TBoardE",
                                           "TBoard",  "TEnemy",  "TEnemy",  "TEnemy",  "TEnemy",
                                           "TEnemy",  "TEnemy",  "TCannon", "TCannon", "TSwing"};
  EXPECT_EQ(order, expect);
  EXPECT_EQ(p.Swing->Y, -48);
  EXPECT_EQ(p.Swing->Guard, GuardPass);
  EXPECT_EQ(p.Swing->Pat, -1);
  EXPECT_EQ(p.Board->Swing, p.Swing);
  EXPECT_EQ(p.Board->Y, 100);
  EXPECT_EQ(p.Board->Pat, -1);
  EXPECT_EQ(p.Board->Guard, GuardStop);
  EXPECT_EQ(p.Board->Life, 100);
  for (int i = 0; i < 5; ++i) {
    TBoardE* e = p.Board->Segments[i];
    EXPECT_EQ(e->Board, p.Board);
    // Both ends share one pattern and the right one is mirrored. That same flag later decides
    // which way a hit on the segment pushes.
    EXPECT_EQ(e->Pat, i == 0 || i == 4 ? PatM4 + 2 : PatMap + 3);
    EXPECT_EQ(e->Mirror, i == 4);
    EXPECT_EQ(e->Guard, GuardStop);
  }
  for (TEnemy* link : p.Swing->Links) {
    EXPECT_EQ(link->Guard, GuardPass);
    EXPECT_EQ(link->Pat, PatE + 20);
    EXPECT_EQ(link->Y, 0);
  }
  EXPECT_EQ(p.Left->DX, -50);
  EXPECT_EQ(p.Right->DX, 50);
  EXPECT_EQ(p.Left->DY, -32);
  // The left cannon starts five counts behind the right one, so the two never fire together: first
  // shots at steps 105 and 100.
  EXPECT_EQ(p.Left->FireCount, 295);
  EXPECT_EQ(p.Right->FireCount, 300);
  EXPECT_FALSE(p.Left->Mirror);
  EXPECT_TRUE(p.Right->Mirror);
  EXPECT_EQ(p.Left->Life, 150);
  EXPECT_EQ(p.Left->Pat, PatCB + 20);
}

TEST_F(Pendulum, PastTheTopOnOneSideItComesBackOnTheOther) {
  // The limit is 1.8 on either side: 1.79 + 0.02 = 1.81 passes it and continues at -1.8, while
  // 1.77 + 0.02 = 1.79 stays as it is.
  struct Case {
    long double angle, speed, after;
  } cases[] = {{1.79L, 0.02L, -1.8L}, {-1.79L, -0.02L, 1.8L}, {1.77L, 0.02L, 1.79L}};
  for (const Case& c : cases) {
    const Parts p = MakeSwing(Jiki->X + 100);
    p.Swing->SwingAngle = c.angle;
    p.Swing->SwingSpeed = c.speed;
    StepOne(p.Swing);
    EXPECT_NEAR(static_cast<double>(p.Swing->SwingAngle), static_cast<double>(c.after), 1e-12)
        << static_cast<double>(c.angle);
    // The pull uses the angle after the move and the wrap. In the first case that angle is -1.8,
    // so the pull adds to the speed: (0.02 + 0.009) * 0.99 = 0.02871.
    const long double speed = (c.speed - p.Swing->SwingAngle * 0.005L) * 0.99L;
    EXPECT_NEAR(static_cast<double>(p.Swing->SwingSpeed), static_cast<double>(speed), 1e-15);
  }
}

// The pull of 0.005 gives a period of 2 * pi / sqrt(0.005), about 89 steps. Keeping 0.99 of the
// speed each step shrinks the swing by about sqrt(0.99) a step, or to roughly 0.64 over one
// period, within the tolerance.
TEST_F(Pendulum, LeftAloneASmallSwingTakesAbout89StepsAndKeepsTwoThirds) {
  const Parts p = MakeSwing(Jiki->X + 100);
  p.Swing->SwingAngle = 0.2L;
  std::vector<std::pair<int, long double>> peaks;
  long double before = 0.2L, now = 0.2L;
  for (int step = 1; step <= 300; ++step) {
    StepOne(p.Swing);
    const long double next = p.Swing->SwingAngle;
    // A peak is known only one step later, when the angle no longer grows, hence step - 1. The
    // starting angle is not counted, as nothing rises to it.
    if (now > before && now >= next) peaks.push_back({step - 1, now});
    before = now;
    now = next;
  }
  ASSERT_GE(peaks.size(), 2u);
  EXPECT_NEAR(peaks[1].first - peaks[0].first, 89, 3);
  EXPECT_NEAR(static_cast<double>(peaks[1].second / peaks[0].second), 0.66, 0.06);
}

TEST_F(Pendulum, PlacesLinksAndPlatformOnItsAngleAndCannonsOnThePlatform) {
  const Parts p = MakeSwing(Jiki->X + 100);
  // The pendulum starts without speed, so its first step leaves the angle at exactly 0.5 and the
  // expected places can be worked out from it.
  p.Swing->SwingAngle = 0.5L;
  StepOne(p.Swing);
  const long double s = sinl(0.5L), c = cosl(0.5L);
  for (int i = 0; i < 6; ++i) {
    // The offset is cut to a whole number before it is added: sin(0.5) * 32 = 15.34 gives 15 for
    // the first link, and sin(0.5) * 224 = 107.39 gives 107 for the platform.
    EXPECT_EQ(p.Swing->Links[i]->X, p.Swing->X + static_cast<int32_t>(s * 32 * (i + 1)));
    EXPECT_EQ(p.Swing->Links[i]->Y, -48 + static_cast<int32_t>(c * 32 * (i + 1)));
  }
  EXPECT_EQ(p.Board->X, p.Swing->X + static_cast<int32_t>(s * 224));
  EXPECT_EQ(p.Board->Y, -48 + static_cast<int32_t>(c * 224));
  // The cannons are placed from where the platform stood before the step, so they trail it by one.
  // Here the platform moves on from offset 107 to 106 while the cannons still use 107.
  const int32_t bx = p.Board->X, by = p.Board->Y;
  StepOne(p.Swing);
  EXPECT_EQ(p.Left->X, bx - 50);
  EXPECT_EQ(p.Right->X, bx + 50);
  EXPECT_EQ(p.Right->Y, by - 32);
  // The platform places its segments 32 apart around its centre.
  StepOne(p.Board);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p.Board->Segments[i]->X, p.Board->X + 32 * (i - 2));
    EXPECT_EQ(p.Board->Segments[i]->Y, p.Board->Y);
  }
  // Farther than 500 from the hero it stands still.
  Jiki->X = p.Swing->X - 501;
  // The pendulum has speed by now, so an unchanged angle means that the whole motion was skipped.
  const long double angle = p.Swing->SwingAngle;
  const int32_t lx = p.Swing->Links[5]->X;
  StepOne(p.Swing);
  EXPECT_EQ(p.Swing->SwingAngle, angle);
  EXPECT_EQ(p.Swing->Links[5]->X, lx);
}

TEST_F(Pendulum, ShotsPushThePlatformAwayFromTheirSide) {
  const Parts p = MakeSwing(Jiki->X + 100);
  // A segment of the left four: pushed right. The mirrored right end: pushed left.
  for (int i : {0, 2, 4}) {
    TBoardE* e = p.Board->Segments[i];
    // Each hit adds to the speed, so it is cleared to measure one push alone.
    p.Swing->SwingSpeed = 0;
    TNTama* shot = ShotAt(*e);
    const int32_t shotLife = shot->Life;
    StepOne(e);
    EXPECT_NEAR(static_cast<double>(p.Swing->SwingSpeed), i == 4 ? -0.00625 : 0.00625, 1e-15);
    EXPECT_EQ(e->Life, 1);  // stopped without damage
    EXPECT_LT(shot->Life, shotLife);
    shot->Die();
    Sweep();
  }
  // A cannon with the hero to its right: hit, it pushes left (d = +1) and loses 8.
  p.Swing->SwingSpeed = 0;
  // The cannon turns to face the hero, and the side it faces sets the direction of the push, so
  // the hero's place must be fixed before the hit.
  Jiki->X = p.Right->X + 100;
  ShotAt(*p.Right);
  StepOne(p.Right);
  EXPECT_NEAR(static_cast<double>(p.Swing->SwingSpeed), -0.00625, 1e-15);
  EXPECT_EQ(p.Right->Life, 142);
  EXPECT_TRUE(p.Right->Mirror);
  // A released platform's segments push nothing.
  for (TMove* shot : Live("TNTama")) shot->Die();
  Sweep();
  // Segments reach the pendulum only through their platform, so clearing this one pointer stops
  // their pushes.
  p.Board->Swing = nullptr;
  p.Swing->SwingSpeed = 0;
  ShotAt(*p.Board->Segments[1]);
  StepOne(p.Board->Segments[1]);
  EXPECT_EQ(p.Swing->SwingSpeed, 0);
}

TEST_F(Pendulum, CannonsFireTowardTheHeroEvery201StepsAndRecoil) {
  const Parts p = MakeSwing(Jiki->X + 100);
  Jiki->X = p.Swing->X + 200;  // to the right of both cannons
  std::vector<int> rightShots, leftShots;
  // Ends at step 306, just long enough for the second shot of the left cannon.
  for (int step = 1; step <= 100 + 201 + 5; ++step) {
    // Only the cannons are stepped, not the pendulum, so they stay in place and SwingSpeed changes
    // through recoil alone.
    for (TCannon* cannon : {p.Left, p.Right}) {
      const int before = Count("TETama");
      const long double speed = p.Swing->SwingSpeed;
      SeNext = nullptr;
      StepOne(cannon);
      if (Count("TETama") > before) {
        (cannon == p.Right ? rightShots : leftShots).push_back(step);
        auto* shot = static_cast<TETama*>(Live("TETama").back());
        EXPECT_EQ(shot->VX, 7);
        EXPECT_EQ(shot->VY, 0);
        EXPECT_EQ(shot->AccelX, 0);
        EXPECT_EQ(shot->AccelY, 0);
        EXPECT_EQ(shot->Pat, PatCB + 21);
        EXPECT_TRUE(shot->Mirror);
        EXPECT_EQ(shot->X, cannon->X);
        // The recoil runs against the shot: it flies right, the platform is pushed left, five
        // times as hard as by a hit (5 * 0.00625).
        EXPECT_NEAR(static_cast<double>(p.Swing->SwingSpeed - speed), -0.03125, 1e-15);
        EXPECT_EQ(SeNext, SeSpit);
      }
    }
  }
  EXPECT_EQ(rightShots, (std::vector<int>{100, 301}));
  EXPECT_EQ(leftShots, (std::vector<int>{105, 306}));
  // The timer runs on while the hero is far, but nothing leaves.
  Jiki->X = p.Swing->X + 600;
  const int32_t count = p.Right->FireCount;
  for (int step = 0; step < 201; ++step) StepOne(p.Right);
  // The two shots of each cannon from before, and no new one.
  EXPECT_EQ(Count("TETama"), 4);
  EXPECT_EQ(p.Right->FireCount, count);  // a whole cycle passed
}

TEST_F(Pendulum, CannonsAreCutLooseBelow100AndWithBothGoneThePlatformFalls) {
  const Parts p = MakeSwing(Jiki->X + 100);
  // A speed is given so that the platform has some sideways motion to inherit when it is released
  // at the end.
  p.Swing->SwingSpeed = 0.03L;
  p.Right->Life = 99;
  StepOne(p.Swing);
  // Cutting a cannon loose clears the pointers on both sides but does not kill it. It dies in its
  // own next step, on finding no pendulum, and pays 500 there.
  EXPECT_EQ(p.Swing->Cannons[1], nullptr);
  EXPECT_EQ(p.Right->Swing, nullptr);
  EXPECT_FALSE(p.Right->Dead);
  const int32_t rx = p.Right->X;
  StepOne(p.Swing);  // a cut cannon is no longer placed
  EXPECT_EQ(p.Right->X, rx);
  SeNext = nullptr;
  StepOne(p.Right);
  EXPECT_TRUE(p.Right->Dead);
  EXPECT_EQ(SeNext, SeFpon1);
  ASSERT_EQ(Count("TScore"), 1);
  EXPECT_EQ(static_cast<TScore*>(Live("TScore")[0])->Hundreds, 5);
  EXPECT_FALSE(p.Swing->Dead);
  Sweep();
  // The second one: the pendulum dies and lets its platform go.
  p.Left->Life = 50;
  // Copied before the fatal step, so that the dead links can still be compared with the debris
  // left in their places.
  TEnemy* links[6];
  std::copy(std::begin(p.Swing->Links), std::end(p.Swing->Links), links);
  const long double speed = p.Swing->SwingSpeed;
  StepOne(p.Swing);
  ASSERT_TRUE(p.Swing->Dead);
  EXPECT_EQ(p.Swing->Board, nullptr);
  EXPECT_EQ(p.Board->Swing, nullptr);
  // The swing speed turns into pixels a step, cut to a whole number: 0.029 * 160 = 4.64 would give
  // 4.
  EXPECT_EQ(p.Board->VX, static_cast<int32_t>(speed * 160));
  EXPECT_NE(p.Board->VX, 0);
  EXPECT_EQ(p.Board->VY, -3);
  EXPECT_EQ(Count("TBigPon"), 1);
  // Still the score of the first cannon; the second one pays only when it is stepped below.
  EXPECT_EQ(Count("TScore"), 1);  // the anchor pays nothing
  for (TEnemy* link : links) EXPECT_TRUE(link->Dead);
  const auto debris = Live("TChain");
  ASSERT_EQ(debris.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(debris[i]->X, links[i]->X);
    EXPECT_EQ(debris[i]->VY, -2);
    EXPECT_GE(debris[i]->VX, -2);
    EXPECT_LE(debris[i]->VX, 2);
  }
  StepOne(p.Left);
  EXPECT_TRUE(p.Left->Dead);
  EXPECT_EQ(Count("TScore"), 2);
}

// A released platform falling at `x` onto ground whose top is row 10 (y 320).
TBoard* Falling(MidBosTest& t, int32_t x) {
  // Both pointers between platform and pendulum are cut by hand, so the platform falls freely
  // while the pendulum stays alive and is not stepped.
  t.Ground(10);
  const Parts p = MakeSwing(x);
  p.Board->X = x;
  p.Board->Y = 250;
  p.Board->Swing = nullptr;
  p.Swing->Board = nullptr;
  p.Board->VY = 2;
  return p.Board;
}

TEST_F(Pendulum, APlatformLandingOnACellCentreDiesThatStepAndWritesItsLedge) {
  // Column 33 starts at x 1056, so 1072 is its centre and the platform needs no correction when it
  // lands.
  TBoard* b = Falling(*this, 32 * 33 + 16);
  // Dying clears the platform's segment pointers, so they are copied for the check that every
  // segment died too.
  TBoardE* segments[5];
  std::copy(std::begin(b->Segments), std::end(b->Segments), segments);
  bool landed = false;
  for (int i = 0; i < 100 && !b->Dead; ++i) {
    SeNext = nullptr;
    StepOne(b);
    landed = b->HitY;
  }
  ASSERT_TRUE(b->Dead);
  EXPECT_TRUE(landed);  // in the landing step itself
  EXPECT_EQ(Quake, 16);
  EXPECT_EQ(SeNext, SeSwDwn);
  // The ground starts at row 10, so the ledge goes into the row just above it, in columns 31 to
  // 35.
  const int row = FloorDiv(b->Y, 32);
  EXPECT_EQ(row, 9);
  for (int i = 0; i < 5; ++i) {
    int32_t pat;
    bool flag;
    Spr->GetCell(33 - 2 + i, row, pat, flag);
    EXPECT_EQ(pat, i == 0 || i == 4 ? PatM4 + 2 : PatM4 + 3) << i;
    EXPECT_EQ(flag, i == 4) << i;
    EXPECT_TRUE(segments[i]->Dead);
  }
  int32_t pat;
  bool flag;
  Spr->GetCell(30, row, pat, flag);
  // The cells next to the ledge, columns 30 and 36, must keep their sky.
  EXPECT_EQ(pat, PatMap);
  Spr->GetCell(36, row, pat, flag);
  EXPECT_EQ(pat, PatMap);
}

TEST_F(Pendulum, APlatformLandingOffCentreCentresFirstAndDiesWhenItLandsAgain) {
  // Five pixels into column 33 and drifting, so it meets the ground away from a cell centre.
  TBoard* b = Falling(*this, 32 * 33 + 5);
  b->VX = 3;
  int steps = 0;
  while (!b->HitY && steps < 100) {
    StepOne(b);
    steps += 1;
  }
  ASSERT_TRUE(b->HitY);
  EXPECT_FALSE(b->Dead);
  EXPECT_EQ(FloorMod(b->X, 32), 16);
  EXPECT_EQ(b->VX, 0);
  // The small downward speed left after centring makes it land once more, this time on a centre,
  // and that second landing ends it.
  EXPECT_EQ(b->VY, 1);
  const int32_t x = b->X;
  for (int i = 0; i < 20 && !b->Dead; ++i) StepOne(b);
  ASSERT_TRUE(b->Dead);
  EXPECT_TRUE(b->HitY);
  EXPECT_EQ(b->X, x);
  int32_t pat;
  bool flag;
  Spr->GetCell(FloorDiv(x, 32) - 2, FloorDiv(b->Y, 32), pat, flag);
  EXPECT_EQ(pat, PatM4 + 2);
}

// Squashing takes an enemy less than 90 to the side and less than 16 in height from the platform's
// centre: 89 and 15 are caught, 90 or 16 is not.
TEST_F(Pendulum, AFallingPlatformSquashesTheCommonEnemiesUnderIt) {
  TBoard* b = Falling(*this, 2000);
  b->VY = 0;
  Tick3 = 1;  // no gravity in this step: it stays where it is
  auto* under = Make<TPengi>(2000 + 89, 250 + 15, 0, 0);
  auto* beside = Make<TPengi>(2000 - 90, 250, 0, 0);
  auto* below = Make<TPengi>(2000, 250 + 16, 0, 0);
  // It stands exactly at the centre, so only its kind can spare it.
  auto* guarded = Make<TEnemy>(2000, 250, 0, 0, false);  // not a common enemy
  // Read before the step, because the remains take over the pattern the enemy showed when it was
  // squashed.
  const int32_t pat = under->AnimPat;
  // Move is called directly so that Tick3 is still 1 when the platform steps.
  b->Move();
  EXPECT_TRUE(under->Dead);
  EXPECT_FALSE(beside->Dead);
  EXPECT_FALSE(below->Dead);
  EXPECT_FALSE(guarded->Dead);
  const auto remains = Live("TTubu");
  ASSERT_EQ(remains.size(), 1u);
  EXPECT_EQ(remains[0]->X, under->X);
  EXPECT_EQ(remains[0]->Y, under->Y);
  EXPECT_EQ(remains[0]->AnimPat, pat);
  EXPECT_EQ(Count("TScore"), 0);  // the remains pay later, the squashed enemy nothing
}

TEST_F(Pendulum, APlatformEndedWhileHangingLeavesNoLedge) {
  const Parts p = MakeSwing(Jiki->X + 100);
  // Cleared first, so that a shake found afterwards could come only from this death.
  Quake = 0;
  p.Board->Die();
  EXPECT_EQ(Quake, 0);
  // The dying platform takes itself out of the pendulum, which would otherwise go on placing a
  // dead actor.
  EXPECT_EQ(p.Swing->Board, nullptr);
  for (TBoardE* e : p.Board->Segments) EXPECT_EQ(e, nullptr);
  // The whole map is searched, since a ledge written by mistake could lie in any cell.
  for (int cx = 0; cx < 198; ++cx)
    for (int cy = 0; cy < 15; ++cy) ASSERT_EQ(Spr->CellPat(cx, cy), PatMap);
  // The pendulum swings on without it, and still carries nothing to place its cannons on.
  StepOne(p.Swing);
  EXPECT_FALSE(p.Swing->Dead);
}

}  // namespace
