// Scenes: the scene base with its spawn point and scheduled switch, and the scene switch.
#pragma once

#include "actors/SMove.h"

class TAppear : public TMove {
 public:
  TAppear();

  int32_t SceneTime = 0;
  int32_t SpawnWait = 200;
  int32_t Side = 1;
  int32_t BurstLeft = 0;
  int32_t Kind = 0;
  int32_t NextScene = 0;
  int32_t SwitchCount = -1;

  void Move() override;
  void ScheduleScene(int32_t number);
  const char* ClassName() const override { return "TAppear"; }
  void VisitFields(TFieldVisitor& v) const override;
};

class TTitle : public TAppear {
 public:
  TTitle();
  const char* ClassName() const override { return "TTitle"; }
};

// Ends the current scene and starts scene `number` (0 title, 1 ... 4 stages, -1 game over).
void SwitchScene(int32_t number);
