// A small world for the hero's tests: the real game started headless, its scene ended, the map
// open sky over a floor at row 11, the hero standing in the middle of the view with the
// propeller on its head, and steps run through the actor list with the counters advancing as
// the frame routine advances them.
#pragma once

#include <gtest/gtest.h>

#include "engine/render/SSprPnt.h"
#include "game/actors/SMove.h"
#include "game/core/Globals.h"
#include "game/player/SJiki.h"
#include "game/stage/SAppear.h"
#include "game/stage/SMap.h"
#include "support/TestSupport.h"

class HeroFixture : public ::testing::Test {
 protected:
  // Top of the floor row and the hero's y when standing on it (hit box 21 high).
  static constexpr int32_t FloorRow = 11;
  static constexpr int32_t StandY = FloorRow * 32 - 11;

  void SetUp() override {
    ASSERT_TRUE(Game.Started());
    if (Appear) Appear->Die();
    Appear = nullptr;
    Moves->Step();  // frees the scene
    MapFader->RevealStep = -1;
    PatMap = PatM1;
    Fill(0, 197, 0, 14, 0);
    Fill(0, 197, FloorRow, FloorRow, 3);
    Stage = 1;
    Rest = 3;
    Score = 0;
    NextExtend = FirstExtend;
    ScorePopCount = 0;
    EndingMode = EndingFlyOff = false;
    ScrollX = 0;
    ScrollVX = 0;
    Tick2 = Tick3 = Tick4 = 0;
    FrameCount = 0;
    ReleaseKeys();
    Jiki->X = 256;
    Jiki->Y = StandY;
    Jiki->VX = 0;
    Jiki->VY = 1;
    Jiki->DieCount = 0;
    Jiki->Invincible = 0;
    Jiki->TurnCount = 0;
    Jiki->Power = 2000;
    Jiki->FaceVX = 3;
    Jiki->ShotWait = 12;
    Jiki->OnGround = true;
    Jiki->HitMap = true;
    Prop->ReturnCount = 0;
    Prop->Target = nullptr;
    Prop->Attach();
    Prop->Lift = 8;
    Prop->X = Jiki->X + 5;
    Prop->Y = Jiki->Y - 20;
  }

  // Map cells of columns c0 ... c1 and rows r0 ... r1 := PatMap + offset.
  static void Fill(int c0, int c1, int r0, int r1, int offset) {
    for (int c = c0; c <= c1; ++c)
      for (int r = r0; r <= r1; ++r) Spr->SetCell(c, r, PatMap + offset, false);
  }

  static void ReleaseKeys() {
    KeyLeft = KeyRight = KeyUp = KeyDown = KeyJump = KeyShot = KeyJumpPrev = false;
    AutoFire = false;
  }

  // One pass of the actor list, then what the frame routine does after it: the previous jump
  // key, the step counters and the frame count.
  static void Step(int n = 1) {
    for (int i = 0; i < n; ++i) {
      Moves->Step();
      KeyJumpPrev = KeyJump;
      Tick2 = (Tick2 + 1) % 2;
      Tick3 = (Tick3 + 1) % 3;
      Tick4 = (Tick4 + 1) % 4;
      FrameCount += 1;
    }
  }

  // A fresh press of the jump key in the next step.
  static void PressJump() {
    KeyJump = true;
    KeyJumpPrev = false;
  }

  TestGame Game;
};
