#include "game/core/Globals.h"

TFormRilo* FormRilo;
TSpritePaint* Spr;
TMoves* Moves;
TJiki* Jiki;
TProp* Prop;
TMapFader* MapFader;
TRador* Rador;
TAppear* Appear;

int32_t PatJ, PatM1, PatM2, PatM3, PatM4, PatE, PatCB, PatB, PatFont, PatTitle;
int32_t PatMap;

int32_t StepTime;
bool ClockStarted;
int32_t Tick2, Tick3, Tick4;
int32_t FrameCount;
bool Paused;
int32_t StageTime;

int32_t ScrollX, ScrollY, ScrollVX;
bool ScrollFollow;
int32_t Quake;

int32_t Stage, StartStage;
int32_t Score, Rest, StartRest;
int32_t FirstExtend, EveryExtend, NextExtend;
bool BossMode, SceneChange;
int32_t EnemyCount, MidBosCount, ScorePopCount;
bool EndingMode, EndingFlyOff;

bool ArmLost;

bool KbLeft, KbRight, KbUp, KbDown, KbJump, KbShot;
bool JoyLeft, JoyRight, JoyUp, JoyDown, JoyJump, JoyShot;
int32_t JoyMinX, JoyMaxX, JoyMinY, JoyMaxY;
bool KeyLeft, KeyRight, KeyUp, KeyDown, KeyJump, KeyShot, KeyJumpPrev;
bool UseJoystick, AutoFire, QuitKey, DrainKey, CheatMode;

int32_t PowShown;

uint32_t RandSeed;

void ResetGlobals() {
  FormRilo = nullptr;
  Spr = nullptr;
  Moves = nullptr;
  Jiki = nullptr;
  Prop = nullptr;
  MapFader = nullptr;
  Rador = nullptr;
  Appear = nullptr;

  PatJ = PatM1 = PatM2 = PatM3 = PatM4 = PatE = PatCB = PatB = PatFont = PatTitle = 0;
  PatMap = 0;

  StepTime = 0;
  ClockStarted = false;
  Tick2 = Tick3 = Tick4 = 0;
  FrameCount = 0;
  Paused = false;
  StageTime = 0;

  ScrollX = -400;
  ScrollY = 0;
  ScrollVX = 0;
  ScrollFollow = true;
  Quake = 0;

  Stage = 0;
  StartStage = 1;
  Score = 0;
  Rest = 0;
  StartRest = 4;
  FirstExtend = 20000;
  EveryExtend = 50000;
  NextExtend = 100;
  BossMode = false;
  SceneChange = false;
  EnemyCount = 1;
  MidBosCount = 0;
  ScorePopCount = 0;
  EndingMode = false;
  EndingFlyOff = false;

  ArmLost = false;

  KbLeft = KbRight = KbUp = KbDown = KbJump = KbShot = false;
  JoyLeft = JoyRight = JoyUp = JoyDown = JoyJump = JoyShot = false;
  JoyMinX = JoyMinY = 2147483647;
  JoyMaxX = JoyMaxY = -2147483647;
  KeyLeft = KeyRight = KeyUp = KeyDown = KeyJump = KeyShot = KeyJumpPrev = false;
  UseJoystick = AutoFire = QuitKey = DrainKey = CheatMode = false;

  PowShown = 0;

  RandSeed = 0;
}

int32_t Random(int32_t n) {
  RandSeed = RandSeed * 134775813u + 1u;
  return static_cast<int32_t>((static_cast<uint64_t>(RandSeed) * static_cast<uint32_t>(n)) >> 32);
}
