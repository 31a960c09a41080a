/*
 * Runs the scene clock and the delayed change of scene. ScheduleScene arms a countdown, Move
 * lowers it once a step, and SwitchScene retires the old scene before a new one goes into Appear
 * and Moves.
 */
#include "stage/SAppear.h"

#include "player/SJiki.h"
#include "shell/Globals.h"

// The scene scripts land with the stage units; until then a scene only keeps its clock.
TAppear::TAppear() : TMove(Jiki->X + 350, 0, 0, 0, -1, false, false) {
  AnimPhase = -1;
  BossMode = false;
  EnemyCount = 1;
  MidBosCount = 1;
  StageTime = 0;
  Jiki->Invincible = 300;
}

void TAppear::Move() {
  TMove::Move();
  SceneTime += 1;
  // -1 means nothing is scheduled; the hundredth Move after ScheduleScene makes the switch.
  if (SwitchCount >= 0) {
    SwitchCount -= 1;
    if (SwitchCount == 0) SwitchScene(NextScene);
  }
}

void TAppear::ScheduleScene(int32_t number) {
  NextScene = number;
  SwitchCount = 100;
  SceneChange = true;
}

void TAppear::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("SceneTime", SceneTime);
  v.Int("SpawnWait", SpawnWait);
  v.Int("Side", Side);
  v.Int("BurstLeft", BurstLeft);
  v.Int("Kind", Kind);
  v.Int("NextScene", NextScene);
  v.Int("SwitchCount", SwitchCount);
}

TTitle::TTitle() {
  Stage = 0;
  PatMap = PatM1;
  ScrollFollow = false;
}

void SwitchScene(int32_t number) {
  ScrollFollow = true;
  Jiki->Invincible = 200;
  if (Appear) Appear->Die();
  Appear = nullptr;
  TAppear* scene = nullptr;
  // The title's constructors run after the assignments above and override them: Invincible ends at
  // 300, not 200, and ScrollFollow at false.
  if (number == 0) scene = new TTitle();
  if (scene) {
    Appear = scene;
    Moves->Add(scene);
  }
}
