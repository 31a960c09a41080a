// The scenes run headless: the title and its start, the stage construction, the spawn
// schedules and the boss call, the scheduled switch, and the game-over scene with its continue
// countdown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/actors/SLetter.h"
#include "game/core/Globals.h"
#include "game/enemies/SEnemy.h"
#include "game/enemies/SMidBos.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "game/stage/SAppear.h"
#include "game/stage/SMap.h"
#include "support/TestSupport.h"

namespace {

template <class T>
std::vector<T*> All() {
  std::vector<T*> found;
  for (const auto& a : Moves->Items)
    if (auto* t = dynamic_cast<T*>(a); t && !a->Dead) found.push_back(t);
  return found;
}

TZoneL* Label(const std::string& text) {
  for (TZoneL* z : All<TZoneL>())
    if (z->Text == text) return z;
  return nullptr;
}

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Game.Started()); }

  void Down(int key) { Game.Runner.Form()->FormKeyDown(key); }
  void Up(int key) { Game.Runner.Form()->FormKeyUp(key); }
  // A key held for the step that follows (the scenes read the flags of the step before).
  void Press(int key) {
    Down(key);
    Game.Steps(2);
    Up(key);
  }
  // Starts a game from the title with the shot key; answers false if it did not start.
  void StartFromTitle() {
    Game.Steps(120);
    Press('Z');
  }
  // A stand-in mid-boss that keeps a stage's spawning going: it sits still, off the hero's
  // path, and never leaves.
  TMidBos* StandIn() {
    auto* m = new TMidBos(Jiki->X, -400, 0, 0, false);
    m->OutKill = false;
    m->Touchable = false;
    m->Guard = GuardPass;
    m->Pat = -1;
    Moves->Add(m);
    return m;
  }
  // Keeps the hero out of harm during long runs.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) {
      Jiki->Invincible = 1000;
      Game.Steps(1);
    }
  }
  // Runs one step (the hero kept out of harm) and answers the actors it created.
  std::vector<TMove*> StepCollect() { return CollectCreated([this] { Steps(1); }); }
  // The scene as the given class, or null.
  template <class T>
  T* Scene() const {
    return dynamic_cast<T*>(Appear);
  }

  TestGame Game{{"cheat", "1"}};
};

}  // namespace

TEST_F(SceneTest, TitleIgnoresTheShotKeyForItsFirstHundredStepsThenStartsStage1) {
  ASSERT_NE(Scene<TTitle>(), nullptr);
  EXPECT_EQ(Stage, 0);
  EXPECT_FALSE(ScrollFollow);
  TTitle* title = Scene<TTitle>();
  ASSERT_NE(title->PressLabel, nullptr);
  ASSERT_NE(title->MakerLabel, nullptr);
  EXPECT_EQ(title->PressLabel->Text, "press z button");
  EXPECT_EQ(title->PressLabel->Blink > 0, true);
  EXPECT_EQ(All<TLogo>().size(), 1u);

  // The scenes read the flags of the step before: the title sees the key in its steps 52 ... 100.
  Game.Steps(50);
  Down('Z');
  Game.Steps(49);
  Up('Z');
  Game.Steps(1);
  EXPECT_EQ(Appear, title);
  EXPECT_EQ(title->SceneTime, 100);
  Game.Steps(5);
  EXPECT_EQ(Appear, title);
  EXPECT_EQ(Stage, 0);

  Score = 1234;
  Rest = 0;
  Jiki->Power = 10;
  Press('Z');
  auto* stage = Scene<TStage1>();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(Stage, 1);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(Rest, StartRest);
  EXPECT_EQ(Jiki->Power, 2000);
  EXPECT_TRUE(ScrollFollow);
  EXPECT_FALSE(UseJoystick);
  EXPECT_EQ(PatMap, PatM1);
  EXPECT_GE(MapFader->RevealStep, 0);
  EXPECT_TRUE(All<TTitle>().empty());
  EXPECT_EQ(All<TMidBos>().size(), 10u);
  // The title's texts are gone, the zone labels come in from both sides.
  for (TLetter* l : All<TLetter>()) EXPECT_TRUE(l->Text != "press z button" && l->Text != "2026 rilo team");
  TZoneL* number = Label("stage 1");
  TZoneL* name = Label("rainfall hill");
  ASSERT_NE(number, nullptr);
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(number->Y, 100);
  EXPECT_EQ(name->Y, 135);
  EXPECT_EQ(number->StopX, 256);
  EXPECT_EQ(name->StopX, 256);
  EXPECT_EQ(number->HoldTime, 100);
  EXPECT_GT(number->VX, 0);
  EXPECT_LT(name->VX, 0);
  // The logo falls out of view and is gone.
  Game.Steps(200);
  EXPECT_TRUE(All<TLogo>().empty());
}

// The mid-boss and boss tests wait for those units: enable them when the classes are wired into
// the stage scripts.
namespace {

// Ends every enemy, pass after pass (dying ones may leave others).
void KillEnemies() {
  for (int pass = 0; pass < 20; ++pass) {
    bool found = false;
    for (TMove* a : Moves->Items)
      if (auto* e = dynamic_cast<TEnemy*>(a); e && !e->Dead) {
        e->Die();
        found = true;
      }
    if (!found) break;
  }
}

// Ends every enemy and lets the actor list free them.
void ClearField(TestGame& game) {
  KillEnemies();
  game.Steps(1);
}

std::vector<TMove*> OfClass(const char* name) {
  std::vector<TMove*> found;
  for (const auto& a : Moves->Items)
    if (std::string(a->ClassName()) == name && !a->Dead) found.push_back(a);
  return found;
}

}  // namespace

TEST_F(SceneTest, EveryStagePlacesItsTenMidBosses576PixelsApart) {
  Game.Steps(120);
  Press('Z');
  ASSERT_EQ(Stage, 1);
  Jiki->X = 1000;
  for (int stage = 1; stage <= 4; ++stage) {
    SCOPED_TRACE(testing::Message() << "stage " << stage);
    ClearField(Game);
    const int hx = Jiki->X;
    SwitchScene(stage);  // inspected before any of them has moved
    std::vector<TMove*> placed;
    for (const auto& a : Moves->Items)
      if (dynamic_cast<TMidBos*>(a)) placed.push_back(a);
    ASSERT_EQ(placed.size(), 10u);
    for (int i = 0; i < 10; ++i) {
      const TMove* m = placed[size_t(i)];
      const std::string kind = m->ClassName();
      switch (stage) {
        case 1:
          EXPECT_EQ(kind, "TCloud");
          EXPECT_EQ(m->X, hx + 576 * (i + 1));
          EXPECT_EQ(m->Y, 30);
          break;
        case 2:
          EXPECT_EQ(kind, "TVolcano");
          EXPECT_EQ(m->X, FloorDiv(hx, 192) * 192 + 480 + 576 * i);
          break;
        case 3:
          EXPECT_EQ(kind, "TFlower");
          EXPECT_EQ(m->X, hx + 576 * (i + 1));
          EXPECT_EQ(m->Y, 100);
          break;
        default:
          EXPECT_EQ(kind, i % 2 == 0 ? "TKachung" : "TSwing");
          EXPECT_EQ(m->X, FloorDiv(hx, 192) * 192 + 576 * (i + 1) + 96);
          if (i % 2 == 0) {
            EXPECT_EQ(m->Y, 12);
          }
          break;
      }
    }
  }
  // Stage 4 begun with DrainKey held has none.
  ClearField(Game);
  Down('P');
  SwitchScene(4);
  Up('P');
  EXPECT_TRUE(All<TMidBos>().empty());
}

TEST_F(SceneTest, EveryStageCallsItsBossOnceTheFieldIsClear) {
  Game.Steps(120);
  Press('Z');
  for (int stage = 1; stage <= 4; ++stage) {
    SCOPED_TRACE(testing::Message() << "stage " << stage);
    ClearField(Game);
    SwitchScene(stage);
    KillEnemies();  // the mid-bosses too: no more spawns, and once the debris is gone, the boss
    int steps = 0;
    while (!BossMode && steps < 400) {
      Steps(1);
      steps += 1;
    }
    ASSERT_TRUE(BossMode);
    const std::string boss = "TBoss" + std::to_string(stage);
    EXPECT_EQ(OfClass(boss.c_str()).size(), 1u);
    BossMode = false;
    ClearField(Game);
  }
}

TEST_F(SceneTest, TitleStartsWithJoystickButtonOneAndThenReadsTheJoystick) {
  Game.Steps(120);
  Game.Host.SetJoystick(plat::JoyInfo{32768, 32768, 0, 1});
  Game.Steps(3);
  Game.Host.SetJoystick(plat::JoyInfo{32768, 32768, 0, 0});
  EXPECT_EQ(Stage, 1);
  EXPECT_TRUE(UseJoystick);
}

TEST_F(SceneTest, TitleLogoDropsInAndRestsAtOneHundredTen) {
  TLogo* logo = All<TLogo>().at(0);
  EXPECT_EQ(logo->Pat, PatTitle);
  EXPECT_LT(logo->Y, 0);
  EXPECT_EQ(logo->X, ScrollX + 256);
  int lowest = logo->Y;
  Game.Steps(400);
  for (int i = 0; i < 200; ++i) {
    Game.Steps(1);
    lowest = std::max(lowest, logo->Y);
  }
  EXPECT_EQ(logo->Y, 110);
  EXPECT_EQ(lowest, 110);
  EXPECT_EQ(logo->VY, 0);
}

TEST_F(SceneTest, TitleVisitorsComeFromTheRightEdgeEveryFiftyStepsAfterStepOneThousand) {
  TTitle* title = Scene<TTitle>();
  auto enemies = [] { return All<TEnemy>(); };
  Game.Steps(1000);
  EXPECT_TRUE(enemies().empty());
  std::set<std::string> kinds;
  for (int step = 1001; step <= 2500; ++step) {
    const std::vector<TMove*> created = StepCollect();
    ASSERT_EQ(title->SceneTime, step);
    int fresh = 0;
    for (TMove* a : created) {
      auto* e = dynamic_cast<TEnemy*>(a);
      if (!e) continue;
      fresh += 1;
      kinds.insert(e->ClassName());
      EXPECT_EQ(e->X, ScrollX + 512);
      const std::string kind = e->ClassName();
      if (kind == "TZButter") {
        EXPECT_TRUE(e->VX >= -3 && e->VX <= -1);
      } else if (kind == "TFBird") {
        EXPECT_TRUE(e->VX >= -4 && e->VX <= -2);
        EXPECT_EQ(e->Y, title->Y);
      } else {
        EXPECT_TRUE(kind == "TPengi" || kind == "TMonkey") << kind;
        EXPECT_TRUE(e->VX >= -3 && e->VX <= -1);
        EXPECT_EQ(e->Y, title->Y);
      }
    }
    EXPECT_EQ(fresh, step % 50 == 0 ? 1 : 0) << "step " << step;
  }
  EXPECT_EQ(kinds.size(), 4u);
}

TEST_F(SceneTest, FirstSpawnDecisionComesAtTheStagesTwoHundredFirstStep) {
  StartFromTitle();
  auto* stage = Scene<TStage1>();
  ASSERT_NE(stage, nullptr);
  StandIn();
  auto common = [] {
    return All<TZButter>().size() + All<TPengi>().size() + All<TSquid>().size();
  };
  Steps(200 - stage->SceneTime);
  EXPECT_EQ(stage->SceneTime, 200);
  EXPECT_EQ(stage->SpawnWait, 0);
  EXPECT_EQ(common(), 0u);
  Steps(1);
  EXPECT_EQ(common(), 1u);
  EXPECT_TRUE(stage->SpawnWait == 59 || stage->SpawnWait == 19) << stage->SpawnWait;
  EXPECT_FALSE(BossMode);
}

TEST_F(SceneTest, TheBossIsNotCalledWhileAnyEnemyLives) {
  StartFromTitle();
  auto* stage = Scene<TStage1>();
  ASSERT_NE(stage, nullptr);
  ClearField(Game);
  // No mid-boss, but one enemy somewhere in the world.
  auto* straggler = new TEnemy(Jiki->X + 3000, -300, 0, 0, false);
  straggler->OutKill = false;
  straggler->Touchable = false;
  Moves->Add(straggler);
  Steps(600);
  EXPECT_FALSE(BossMode);
  EXPECT_TRUE(All<TZButter>().empty() && All<TPengi>().empty() && All<TSquid>().empty());
  straggler->Die();
  // The next decision, at most one period later, calls the boss.
  int waited = 0;
  while (!BossMode && waited < 61) {
    Steps(1);
    waited += 1;
  }
  EXPECT_TRUE(BossMode);
  EXPECT_LE(waited, 60);
  EXPECT_EQ(stage->SpawnWait, 59);
  // During the boss fight nothing spawns any more.
  StandIn();
  Steps(300);
  EXPECT_TRUE(All<TZButter>().empty() && All<TPengi>().empty() && All<TSquid>().empty());
}

namespace {

// What an enemy looked like when it was created.
struct Born {
  int X, Y, VX, VY;
};

// One spawn: the scene time it happened at, what came, and where the spawn point and the hero
// were.
struct Spawn {
  int Time;
  std::string Kind;
  Born Actor;
  int SpawnX, SpawnY, Side, HeroX;
};

}  // namespace

class SpawnTest : public SceneTest {
 protected:
  // Runs stage `stage` for `steps` steps with `midBosses` stand-ins and records every enemy
  // that appears.
  // With `hop`, the hero is moved 100 pixels on every 300 steps (a hero that stands still
  // never gets a second squid).
  std::vector<Spawn> Record(int stage, int midBosses, int steps, bool hop = false) {
    Game.Steps(120);
    Down('0' + stage);
    Game.Steps(1);
    Up('0' + stage);
    Press('Z');
    EXPECT_EQ(Stage, stage);
    ClearField(Game);  // the stage's own mid-bosses give way to the stand-ins
    for (int i = 0; i < midBosses; ++i) StandIn();
    std::vector<Spawn> spawns;
    for (int i = 0; i < steps; ++i) {
      if (hop && i % 300 == 0) Jiki->X += 100;
      for (TMove* a : StepCollect()) {
        auto* e = dynamic_cast<TEnemy*>(a);
        if (!e || dynamic_cast<TETama*>(e)) continue;  // debris and bullets
        spawns.push_back({Appear->SceneTime, e->ClassName(), {e->X, e->Y, e->VX, e->VY}, Appear->X, Appear->Y,
                          Appear->Side, Jiki->X});
      }
    }
    return spawns;
  }
  // The spawns grouped by the scene time of their decision.
  static std::map<int, std::vector<Spawn>> ByTime(const std::vector<Spawn>& spawns) {
    std::map<int, std::vector<Spawn>> groups;
    for (const Spawn& s : spawns) groups[s.Time].push_back(s);
    return groups;
  }
  static std::vector<int> Gaps(const std::map<int, std::vector<Spawn>>& groups) {
    std::vector<int> gaps;
    int last = -1;
    for (const auto& [time, group] : groups) {
      if (last >= 0) gaps.push_back(time - last);
      last = time;
    }
    return gaps;
  }
};

TEST_F(SpawnTest, Stage1ButterflyBurstsPenguinsAndSquids) {
  const auto spawns = Record(1, 1, 4000, true);
  const auto groups = ByTime(spawns);
  ASSERT_GT(groups.size(), 40u);
  EXPECT_GE(groups.begin()->first, 201);
  std::map<std::string, int> seen;
  int lastSquidHeroX = 0;
  std::vector<int> butterflyTimes;
  for (const auto& [time, group] : groups) {
    ASSERT_EQ(group.size(), 1u) << "at " << time;
    const Spawn& s = group[0];
    seen[s.Kind] += 1;
    EXPECT_EQ(s.Actor.X, s.SpawnX);
    EXPECT_EQ(s.SpawnX, s.HeroX - 270 * s.Side);
    if (s.Kind == "TSquid") {
      EXPECT_EQ(s.Actor.Y, 197);
      EXPECT_EQ(s.Actor.VX, 0);
      EXPECT_GT(std::abs(s.HeroX - lastSquidHeroX), 32) << "a squid where the last one was";
      lastSquidHeroX = s.HeroX;
    } else {
      EXPECT_TRUE(s.Kind == "TZButter" || s.Kind == "TPengi") << s.Kind;
      EXPECT_EQ(s.Actor.Y, s.SpawnY);
      EXPECT_EQ(s.Actor.VX, 2 * s.Side);
      if (s.Kind == "TZButter") butterflyTimes.push_back(time);
    }
  }
  EXPECT_GT(seen["TZButter"], 0);
  EXPECT_GT(seen["TPengi"], 0);
  EXPECT_GT(seen["TSquid"], 0);
  // Butterflies come in fours, 20 steps apart, from one side; other decisions 60 apart.
  ASSERT_EQ(butterflyTimes.size() % 4, 0u);
  for (size_t i = 0; i < butterflyTimes.size(); i += 4) {
    const int t = butterflyTimes[i];
    int side = groups.at(t)[0].Side;
    for (int k = 1; k < 4; ++k) {
      ASSERT_EQ(butterflyTimes[i + k], t + 20 * k);
      EXPECT_EQ(groups.at(t + 20 * k)[0].Side, side);
    }
  }
  // A decision comes 20 steps after a butterfly (inside a burst and after its last one), else
  // 60 steps after the one before.
  int last = -1;
  for (const auto& [time, group] : groups) {
    if (last >= 0) {
      const int wait = groups.at(last)[0].Kind == "TZButter" ? 20 : 60;
      EXPECT_EQ(time - last, wait) << "decisions at " << last << " and " << time;
    }
    last = time;
  }
}

TEST_F(SpawnTest, Stage2BirdTriosAndMonkeys) {
  const auto spawns = Record(2, 1, 3000);
  const auto groups = ByTime(spawns);
  ASSERT_GT(groups.size(), 30u);
  int trios = 0, monkeys = 0;
  for (const auto& [time, group] : groups) {
    if (group[0].Kind == "TFBird") {
      ASSERT_EQ(group.size(), 3u);
      trios += 1;
      std::set<int> ys;
      for (const Spawn& s : group) {
        EXPECT_EQ(s.Kind, "TFBird");
        EXPECT_EQ(s.Actor.X, s.SpawnX);
        EXPECT_EQ(s.Actor.VX, 3 * s.Side);
        ys.insert(s.Actor.Y - s.SpawnY);
      }
      EXPECT_EQ(ys, (std::set<int>{-50, 0, 50}));
    } else {
      ASSERT_EQ(group.size(), 1u);
      EXPECT_EQ(group[0].Kind, "TMonkey");
      EXPECT_EQ(group[0].Actor.X, group[0].SpawnX);
      EXPECT_EQ(group[0].Actor.Y, group[0].SpawnY);
      EXPECT_EQ(group[0].Actor.VX, 2 * group[0].Side);
      monkeys += 1;
    }
  }
  EXPECT_GT(trios, 0);
  EXPECT_GT(monkeys, trios);
  for (int gap : Gaps(groups)) EXPECT_EQ(gap, 70);
}

TEST_F(SpawnTest, Stage3CellsAndCagesWhileManyMidBossesRemain) {
  const auto spawns = Record(3, 10, 3000);
  const auto groups = ByTime(spawns);
  int cages = 0, cellPairs = 0, lastCage = -1000;
  for (const auto& [time, group] : groups) {
    if (group[0].Kind == "TCell") {
      ASSERT_EQ(group.size(), 2u);
      cellPairs += 1;
      for (const Spawn& s : group) {
        EXPECT_EQ(s.Kind, "TCell");
        EXPECT_GE(s.Actor.X, s.SpawnX - 20);
        EXPECT_LE(s.Actor.X, s.SpawnX + 19);
        EXPECT_TRUE(s.Actor.Y >= 30 && s.Actor.Y < 380);
        EXPECT_EQ(s.Actor.VX, 3 * s.Side);
        EXPECT_EQ(s.Actor.VY, 1);
      }
    } else {
      // A cage: two curtains of twelve vines 256 left and right of the hero, three insects
      // above each.
      ASSERT_EQ(group.size(), 30u) << "at " << time;
      cages += 1;
      EXPECT_GE(time - lastCage, 500);
      lastCage = time;
      std::multiset<std::pair<int, int>> turu, insec, expectTuru, expectInsec;
      const int hx = group[0].HeroX;
      for (int i = 0; i < 12; ++i) {
        expectTuru.insert({hx - 256, -32 * i});
        expectTuru.insert({hx + 256, -32 * i});
      }
      for (int i = 0; i < 3; ++i) {
        expectInsec.insert({hx + 256, -64 * i - 250});
        expectInsec.insert({hx - 256, -64 * i - 225});
      }
      for (const Spawn& s : group) {
        if (s.Kind == "TTuru") turu.insert({s.Actor.X, s.Actor.Y});
        else if (s.Kind == "TInsec") insec.insert({s.Actor.X, s.Actor.Y});
        else ADD_FAILURE() << s.Kind;
      }
      EXPECT_EQ(turu, expectTuru);
      EXPECT_EQ(insec, expectInsec);
    }
  }
  EXPECT_GT(cages, 1);
  EXPECT_GT(cellPairs, cages);
  for (int gap : Gaps(groups)) EXPECT_EQ(gap % 40, 0);
}

TEST_F(SpawnTest, Stage3LancesAndHoppingInsectsWithFewMidBosses) {
  const auto spawns = Record(3, 3, 3000);
  const auto groups = ByTime(spawns);
  int lances = 0, hoppers = 0, lastLance = -1000;
  for (const auto& [time, group] : groups) {
    const std::string kind = group[0].Kind;
    if (kind == "TLTuru") {
      ASSERT_EQ(group.size(), 12u);
      lances += 1;
      EXPECT_GE(time - lastLance, 100);
      lastLance = time;
      const int x = group[0].Actor.X;
      EXPECT_GE(x, group[0].HeroX - 50);
      EXPECT_LE(x, group[0].HeroX + 49);
      std::set<int> ys;
      for (const Spawn& s : group) {
        EXPECT_EQ(s.Kind, "TLTuru");
        EXPECT_EQ(s.Actor.X, x);
        ys.insert(s.Actor.Y);
      }
      for (int i = 0; i < 12; ++i) EXPECT_TRUE(ys.count(-32 * i));
    } else if (kind == "TInsec2") {
      ASSERT_EQ(group.size(), 1u);
      EXPECT_EQ(group[0].Actor.X, group[0].SpawnX);
      EXPECT_EQ(group[0].Actor.Y, group[0].SpawnY);
      hoppers += 1;
    } else {
      EXPECT_EQ(kind, "TCell");
      EXPECT_EQ(group.size(), 2u);
    }
  }
  EXPECT_GT(lances, 1);
  EXPECT_GT(hoppers, 1);
}

TEST_F(SpawnTest, Stage4FighterBurstsTanksAndRingedEnemies) {
  const auto spawns = Record(4, 1, 5000);
  const auto groups = ByTime(spawns);
  ASSERT_GT(groups.size(), 30u);
  std::map<std::string, int> seen;
  std::vector<int> fighterTimes;
  for (const auto& [time, group] : groups) {
    ASSERT_EQ(group.size(), 1u);
    const Spawn& s = group[0];
    seen[s.Kind] += 1;
    EXPECT_EQ(s.Actor.X, s.SpawnX);
    EXPECT_EQ(s.Actor.Y, s.SpawnY);
    if (s.Kind == "TFighter") {
      EXPECT_EQ(s.Actor.VX, 3 * s.Side);
      fighterTimes.push_back(time);
    } else if (s.Kind == "TCar") {
      EXPECT_EQ(s.Actor.VX, 2 * s.Side);
    } else {
      EXPECT_EQ(s.Kind, "TDosei");
      EXPECT_EQ(s.Actor.VX, 0);
    }
  }
  EXPECT_EQ(seen.size(), 3u);
  // Fighters come in fours at 0, 20, 40 and 60 steps, then the next decision 100 steps later.
  ASSERT_EQ(fighterTimes.size() % 4, 0u);
  for (size_t i = 0; i < fighterTimes.size(); i += 4) {
    const int t = fighterTimes[i];
    for (int k = 1; k < 4; ++k) ASSERT_EQ(fighterTimes[i + k], t + 20 * k);
    auto next = groups.upper_bound(t + 60);
    if (next != groups.end()) {
      EXPECT_EQ(next->first, t + 160);
    }
  }
}

namespace {

// Plays stage `stage` until the hero has lost its last life and the game-over scene is on.
class GameOverTest : public SceneTest {
 protected:
  TGameOver* LoseInStage(int stage) {
    Game.Steps(120);
    Down('0' + stage);
    Game.Steps(1);
    Up('0' + stage);
    Press('Z');
    EXPECT_EQ(Stage, stage);
    Game.Steps(30);
    Rest = 0;
    Jiki->Invincible = 0;
    Jiki->LoseLife();
    EXPECT_EQ(Rest, -1);
    for (int i = 0; i < 400 && !Scene<TGameOver>(); ++i) Game.Steps(1);
    return Scene<TGameOver>();
  }
  // Steps from the continue label's step (scene time 250) to the step that shows "game over",
  // the jump key held or not.
  int CountdownSteps(bool jump) {
    TGameOver* over = LoseInStage(1);
    if (!over) return -1;
    Until(over, 240);
    if (jump) Down('X');  // no effect before the countdown starts
    Until(over, 250);
    int steps = 0;
    while (Appear == over && over->GameOverCount == 0 && steps < 1000) {
      Game.Steps(1);
      steps += 1;
    }
    return steps;
  }
  // Steps until the scene's clock reads `time` (the scene's first step reads 1).
  void Until(TGameOver* scene, int time) {
    while (Appear == scene && scene->SceneTime < time) Game.Steps(1);
  }
};

}  // namespace

TEST_F(GameOverTest, LosingTheLastLifeLeadsToGameOverWithAFieldClearedOfEnemies) {
  Game.Steps(120);
  Press('Z');
  ASSERT_EQ(Stage, 1);
  for (int i = 0; i < 5; ++i) {
    auto* e = new TEnemy(Jiki->X + 100 * i, -300, 0, 0, false);
    e->OutKill = false;
    e->Touchable = false;
    Moves->Add(e);
  }
  Rest = 0;
  Jiki->Invincible = 0;
  Jiki->LoseLife();
  int steps = 0;
  while (!Scene<TGameOver>() && steps < 400) {
    Game.Steps(1);
    steps += 1;
  }
  auto* over = Scene<TGameOver>();
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(Stage, -1);
  EXPECT_EQ(over->ContinueStage, 1);
  EXPECT_EQ(PatMap, PatM1);
  // Only the debris of the wiped landscape flies about.
  for (TEnemy* e : All<TEnemy>()) EXPECT_STREQ(e->ClassName(), "TETama");
  EXPECT_GE(MapFader->RevealStep, 0);
  EXPECT_TRUE(All<TStage1>().empty());
}

TEST_F(GameOverTest, ContinueDigitShowsNineForSixtyStepsThenCountsDown) {
  TGameOver* over = LoseInStage(1);
  ASSERT_NE(over, nullptr);
  Until(over, 249);
  EXPECT_EQ(over->ContinueLabel, nullptr);
  Game.Steps(1);
  ASSERT_EQ(over->SceneTime, 250);
  ASSERT_NE(over->ContinueLabel, nullptr);
  TZoneL* label = over->ContinueLabel;
  EXPECT_EQ(label->Text, "continue 9");
  EXPECT_EQ(label->Y, 100);
  EXPECT_EQ(label->HoldTime, 10000);
  ASSERT_NE(over->PressLabel, nullptr);
  EXPECT_EQ(over->PressLabel->Text, "press z button");
  EXPECT_EQ(over->PressLabel->Y, 160);
  EXPECT_GT(over->PressLabel->Blink, 0);
  const size_t glyphs = label->Glyphs.size();
  const TSSAttr* first = label->Glyphs[0];
  std::map<std::string, int> shown;
  for (int i = 0; i < 600; ++i) {
    Game.Steps(1);
    shown[label->Text] += 1;
  }
  // Steps 250 ... 309 show 9 (the label's first step included), then every digit 60 steps.
  EXPECT_EQ(shown["continue 9"] + 1, 60);
  for (int d = 8; d >= 1; --d) EXPECT_EQ(shown["continue " + std::to_string(d)], 60) << d;
  EXPECT_EQ(label->Glyphs.size(), glyphs);
  EXPECT_EQ(label->Glyphs[0], first);  // the same glyph sprites, only the digit changes
  EXPECT_EQ(over->GameOverCount, 2);
  EXPECT_NE(Label("game over"), nullptr);
}

TEST_F(GameOverTest, TheCountdownRunsSixHundredStepsFromTheContinueLabel) {
  EXPECT_EQ(CountdownSteps(false), 600);
}

TEST_F(GameOverTest, TheJumpKeyShortensTheCountdownToTwoHundredSteps) {
  EXPECT_EQ(CountdownSteps(true), 201);
}

TEST_F(GameOverTest, ContinuingRestartsTheLostStageWithANewGame) {
  TGameOver* over = LoseInStage(2);
  ASSERT_NE(over, nullptr);
  EXPECT_EQ(over->ContinueStage, 2);
  Score = 45600;
  Until(over, 400);
  TZoneL* cont = over->ContinueLabel;
  TZoneL* press = over->PressLabel;
  ASSERT_NE(cont, nullptr);
  Down('Z');
  Game.Steps(2);
  Up('Z');
  auto* stage = Scene<TStage2>();
  ASSERT_NE(stage, nullptr);
  EXPECT_EQ(Stage, 2);
  EXPECT_EQ(Score, 0);
  EXPECT_EQ(Rest, StartRest);
  EXPECT_EQ(Jiki->Power, 2000);
  EXPECT_EQ(PatMap, PatM2);
  EXPECT_GE(MapFader->RevealStep, 0);
  EXPECT_NE(Label("stage 2"), nullptr);
  EXPECT_NE(Label("volcano fireworks"), nullptr);
  // The game-over labels were released and slide away.
  EXPECT_LE(cont->HoldTime, 1);
  EXPECT_LE(press->HoldTime, 1);
  Game.Steps(60);
  EXPECT_EQ(Label("press z button"), nullptr);
  EXPECT_EQ(Label("continue 8"), nullptr);
  EXPECT_EQ(Label("continue 7"), nullptr);
}

TEST_F(GameOverTest, RunningOutOfTimeShowsGameOverAndReturnsToTheTitle) {
  TGameOver* over = LoseInStage(1);
  ASSERT_NE(over, nullptr);
  Until(over, 849);
  EXPECT_EQ(over->GameOverCount, 0);
  Game.Steps(1);
  EXPECT_GT(over->GameOverCount, 0);
  EXPECT_EQ(over->ContinueLabel, nullptr);
  TZoneL* gameOver = Label("game over");
  ASSERT_NE(gameOver, nullptr);
  EXPECT_EQ(gameOver->Y, 130);
  EXPECT_EQ(gameOver->HoldTime, 300);
  // The shot key no longer continues.
  Down('Z');
  Game.Steps(2);
  Up('Z');
  EXPECT_EQ(Appear, over);
  int steps = 2;
  while (Appear == over && steps < 400) {
    Game.Steps(1);
    steps += 1;
  }
  EXPECT_EQ(steps, 299);
  EXPECT_NE(Scene<TTitle>(), nullptr);
  EXPECT_EQ(Stage, 0);
  // The map stays blank.
  for (int32_t v : Spr->Map.Cells) ASSERT_EQ(v, PatJ + 21);
}

TEST_F(SceneTest, ScheduledSwitchComesAfterOneHundredStepsAndTheOldStageSpawnsNoMore) {
  Game.Steps(120);
  Press('Z');
  auto* stage = Scene<TStage1>();
  ASSERT_NE(stage, nullptr);
  StandIn();
  BossMode = true;
  stage->ScheduleScene(2);
  EXPECT_TRUE(SceneChange);
  EXPECT_EQ(stage->SwitchCount, 100);
  EXPECT_EQ(stage->NextScene, 2);
  Steps(99);
  EXPECT_EQ(Appear, stage);
  // The old stage's decision would fall on the switching step.
  stage->SpawnWait = 0;
  const size_t before = All<TZButter>().size() + All<TPengi>().size() + All<TSquid>().size();
  Steps(1);
  ASSERT_NE(Scene<TStage2>(), nullptr);
  EXPECT_EQ(Stage, 2);
  EXPECT_FALSE(BossMode);
  EXPECT_EQ(All<TZButter>().size() + All<TPengi>().size() + All<TSquid>().size(), before);
  EXPECT_TRUE(All<TStage1>().empty());
}

TEST_F(SceneTest, SwitchSceneToAnUnknownNumberEndsTheSceneAndStartsNone) {
  SwitchScene(7);
  EXPECT_EQ(Appear, nullptr);
  EXPECT_TRUE(ScrollFollow);
  EXPECT_EQ(Jiki->Invincible, 200);
  Game.Steps(2);
  EXPECT_TRUE(All<TAppear>().empty());
  // The title's texts went with it.
  for (TLetter* l : All<TLetter>()) EXPECT_NE(l->Text, "press z button");
  SwitchScene(3);
  EXPECT_NE(Scene<TStage3>(), nullptr);
  EXPECT_EQ(Jiki->Invincible, 300);
  EXPECT_EQ(EnemyCount, 1);
  EXPECT_EQ(MidBosCount, 1);
  EXPECT_EQ(Appear->X, Jiki->X + 350);
  EXPECT_EQ(Appear->SpawnWait, 200);
  EXPECT_EQ(Appear->SwitchCount, -1);
}

TEST_F(SceneTest, SpawnPointLiesTwoHundredSeventyBeforeOrBehindTheHero) {
  Game.Steps(120);
  Press('Z');
  int ahead = 0, sides[2] = {};
  for (int i = 0; i < 2000; ++i) {
    Steps(1);
    ASSERT_TRUE(Appear->Side == 1 || Appear->Side == -1);
    EXPECT_EQ(Appear->X, Jiki->X - 270 * Appear->Side);
    EXPECT_TRUE(Appear->Y >= 50 && Appear->Y < 350);
    sides[Appear->Side > 0] += 1;
    ahead += Appear->Side == (Jiki->FaceVX > 0 ? -1 : 1);
  }
  // Half the time the side ahead of the hero, else either side: three quarters ahead.
  EXPECT_TRUE(ahead > 1350 && ahead < 1650) << ahead;
}
