// The fixture of the mid-boss tests: the real game started headless, its scene ended so that
// nothing but the permanent actors and the actors of a test run, a map the test lays out, and
// helpers to step actors one at a time or the whole list with the frame routine's clock.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SEnemy.h"
#include "game/enemies/SMidBos.h"
#include "game/player/SJiki.h"
#include "game/stage/SAppear.h"
#include "support/TestSupport.h"

class MidBosTest : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(Game.Started());
    SwitchScene(99);  // no scene: nothing holds the hero or spawns
    NewGame();
    Stage = 4;
    PatMap = PatM4;
    Sky();
    Jiki->X = 1000;
    Jiki->Y = 200;
    Jiki->Invincible = 1000000;  // touching enemies costs nothing here
    ScrollFollow = false;
    ScrollX = Jiki->X - 256;
    Tick2 = Tick3 = Tick4 = 0;
    SeNext = nullptr;
  }

  // Every cell sky.
  void Sky() {
    for (int cx = 0; cx < 198; ++cx)
      for (int cy = 0; cy < 15; ++cy) Spr->SetCell(cx, cy, PatMap, false);
  }
  // Solid ground from `row` down in columns c0 ... c1, its top cells of pattern `top`.
  void Ground(int row, int c0 = 0, int c1 = 197, int top = 3) {
    for (int cx = c0; cx <= c1; ++cx)
      for (int cy = row; cy < 15; ++cy) Spr->SetCell(cx, cy, PatMap + (cy == row ? top : 5), false);
  }

  template <class T, class... Args>
  T* Make(Args... args) {
    auto* actor = new T(args...);
    Moves->Add(actor);
    return actor;
  }

  // One step of one actor, with the radar line rebuilt first as the frame routine does.
  void StepOne(TMove* a) {
    Rador->Line = "----------";
    a->Move();
    Tick();
  }
  // Advances the step counters as the frame routine does after a step.
  static void Tick() {
    Tick2 = (Tick2 + 1) % 2;
    Tick3 = (Tick3 + 1) % 3;
    Tick4 = (Tick4 + 1) % 4;
  }
  // The whole frame routine, `n` times.
  void Steps(int n) { Game.Steps(n); }

  // The live actors of a class, in list order.
  static std::vector<TMove*> Live(const char* className) {
    std::vector<TMove*> found;
    for (const auto& a : Moves->Items)
      if (!a->Dead && std::strcmp(a->ClassName(), className) == 0) found.push_back(a);
    return found;
  }
  static int Count(const char* className) { return static_cast<int>(Live(className).size()); }
  static bool Listed(const TMove* a) { return Moves->IndexOf(a) >= 0; }
  // Frees the dead actors, as the actor list does when its pass reaches them.
  static void Sweep() { Moves->FreeDead(); }

  // A shot of the hero sitting on `a`.
  static TNTama* ShotAt(const TMove& a) {
    auto* shot = new TNTama(a.X, a.Y, 0, 0);
    Moves->Add(shot);
    return shot;
  }

  TestGame Game;
};
