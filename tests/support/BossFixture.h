// Shared fixture of the boss tests: the real game started headless, the title cleared away, a
// plain scene in Appear (so payouts can schedule), flat ground and an unhurtable hero.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SBoss.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "game/stage/SAppear.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

// The live actors of class T (and its descendants), in list order.
template <class T>
std::vector<T*> AllOf() {
  std::vector<T*> found;
  for (const auto& a : Moves->Items)
    if (auto* t = dynamic_cast<T*>(a); t && !t->Dead) found.push_back(t);
  return found;
}
template <class T>
int CountOf() {
  return static_cast<int>(AllOf<T>().size());
}

// Runs `n` steps of the real frame routine with the hero kept unhurtable (scenarios look at the
// bosses, not at the hero's lives).
inline void RunUnhurt(TestGame& game, int n) {
  for (int i = 0; i < n; ++i) {
    if (Jiki->Invincible < 50) Jiki->Invincible = 50;
    game.Steps(1);
  }
}

// Runs steps as RunUnhurt until `done` holds or `limit` steps ran; answers the steps run.
template <class Done>
int RunUntil(TestGame& game, Done done, int limit) {
  int steps = 0;
  while (!done() && steps < limit) {
    RunUnhurt(game, 1);
    steps += 1;
  }
  return steps;
}

// Starts stage `stage` in the running game with the cheat keys: the stage key, then I.
inline void CheatStage(int stage) {
  FormRilo->FormKeyDown('0' + stage);
  FormRilo->FormKeyUp('0' + stage);
  FormRilo->FormKeyDown('I');
  FormRilo->FormKeyUp('I');
}

class BossTest : public ::testing::Test {
 protected:
  // The stage whose sheet the ground is drawn from and whose number Stage holds.
  explicit BossTest(int32_t stage = 1) : StageNumber(stage) {}

  void SetUp() override {
    ASSERT_TRUE(Game.Started());
    // No title: only the four permanent actors stay.
    for (auto it = std::next(Moves->Items.begin(), 4); it != Moves->Items.end(); ++it) (*it)->Die();
    Appear = nullptr;
    Game.Steps(1);
    Stage = StageNumber;
    const int32_t sheets[] = {PatM1, PatM1, PatM2, PatM3, PatM4};
    PatMap = sheets[StageNumber];
    // Sky down to row 10, ground from row 11 (y 352).
    for (int cx = 0; cx < 198; ++cx)
      for (int cy = 0; cy < 15; ++cy) Spr->SetCell(cx, cy, cy < 11 ? PatMap : PatMap + 5, false);
    Scene = new TAppear();
    Appear = Scene;
    Moves->Add(Scene);
    ScrollFollow = false;
    ScrollX = 0;
    ScrollY = 0;
    ScrollVX = 0;
    Jiki->X = 256;
    Jiki->Y = 120;
    Jiki->Invincible = 1000000;
    Rest = 3;
    Score = 0;
    StageTime = 0;
    Tick2 = Tick3 = Tick4 = 0;
    SeNext = nullptr;
  }
  void TearDown() override {
    Stage = 0;
    ScrollVX = 0;
    BossMode = false;
    EndingMode = false;
  }

  template <class T>
  T* Add(T* actor) {
    Moves->Add(actor);
    return actor;
  }
  template <class T>
  std::vector<T*> All() const {
    return AllOf<T>();
  }
  template <class T>
  int Count() const {
    return CountOf<T>();
  }
  // Steps the actor list `n` times (no frame routine: the view and the tick counters stay).
  void Passes(int n) {
    for (int i = 0; i < n; ++i) Moves->Step();
  }

  const int32_t StageNumber;
  TestGame Game;
  TAppear* Scene = nullptr;
};

// Saves a screenshot of the game under $RILO_SHOTS (when set) for review.
inline void SaveShot(TestGame& game, const std::string& name) {
  const char* dir = std::getenv("RILO_SHOTS");
  if (!dir || !*dir) return;
  std::string error;
  EXPECT_TRUE(plat::SavePng(std::string(dir) + "/" + name, game.Host.Screenshot(), error)) << error;
}
