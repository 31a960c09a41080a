// The game-wide state: the fixed set of globals every unit reads and writes directly, and the
// shared helpers (the one random generator; floor division comes from base/Floor.h).
#pragma once

#include <cstdint>

#include "engine/base/Floor.h"  // FloorDiv and FloorMod, shared with the renderer

class TFormRilo;
class TSpritePaint;
class TMoves;
class TJiki;
class TProp;
class TMapFader;
class TRador;
class TAppear;

// ---- Window, layer and actors
extern TFormRilo* FormRilo;
extern TSpritePaint* Spr;
extern TMoves* Moves;
extern TJiki* Jiki;
extern TProp* Prop;
extern TMapFader* MapFader;
extern TRador* Rador;
extern TAppear* Appear;

// ---- Pattern bases: the first pattern number of each sheet
extern int32_t PatJ, PatM1, PatM2, PatM3, PatM4, PatE, PatCB, PatB, PatFont, PatTitle;
extern int32_t PatMap;  // the map sheet in use

// ---- Clock, steps and counters
extern int32_t StepTime;
extern bool ClockStarted;
extern int32_t Tick2, Tick3, Tick4;
extern int32_t FrameCount;
extern bool Paused;
extern int32_t StageTime;

// ---- View
extern int32_t ScrollX, ScrollY, ScrollVX;
extern bool ScrollFollow;
extern int32_t Quake;

// ---- Game progress
extern int32_t Stage, StartStage;
extern int32_t Score, Rest, StartRest;
extern int32_t FirstExtend, EveryExtend, NextExtend;
extern bool BossMode, SceneChange;
extern int32_t EnemyCount, MidBosCount, ScorePopCount;
extern bool EndingMode, EndingFlyOff;

// ---- Boss fights
// Set when the walking volcano has lost an arm; cleared when a walking volcano is made. Landed
// fire balls hop while it is set.
extern bool ArmLost;

// ---- Input
extern bool KbLeft, KbRight, KbUp, KbDown, KbJump, KbShot;
extern bool JoyLeft, JoyRight, JoyUp, JoyDown, JoyJump, JoyShot;
extern int32_t JoyMinX, JoyMaxX, JoyMinY, JoyMaxY;
extern bool KeyLeft, KeyRight, KeyUp, KeyDown, KeyJump, KeyShot, KeyJumpPrev;
extern bool UseJoystick, AutoFire, QuitKey, DrainKey, CheatMode;

// ---- Head-up line
extern int32_t PowShown;

// Puts every global above (and the random seed) back to its start value, as before start-up.
// References are cleared, not freed: their owners free them.
void ResetGlobals();

// Calls `visit(name, value)` for every integer and flag global, in the order listed above.
// The references are left out; the runner reports them itself.
template <class Visitor>
void VisitGlobals(Visitor&& visit);

// ---- Shared helpers

// The one random generator of the program: a 32-bit seed, seed := seed * 134775813 + 1, and
// the answer is the high 32 bits of seed * n. n >= 1 gives 0 ... n - 1.
extern uint32_t RandSeed;
int32_t Random(int32_t n);

template <class Visitor>
void VisitGlobals(Visitor&& visit) {
#define RILO_VISIT(name) visit(#name, name)
  RILO_VISIT(PatJ); RILO_VISIT(PatM1); RILO_VISIT(PatM2); RILO_VISIT(PatM3); RILO_VISIT(PatM4);
  RILO_VISIT(PatE); RILO_VISIT(PatCB); RILO_VISIT(PatB); RILO_VISIT(PatFont);
  RILO_VISIT(PatTitle); RILO_VISIT(PatMap);
  RILO_VISIT(StepTime); RILO_VISIT(ClockStarted); RILO_VISIT(Tick2); RILO_VISIT(Tick3);
  RILO_VISIT(Tick4); RILO_VISIT(FrameCount); RILO_VISIT(Paused); RILO_VISIT(StageTime);
  RILO_VISIT(ScrollX); RILO_VISIT(ScrollY); RILO_VISIT(ScrollVX); RILO_VISIT(ScrollFollow);
  RILO_VISIT(Quake);
  RILO_VISIT(Stage); RILO_VISIT(StartStage); RILO_VISIT(Score); RILO_VISIT(Rest);
  RILO_VISIT(StartRest); RILO_VISIT(FirstExtend); RILO_VISIT(EveryExtend);
  RILO_VISIT(NextExtend); RILO_VISIT(BossMode); RILO_VISIT(SceneChange);
  RILO_VISIT(EnemyCount); RILO_VISIT(MidBosCount); RILO_VISIT(ScorePopCount);
  RILO_VISIT(EndingMode); RILO_VISIT(EndingFlyOff);
  RILO_VISIT(ArmLost);
  RILO_VISIT(KbLeft); RILO_VISIT(KbRight); RILO_VISIT(KbUp); RILO_VISIT(KbDown);
  RILO_VISIT(KbJump); RILO_VISIT(KbShot);
  RILO_VISIT(JoyLeft); RILO_VISIT(JoyRight); RILO_VISIT(JoyUp); RILO_VISIT(JoyDown);
  RILO_VISIT(JoyJump); RILO_VISIT(JoyShot);
  RILO_VISIT(JoyMinX); RILO_VISIT(JoyMaxX); RILO_VISIT(JoyMinY); RILO_VISIT(JoyMaxY);
  RILO_VISIT(KeyLeft); RILO_VISIT(KeyRight); RILO_VISIT(KeyUp); RILO_VISIT(KeyDown);
  RILO_VISIT(KeyJump); RILO_VISIT(KeyShot); RILO_VISIT(KeyJumpPrev);
  RILO_VISIT(UseJoystick); RILO_VISIT(AutoFire); RILO_VISIT(QuitKey); RILO_VISIT(DrainKey);
  RILO_VISIT(CheatMode);
  RILO_VISIT(PowShown);
#undef RILO_VISIT
}
