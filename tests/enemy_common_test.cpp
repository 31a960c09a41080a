// The common enemies over steps: each is made in a fresh game over a flat floor (or in open
// air) and stepped as the actor list steps it, and its track is checked against its rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/enemies/SEnemy.h"
#include "game/player/SJiki.h"
#include "support/TestSupport.h"

namespace {

// 352 is 11 rows of 32 pixels, so it must agree with the `cy >= 11` test in World. If only one of
// them changes, the floor checks measure against a floor that isn't there.
constexpr int32_t FloorTop = 352;  // the floor: rows 11 ... 14

// What one step left of the enemy.
struct Snap {
  // The values are copied after Move returns, so speeds and patterns are those the step ended
  // with. Dead can be true only in the last entry of a track, because Run stops at a dead enemy.
  int32_t X, Y, VX, VY, Pat, Guard;
  bool Mirror, Dead, HitY;
};

// A volcano fire as the mid-boss unit makes it: known to the monkey by its class name.
class FakeFire : public TEnemy {
 public:
  FakeFire(int32_t x, int32_t y) : TEnemy(x, y, 0, 0, false) {
    AnimPhase = -1;
    SetPat(PatCB + 9, false);
    Guard = GuardPass;
    OutKill = false;
  }
  const char* ClassName() const override { return "TFire"; }
};

// The game and flat map that one scenario plays in. The Game member is built before the
// constructor body runs, so the body can already use the global actors and map, and it is
// destroyed only after the destructor body.
struct World {
  explicit World(bool floor, int32_t stage) {
    // EXPECT and not ASSERT, because gtest's fatal assertions return from the function and cannot
    // be used in a constructor.
    EXPECT_TRUE(Game.Started());
    // Writes the whole 198 by 15 map, open cells too, so nothing of a map the game loaded at its
    // start can stand in an enemy's way.
    for (int cx = 0; cx < 198; ++cx)
      for (int cy = 0; cy < 15; ++cy)
        Spr->SetCell(cx, cy, floor && cy >= 11 ? PatMap + 3 : PatMap, false);
    Stage = stage;
    ScrollX = 0;
    Tick2 = Tick3 = Tick4 = 0;
    StageTime = 0;
    // The hero waits at the upper right, and enemies that aim at him do so from here: the ringed
    // enemy at (200, 300) sets off with speed (2, -2). Make runs after this constructor, so a
    // scenario can still move him.
    Jiki->X = 450;
    Jiki->Y = 40;
    Jiki->Invincible = 1000000;
    Prop->X = 450;
    Prop->Y = 20;
  }
  // Stage is a global and would otherwise carry over into the next test in the process.
  ~World() { Stage = 0; }
  // Steps `e` n times as the actor list would, with the step counters advancing in between.
  std::vector<Snap> Run(TEnemy* e, int n) {
    std::vector<Snap> track;
    // The dying step is still recorded, since the snapshot follows Move and Dead is tested only
    // before the next one. A track can therefore be shorter than n: the lance is allowed 200 steps
    // and leaves 86 entries.
    for (int i = 0; i < n && !e->Dead; ++i) {
      // Only `e` is stepped. Bullets, scores and the fake fire stay as they were made, which lets
      // the checks compare a bullet's starting place and speed long after it was fired.
      e->Move();
      track.push_back({e->X, e->Y, e->VX, e->VY, e->Pat, e->Guard, e->Mirror, e->Dead, e->HitY});
      // The counters advance after the step, so the first Move sees all three at 0.
      Tick2 = (Tick2 + 1) % 2;
      Tick3 = (Tick3 + 1) % 3;
      Tick4 = (Tick4 + 1) % 4;
    }
    return track;
  }
  template <class T>
  std::vector<T*> All() const {
    // Lists matches in the order of Moves, including objects of derived classes and any dead
    // actors still on the list.
    std::vector<T*> list;
    for (const auto& a : Moves->Items)
      if (auto* t = dynamic_cast<T*>(a)) list.push_back(t);
    return list;
  }
  TestGame Game;
};

// Resting on the floor without colliding: not inside it, and the floor within 10 below.
bool StandsOnFloor(const TEnemy& e, int32_t y) {
  // The bottom edge must lie in 342 ... 351. With HitH 30 the half is 15, so y may be 327 ... 336.
  // The height is passed separately because `e` holds only its last position, while the checks
  // often ask about an earlier step.
  const int32_t half = e.HitH / 2;
  return y + half < FloorTop && y + half + 10 >= FloorTop;
}

// One row of the table: Floor and Stage build the World, Steps is the most steps to run, and Check
// judges the finished track.
struct Scenario {
  const char* Name;
  bool Floor;
  int32_t Stage;
  int Steps;
  // Must return an enemy not yet in Moves, since the test adds it afterwards. Helpers that Make
  // adds itself therefore come before the enemy in the list.
  std::function<TEnemy*(World&)> Make;
  std::function<void(World&, TEnemy&, const std::vector<Snap>&)> Check;
};

// In every check t[i] is the state after step i + 1, hence the i + 1 in the position formulas. The
// lambdas run only inside the test body, so building this table at program start touches no game
// object.
const Scenario Scenarios[] = {
    {"butterfly flutters 24 pixels up and down every 28 steps", false, 1, 60,
     [](World&) { return new TZButter(100, 200, 2); },
     [](World&, TEnemy&, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 60u);
       // t[1] to t[28] is one whole period, so its span is the full swing. t[29] and t[57] lie one
       // and two periods after t[1] and must return to its height.
       int32_t lo = t[1].Y, hi = t[1].Y;
       for (size_t i = 1; i <= 28; ++i) {
         lo = std::min(lo, t[i].Y);
         hi = std::max(hi, t[i].Y);
       }
       EXPECT_EQ(hi - lo, 24);
       EXPECT_EQ(t[29].Y, t[1].Y);
       EXPECT_EQ(t[57].Y, t[1].Y);
       for (size_t i = 0; i < t.size(); ++i) {
         EXPECT_EQ(t[i].X, 100 + 2 * static_cast<int32_t>(i + 1));
         EXPECT_GE(t[i].VY, -3);
         EXPECT_LE(t[i].VY, 3);
         EXPECT_TRUE(t[i].Mirror);  // faces right, its way
         EXPECT_TRUE(t[i].Pat == PatE + 1 || t[i].Pat == PatE + 2);
       }
     }},
    {"butterfly bounces up off the floor", true, 1, 40,
     [](World&) { return new TZButter(100, 335, 1); },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       bool bounced = false;
       for (const Snap& s : t) {
         EXPECT_LT(s.Y + e.HitH / 2, FloorTop);
         if (s.HitY) {
           bounced = true;
           EXPECT_LE(s.VY, -3);  // -4, or -3 when it gained one in the same step
         }
       }
       // Without this a butterfly that never reached the floor would pass, because the rebound
       // check above would never run.
       EXPECT_TRUE(bounced);
     }},
    {"bird flies a sine wave of 50 around its height", false, 2, 63,
     [](World&) { return new TFBird(500, 150, -3, 0); },
     [](World&, TEnemy&, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 63u);
       // The height uses the phase before it grows, so t[0] is at 150 and t[16] at phase 1.6: 150
       // + 49.98, cut to 199. The phase is summed step by step, as i * 0.1L can round differently
       // and tip a cut height by one.
       long double phase = 0;
       for (size_t i = 0; i < t.size(); ++i) {
         EXPECT_EQ(t[i].Y, static_cast<int32_t>(150 + 50 * sinl(phase)));
         EXPECT_EQ(t[i].X, 500 - 3 * static_cast<int32_t>(i + 1));
         phase += 0.1L;
       }
       EXPECT_EQ(t[16].Y, 199);  // sin(1.6)
       EXPECT_EQ(t[47].Y, 100);  // sin(4.7)
     }},
    {"penguin falls, lands, stands 50 steps and walks on", true, 1, 120,
     [](World&) { return new TPengi(100, 200, 2, 0); },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 120u);
       EXPECT_TRUE(StandsOnFloor(e, t.back().Y));
       size_t first = 0;
       while (first < t.size() && t[first].Pat != PatE + 19) first += 1;
       ASSERT_LT(first, t.size());
       EXPECT_EQ(t[first].VY, 0);  // it stops in the step it lands
       EXPECT_TRUE(StandsOnFloor(e, t[first].Y));
       // These 49 entries and t[first + 49] share one X. The walking speed is back in t[first +
       // 49], but the position changes only from the next step on, where the second loop begins.
       for (size_t i = first; i < first + 49; ++i) {
         EXPECT_EQ(t[i].Pat, PatE + 19) << i;
         EXPECT_EQ(t[i].VX, 0);
         EXPECT_EQ(t[i + 1].X, t[first].X);
       }
       EXPECT_EQ(t[first + 49].VX, 2);  // the 50th stopped step ends the stop
       for (size_t i = first + 50; i < t.size(); ++i) {
         EXPECT_EQ(t[i].X, t[i - 1].X + 2);
         EXPECT_TRUE(t[i].Pat == PatE + 3 || t[i].Pat == PatE + 4);
       }
     }},
    {"title penguin keeps its height and stops now and then", true, 0, 250,
     [](World&) { return new TPengi(560, 150, -2, 0); },
     [](World&, TEnemy&, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 250u);
       int stopped = 0;
       for (size_t i = 1; i < t.size(); ++i) {
         EXPECT_EQ(t[i].Y, 150);
         EXPECT_LE(t[i].X, t[i - 1].X);
         if (t[i].X == t[i - 1].X) stopped += 1;
       }
       // One stop of 50 steps gives at least 49 neighbouring entries with equal X, so the bound
       // asks for about one full stop without fixing when it comes.
       EXPECT_GE(stopped, 49);
     }},
    {"monkey lands and walks without stopping", true, 2, 80,
     [](World&) { return new TMonkey(100, 200, 2, 0); },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       for (size_t i = 0; i < t.size(); ++i) {
         // X grows by 2 from the very first step, through the fall and the landing, so any pause
         // on touching the floor would fail here.
         EXPECT_EQ(t[i].X, 100 + 2 * static_cast<int32_t>(i + 1));
         EXPECT_TRUE(t[i].Pat == PatE + 7 || t[i].Pat == PatE + 8);
       }
       EXPECT_TRUE(StandsOnFloor(e, t.back().Y));
       EXPECT_EQ(t.back().VY, 0);
     }},
    {"monkey catches fire, bounces and tumbles, paying from the fourth bounce", true, 2, 330,
     [](World&) {
       // The fire stands 40 pixels ahead of a monkey walking 1 per step, so it is reached early in
       // the 330 steps and leaves time for at least five bounces.
       Moves->Add(new FakeFire(140, 335));
       return new TMonkey(100, 330, 1, 0);
     },
     [](World& w, TEnemy& e, const std::vector<Snap>& t) {
       auto& m = static_cast<TMonkey&>(e);
       EXPECT_TRUE(m.Burning);
       EXPECT_EQ(m.ScoreValue, 300);
       EXPECT_GE(m.Bounces, 5);
       // The first three bounces pay nothing: five bounces leave two scores.
       EXPECT_EQ(static_cast<int32_t>(w.All<TScore>().size()), m.Bounces - 3);
       int bounces = 0;
       // Counts the steps in which VY becomes -12, not those in which it stays there, so the track
       // gives a count independent of the monkey's own counter.
       for (size_t i = 1; i < t.size(); ++i)
         if (t[i].VY == -12 && t[i - 1].VY != -12) bounces += 1;
       EXPECT_EQ(bounces, m.Bounces);
       bool tumbled = false;
       for (const Snap& s : t)
         if (s.Pat == PatE + 9 && s.Mirror) tumbled = true;
       EXPECT_TRUE(tumbled);
       EXPECT_FALSE(w.All<TPon>().empty());  // it smokes
     }},
    {"squid drops, sits, and spouts four bullets every 161 steps", true, 1, 330,
     [](World&) { return new TSquid(200, 200, 0, 0); },
     [](World& w, TEnemy& e, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 330u);
       const int32_t rest = t.back().Y;
       EXPECT_LT(rest + e.HitH / 2, FloorTop);
       // The squid drops 8 per step, so it rests where one more drop would take its bottom edge to
       // the floor or into it.
       EXPECT_GE(rest + e.HitH / 2 + 8, FloorTop);
       for (size_t i = 0; i < t.size(); ++i) {
         // The spouting pattern shows in steps 131 ... 161 of each cycle, where step 161 gives 0.
         // The 330 steps hold two full cycles, 322 steps, so two spouts of four bullets make the 8
         // expected below.
         const int timer = static_cast<int>(i + 1) % 161;
         EXPECT_EQ(t[i].Pat, timer > 130 || timer == 0 ? PatE + 6 : PatE + 5) << i;
       }
       const auto bullets = w.All<TETama>();
       ASSERT_EQ(bullets.size(), 8u);
       for (TETama* b : bullets) {
         EXPECT_EQ(b->VY, -5);
         EXPECT_EQ(b->AccelY, 1);
         EXPECT_EQ(b->AccelX, 0);
         EXPECT_GE(b->VX, -1);
         EXPECT_LE(b->VX, 1);
         EXPECT_EQ(b->X, 200);
       }
     }},
    {"vine segment descends 91 steps, stays, withdraws and goes after 351", false, 3, 400,
     [](World&) { return new TTuru(200, -100); },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 351u);
       EXPECT_TRUE(t.back().Dead);
       // 91 steps of 4 bring it from -100 to 264. It still hangs there at t[250], and ten steps of
       // 6 upward then leave it at 204.
       EXPECT_EQ(t[90].Y, -100 + 4 * 91);
       EXPECT_EQ(t[250].Y, t[90].Y);
       EXPECT_EQ(t[260].Y, t[250].Y - 6 * 10);
       EXPECT_EQ(e.Guard, GuardPass);
       EXPECT_FALSE(e.OutKill);
     }},
    {"lance segment dips, waits, rises and strikes down past 400", false, 3, 200,
     [](World&) { return new TLTuru(200, 0); },
     [](World&, TEnemy&, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 86u);
       // Six steps of 6 reach 36, and five steps of 2 upward give 26. After the wait seven more
       // steps of 2 lift it to 12, then it falls 12 a step: 24 at t[53], and 32 steps later 408,
       // the first height past 400.
       EXPECT_EQ(t[5].Y, 36);
       EXPECT_EQ(t[10].Y, 26);
       EXPECT_EQ(t[45].Y, 26);
       EXPECT_EQ(t[52].Y, 12);
       EXPECT_EQ(t[53].Y, 24);
       EXPECT_EQ(t.back().Y, 408);
       EXPECT_TRUE(t.back().Dead);
     }},
    {"cage insect sinks unhurt for 150 steps, then flies at the hero's side", false, 3, 160,
     [](World&) { return new TInsec(200, -250); },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 160u);
       int flips = 0;
       for (size_t i = 0; i < 149; ++i) {
         EXPECT_EQ(t[i].Y, -250 + 3 * static_cast<int32_t>(i + 1));
         EXPECT_EQ(t[i].Pat, PatE + 14);
         EXPECT_EQ(t[i].Guard, GuardStop);
         if (i > 0 && t[i].Mirror != t[i - 1].Mirror) flips += 1;
       }
       EXPECT_GE(flips, 70);
       // The 150th step still sinks, from 197 to 200, and also sets the flying speed. X moves from
       // the next step on, so ten steps of 5 give 250 at t[159].
       EXPECT_EQ(t[149].Y, 200);
       EXPECT_EQ(t[149].VX, 5);  // the hero is to the right
       EXPECT_EQ(t[149].Guard, GuardNone);
       EXPECT_EQ(t[159].X, 200 + 50);
       EXPECT_TRUE(t[159].Pat == PatE + 15 || t[159].Pat == PatE + 16);
       EXPECT_TRUE(e.OutKill);
     }},
    {"hopping insect hops low three times, then high", true, 3, 150,
     [](World&) { return new TInsec2(200, 300); },
     [](World&, TEnemy&, const std::vector<Snap>& t) {
       std::vector<int32_t> hops;
       for (const Snap& s : t)
         if (s.HitY) hops.push_back(s.VY);
       // Must be fatal: the comparison below reads five hops and would run past the end of a
       // shorter list.
       ASSERT_GE(hops.size(), 5u);
       EXPECT_EQ(std::vector<int32_t>(hops.begin(), hops.begin() + 5),
                 (std::vector<int32_t>{-5, -5, -5, -10, -5}));
       EXPECT_EQ(t[0].VX, 2);  // it started left of the hero
     }},
    {"cell rests for ten steps after forty and sets off again", false, 3, 60,
     [](World&) { return new TCell(200, 200, 1, 2); },
     [](World&, TEnemy&, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 60u);
       // 39 steps of 1 give 239. The 40th step stops the cell, and t[49] already has a speed again
       // but not yet a new position. Its direction may be either way, so only the size of the
       // speed is checked.
       EXPECT_EQ(t[38].X, 200 + 39);
       EXPECT_EQ(t[39].VX, 0);  // Timer 10
       EXPECT_EQ(t[39].VY, 0);
       for (size_t i = 40; i < 50; ++i) EXPECT_EQ(t[i].X, t[39].X);
       EXPECT_EQ(std::abs(t[49].VX), 1);  // Timer 0: off again
       EXPECT_EQ(std::abs(t[49].VY), 2);
       EXPECT_NE(t[55].X, t[49].X);
     }},
    {"cell bounces off the floor", true, 3, 30,
     [](World&) { return new TCell(200, 320, 0, 2); },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       bool bounced = false;
       for (const Snap& s : t) {
         EXPECT_LT(s.Y + e.HitH / 2, FloorTop);
         if (s.HitY) {
           bounced = true;
           EXPECT_EQ(s.VY, -2);
         }
       }
       EXPECT_TRUE(bounced);
     }},
    {"seed falls and becomes a small flower where it lands", true, 3, 100,
     [](World&) { return new TSeed(200, 250, 1, -3); },
     [](World& w, TEnemy& e, const std::vector<Snap>& t) {
       // The seed's final position can still be read after its death, because Run leaves a dead
       // enemy on the list. The flower must take exactly that position, and the change pays no
       // score.
       ASSERT_TRUE(t.back().Dead);
       ASSERT_EQ(w.All<TMFlower>().size(), 1u);
       TMFlower* f = w.All<TMFlower>()[0];
       EXPECT_EQ(f->X, e.X);
       EXPECT_EQ(f->Y, e.Y);
       EXPECT_EQ(f->Guard, GuardPass);
       EXPECT_TRUE(w.All<TScore>().empty());
     }},
    {"small flower blinks as a bud, rises, lands and hops", true, 3, 260,
     [](World&) { return new TMFlower(200, 336); },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 260u);
       for (size_t i = 0; i < 29; ++i) {
         const int timer = static_cast<int>(i + 1);
         // Steps 1 ... 4 show the first pattern, 5 ... 9 the second, 10 ... 14 the first again,
         // and so on in tens.
         EXPECT_EQ(t[i].Pat, timer % 10 < 5 ? PatCB + 14 : PatCB + 15);
         EXPECT_EQ(t[i].Guard, GuardPass);
         EXPECT_EQ(t[i].Y, 336);
       }
       EXPECT_EQ(t[29].Y, 316);  // Timer 30: up by 20
       EXPECT_EQ(t[29].Guard, GuardNone);
       EXPECT_TRUE(e.HitMap);
       size_t hop = 30;
       while (hop < t.size() && t[hop].Pat != PatCB + 16) hop += 1;
       ASSERT_LT(hop, t.size());
       EXPECT_GE(t[hop].VY, -10);  // -10, and gravity may add one in the same step
       EXPECT_LE(t[hop].VY, -9);
       EXPECT_EQ(t[hop - 1].Pat, PatCB + 15);
       // Index 99 is step 100, and the lower bound leaves 30 steps of room for the random part.
       EXPECT_GE(hop, 69u);  // at Timer 100, after random delays
       EXPECT_LE(hop, 99u);
       for (const Snap& s : t) EXPECT_LT(s.Y + e.HitH / 2, FloorTop);
     }},
    {"fighter bobs around 30 below its entry", false, 4, 200,
     [](World&) { return new TFighter(100, 100, 1, 0); },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       EXPECT_EQ(static_cast<TFighter&>(e).TargetY, 130);
       int32_t lo = 1000, hi = -1000;
       int crossings = 0;
       for (size_t i = 0; i < t.size(); ++i) {
         lo = std::min(lo, t[i].Y);
         hi = std::max(hi, t[i].Y);
         // Counts changes of side around 130. A height of exactly 130 belongs to the lower side,
         // so resting on the line for a step does not count twice.
         if (i > 0 && (t[i - 1].Y < 130) != (t[i].Y < 130)) crossings += 1;
         const int32_t pat = t[i].VY > 1 ? PatE + 25 : t[i].VY < -1 ? PatE + 26 : PatE + 24;
         EXPECT_EQ(t[i].Pat, pat);
       }
       EXPECT_GE(crossings, 3);
       EXPECT_EQ(lo, 100);  // swings 30 above and about 34 below its target
       EXPECT_GE(hi, 160);
       EXPECT_LE(hi, 168);
     }},
    {"tank lands, stops, fires once and drives on toward the hero", true, 4, 120,
     [](World&) {
       Jiki->Y = 330;  // level with the tank: no diagonal on its way
       return new TCar(100, 250, -2, 0);
     },
     [](World& w, TEnemy& e, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 120u);
       size_t stop = 0;
       while (stop < t.size() && !StandsOnFloor(e, t[stop].Y)) stop += 1;
       // Also keeps the later indexes inside the track: at most 39 + 49 = 88 of 120 entries.
       ASSERT_LT(stop, 40u);
       const auto bullets = w.All<TETama>();
       ASSERT_EQ(bullets.size(), 1u);
       EXPECT_EQ(bullets[0]->VX, 3);  // toward the hero on the right
       EXPECT_EQ(bullets[0]->VY, -3);
       EXPECT_EQ(bullets[0]->X, t[stop].X - 8);
       EXPECT_EQ(bullets[0]->Y, t[stop].Y - 8);
       for (size_t i = stop; i < stop + 49; ++i) {
         EXPECT_EQ(t[i].VX, 0);
         EXPECT_TRUE(t[i].Mirror);  // faces the hero
       }
       EXPECT_EQ(t[stop + 49].VX, 2);
       // With a stop at index 20 the speed returns at 69, leaving 50 steps of 2, or 100 pixels, up
       // to index 119.
       EXPECT_EQ(t.back().X, t[stop + 49].X + 2 * static_cast<int32_t>(t.size() - stop - 50));
     }},
    {"tank stops when the hero comes near its diagonal", true, 4, 60,
     [](World&) {
       // The tank starts with dx 300 and dy 240, 60 apart, so it has to drive first. With dy near
       // 240 the difference drops below 32 once dx is under 272, after about 15 steps of 2.
       Jiki->X = 400;
       Jiki->Y = 100;
       return new TCar(100, 340, 2, 0);  // standing on the floor
     },
     [](World&, TEnemy& e, const std::vector<Snap>& t) {
       // It drives right until | |dx| - |dy| | < 32, then stops there.
       size_t stop = 0;
       while (stop < t.size() && t[stop].VX != 0) stop += 1;
       ASSERT_LT(stop, t.size());
       const int32_t dx = std::abs(Jiki->X - t[stop].X), dy = std::abs(Jiki->Y - t[stop].Y);
       EXPECT_LT(std::abs(dx - dy), 32);
       EXPECT_GE(std::abs(std::abs(Jiki->X - t[stop - 1].X) - std::abs(Jiki->Y - t[stop - 1].Y)), 32);
       EXPECT_TRUE(StandsOnFloor(e, t[stop].Y));
     }},
    {"ringed enemy chases open and closes within 50 of the hero's height", false, 4, 200,
     [](World&) { return new TDosei(200, 300); },
     [](World&, TEnemy&, const std::vector<Snap>& t) {
       ASSERT_EQ(t.size(), 200u);
       EXPECT_EQ(t[0].Pat, PatE + 29);  // opens in its first step, chases from the second
       EXPECT_EQ(t[0].Guard, GuardNone);
       EXPECT_EQ(t[1].VX, 2);
       EXPECT_EQ(t[1].VY, -2);
       // The hero is at height 40, so closing needs a height below 90. From 300 at 2 per step that
       // takes about 106 steps of chase, well within the 200.
       size_t closed = 0;
       while (closed < t.size() && t[closed].Guard == GuardNone) closed += 1;
       ASSERT_LT(closed, t.size());
       EXPECT_LT(std::abs(Jiki->Y - t[closed].Y), 50);
       EXPECT_GE(std::abs(Jiki->Y - t[closed - 1].Y), 50);
       for (size_t i = closed; i < t.size(); ++i) {
         EXPECT_EQ(t[i].Guard, GuardStop);
         EXPECT_EQ(t[i].Pat, PatE + 28);
         EXPECT_EQ(t[i].X, t[closed].X);
       }
       int flips = 0;
       for (size_t i = 1; i < closed; ++i)
         if (t[i].Mirror != t[i - 1].Mirror) flips += 1;
       // Asks for a turn about every four steps while open, less one for a cycle cut off at either
       // end.
       EXPECT_GE(flips, static_cast<int>(closed / 4) - 1);
     }},
};

// gtest finds this by argument-dependent lookup, so it must stay in Scenario's namespace. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.Name; }

class CommonEnemy : public ::testing::TestWithParam<Scenario> {};

}  // namespace

// The World must exist before Make, since enemies are built from the running game's globals. It
// lives until Check is done, so the check can still look through Moves.
TEST_P(CommonEnemy, MovesByItsRule) {
  const Scenario& sc = GetParam();
  World world(sc.Floor, sc.Stage);
  TEnemy* e = sc.Make(world);
  Moves->Add(e);
  const std::vector<Snap> track = world.Run(e, sc.Steps);
  // Fatal, because the checks read t[0] and t.back() without testing the size themselves.
  ASSERT_FALSE(track.empty());
  sc.Check(world, *e, track);
}

// gtest accepts only letters, digits and underscores in a case name and wants each one unique.
// Spaces and punctuation are dropped, and the index keeps names apart even when the cut to 60
// makes them equal: "cellbouncesoffthefloor13".
INSTANTIATE_TEST_SUITE_P(Table, CommonEnemy, ::testing::ValuesIn(Scenarios),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           std::string name;
                           // The cast below is needed because isalnum is undefined for negative
                           // values, which a plain char can hold.
                           for (const char* c = info.param.Name; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name.substr(0, 60) + std::to_string(info.index);
                         });

// Constructor defaults of every common enemy, as the table of the stage scripts lists them.
TEST(CommonEnemyDefaults, ScoreGuardMapAndPattern) {
  TestGame game;
  ASSERT_TRUE(game.Started());
  struct Row {
    TEnemy* e;
    const char* cls;
    int32_t score, guard;
    bool map, randomShot, outKill;
    int32_t pat, animPhase;
  };
  // Must come before the table: the hopping insect picks its direction in its constructor, and
  // with the hero at 0 and itself at 10 that gives VX -2.
  Jiki->X = 0;
  const Row rows[] = {
      {new TZButter(10, 10, 1), "TZButter", 100, 0, true, true, true, PatE + 1, 0},
      {new TFBird(10, 10, 1, 0), "TFBird", 150, 0, false, true, true, PatE + 11, 0},
      {new TPengi(10, 10, 1, 0), "TPengi", 100, 0, false, true, true, PatE + 3, 0},
      {new TMonkey(10, 10, 1, 0), "TMonkey", 200, 0, false, true, true, PatE + 7, 0},
      {new TSquid(10, 10, 0, 0), "TSquid", 200, 0, true, true, true, PatE + 5, -1},
      {new TTuru(10, 10), "TTuru", 100, 1, false, false, false, PatE + 13, -1},
      {new TLTuru(10, 10), "TLTuru", 100, 1, false, false, false, PatE + 13, -1},
      {new TInsec(10, 10), "TInsec", 100, 2, false, false, false, PatE + 14, -1},
      {new TInsec2(10, 10), "TInsec2", 100, 0, true, false, true, PatE + 15, 0},
      {new TCell(10, 10, 1, 1), "TCell", 50, 0, true, true, true, PatE + 17, 0},
      {new TSeed(10, 10, 1, 1), "TSeed", 100, 1, true, false, true, PatB + 1, -1},
      {new TMFlower(10, 10), "TMFlower", 20, 1, false, true, true, PatCB + 15, -1},
      {new TFighter(10, 10, 1, 0), "TFighter", 100, 0, false, true, true, PatE + 24, -1},
      {new TCar(10, 10, 1, 0), "TCar", 100, 0, false, true, true, PatE + 27, -1},
      {new TDosei(10, 10), "TDosei", 200, 1, true, true, true, PatE + 28, -1},
  };
  // No enemy is stepped here, so the values are those the constructors left.
  for (const Row& r : rows) {
    Moves->Add(r.e);
    EXPECT_STREQ(r.e->ClassName(), r.cls);
    EXPECT_EQ(r.e->ScoreValue, r.score) << r.cls;
    EXPECT_EQ(r.e->Guard, r.guard) << r.cls;
    EXPECT_EQ(r.e->HitMap, r.map) << r.cls;
    EXPECT_EQ(r.e->RandomShot, r.randomShot) << r.cls;
    EXPECT_EQ(r.e->OutKill, r.outKill) << r.cls;
    EXPECT_EQ(r.e->Pat, r.pat) << r.cls;
    EXPECT_EQ(r.e->AnimPhase, r.animPhase) << r.cls;
    EXPECT_EQ(r.e->Life, 1) << r.cls;
  }
  // These indexes are positions in the table above; a row inserted before them shifts them all.
  EXPECT_EQ(rows[4].e->VY, 8);   // the squid drops at 8
  EXPECT_EQ(rows[5].e->VY, 4);   // the vine at 4
  EXPECT_EQ(rows[6].e->VY, 6);   // the lance at 6
  EXPECT_EQ(rows[7].e->VY, 3);   // the insect at 3
  EXPECT_EQ(rows[8].e->VX, -2);  // the hopping insect toward the hero at x 0
  EXPECT_FALSE(rows[14].e->AutoTurn);
  EXPECT_EQ(rows[0].e->VY, -3);
  EXPECT_EQ(static_cast<TPengi*>(rows[2].e)->WalkVX, 1);
  EXPECT_EQ(rows[2].e->AnimWait, 3);
}

// More than 100 enemies: cells die off at random, and pay nothing for it.
TEST(CommonEnemyCrowd, CellsDieOffAboveAHundredEnemies) {
  TestGame game;
  ASSERT_TRUE(game.Started());
  for (int cx = 0; cx < 198; ++cx)
    for (int cy = 0; cy < 15; ++cy) Spr->SetCell(cx, cy, PatMap, false);
  ScrollX = 0;
  Jiki->Invincible = 1000000;
  Jiki->X = 5000;
  std::vector<TCell*> cells;
  for (int i = 0; i < 200; ++i) {
    cells.push_back(new TCell(100 + i, 100 + i, 1, 1));
    Moves->Add(cells.back());
  }
  // Recounts at each call, so the same lambda serves before and after the limit is crossed.
  const auto dead = [&] {
    return std::count_if(cells.begin(), cells.end(), [](TCell* c) { return c->Dead; });
  };
  // The limit itself is not yet a crowd: 200 cells over 20 steps get 4000 chances to die at 100
  // and none may. One enemy more switches the deaths on.
  EnemyCount = 100;
  for (int step = 0; step < 20; ++step)
    for (TCell* c : cells) c->Move();
  EXPECT_EQ(dead(), 0);
  EnemyCount = 101;
  for (int step = 0; step < 20; ++step)
    for (TCell* c : cells)
      if (!c->Dead) c->Move();
  // Such a random count spreads by about 5.5 around 36, so both bounds lie roughly four or more
  // spreads away and chance alone should hardly ever fail the test.
  EXPECT_GT(dead(), 15);  // about 1 in 100 per step: some 36 of 200 in 20 steps
  EXPECT_LT(dead(), 70);
  for (const auto& a : Moves->Items) EXPECT_EQ(dynamic_cast<TScore*>(a), nullptr);
}
