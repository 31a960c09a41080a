#include "game/stage/SAppear.h"

#include <cstdlib>
#include <string>

#include "engine/render/SSprPnt.h"
#include "game/actors/SLetter.h"
#include "game/core/Globals.h"
#include "game/core/SNotices.h"
#include "game/core/SSound.h"
#include "game/enemies/SBoss.h"
#include "game/enemies/SEnemy.h"
#include "game/enemies/SMidBos.h"
#include "game/player/SJiki.h"
#include "game/stage/SBest.h"
#include "game/stage/SMap.h"

namespace {

// The actor is still in the list and not finished: a reference to it may be used.
bool Live(const TMove* actor) { return actor && !actor->Dead && Moves->Contains(actor); }

// The sliding labels of the scenes: in from the left at 16 or from the right at -16, resting
// at x 256.
TZoneL* ZoneLabel(int32_t x, int32_t y, int32_t hold, const std::string& text) {
  auto* label = new TZoneL(x, y, x < 256 ? 16 : -16, 256, hold, text);
  Moves->Add(label);
  return label;
}

}  // namespace

// ---- Scene base --------------------------------------------------------------------------------

TAppear::TAppear() : TMove(Jiki->X + 350, 0, 0, 0, -1, false, false) {
  AnimPhase = -1;
  SceneTime = 0;
  SpawnWait = 200;
  BurstLeft = 0;
  SwitchCount = -1;
  BossMode = false;
  // Counted as not empty until the actor list has counted the new scene's field.
  EnemyCount = 1;
  MidBosCount = 1;
  StageTime = 0;
  Jiki->Invincible = 300;
}

TAppear::~TAppear() {
  if (Appear == this) Appear = nullptr;
}

void TAppear::Move() {
  TMove::Move();
  SceneTime += 1;
  // The spawn point wanders: a side at random, half the time the side ahead of the hero, and
  // a new height; a burst keeps its side.
  if (BurstLeft <= 0) {
    Side = Random(2) == 0 ? 1 : -1;
    if (Random(2) == 0) Side = Jiki->FaceVX > 0 ? -1 : 1;
    Y = 50 + Random(300);
  }
  X = Jiki->X - 270 * Side;
  if (SwitchCount >= 0) {
    SwitchCount -= 1;
    if (SwitchCount == 0) SwitchScene(NextScene);
  }
}

void TAppear::ScheduleScene(int32_t Number) {
  NextScene = Number;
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

// ---- Title -------------------------------------------------------------------------------------

TTitle::TTitle() {
  Stage = 0;
  StopMusic();
  PatMap = PatM1;
  if (EndingMode) {
    EndingMode = false;
    EndingFlyOff = false;
    MapFader->Generate();  // blank cells outside the stages
  }
  ScrollFollow = false;
  // The logo drops in from above the middle of the view; the invitation blinks under it and
  // the credit line stands at the bottom.
  Moves->Add(new TLogo(ScrollX + 256, -100));
  PressLabel = new TLetter(264, 256, 0, 0, "press z button");
  PressLabel->Blink = 1;
  Moves->Add(PressLabel);
  MakerLabel = new TLetter(264, 340, 0, 0, "2026 rilo team");
  Moves->Add(MakerLabel);
  // The best score kept, between the invitation and the credit line (where one is kept).
  if (!BestScoreFile().empty()) {
    std::string digits = std::to_string(BestScore);
    if (digits.size() < 7) digits.insert(0, 7 - digits.size(), '0');
    BestLabel = new TLetter(264, 298, 0, 0, "best " + digits);
    Moves->Add(BestLabel);
  }
  // Notices for the player, between the logo and the invitation.
  if (!TitleNotices().empty()) {
    NoticeLine = new TNoticeLine(264, 214, TitleNotices());
    Moves->Add(NoticeLine);
  }
}

void TTitle::EndTexts() {
  if (Live(PressLabel)) PressLabel->Die();
  if (Live(MakerLabel)) MakerLabel->Die();
  if (Live(BestLabel)) BestLabel->Die();
  if (Live(NoticeLine)) NoticeLine->Die();
  PressLabel = nullptr;
  MakerLabel = nullptr;
  BestLabel = nullptr;
  NoticeLine = nullptr;
}

void TTitle::Move() {
  TAppear::Move();
  if (Dead) return;
  // The hero walks along the bottom, out of harm's way.
  Jiki->Invincible = 0;
  Jiki->Y = 450;
  // Visitors cross the view from the right now and then.
  if (SceneTime > 1000 && SceneTime % 50 == 0) {
    const int32_t x = ScrollX + 512;
    switch (Random(4)) {
      case 0: {
        const int32_t height = Random(300);  // the draws in a fixed order
        Moves->Add(new TZButter(x, height, -1 - Random(3)));
        break;
      }
      case 1: Moves->Add(new TFBird(x, Y, -2 - Random(3), 0)); break;
      case 2: Moves->Add(new TPengi(x, Y, -1 - Random(3), 0)); break;
      default: Moves->Add(new TMonkey(x, Y, -1 - Random(3), 0)); break;
    }
  }
  if ((KeyShot || JoyShot) && SceneTime > 100) {
    UseJoystick = JoyShot;
    SceneTime = 0;
    NewGame();
    EndTexts();
    SwitchScene(StartStage);
  }
}

void TTitle::Die() {
  EndTexts();
  TAppear::Die();
}

void TTitle::VisitFields(TFieldVisitor& v) const {
  TAppear::VisitFields(v);
  v.Ref("PressLabel", PressLabel);
  v.Ref("MakerLabel", MakerLabel);
  v.Ref("BestLabel", BestLabel);
}

TLogo::TLogo(int32_t X, int32_t Y) : TMove(X, Y, 0, 0, PatTitle + Title_Logo, false, false) {
  AnimPhase = -1;
  LogoAge = 0;
}

void TLogo::Move() {
  if (Tick4 == 0) VY += 1;
  TMove::Move();
  if (Y < 0) LogoAge = 0;
  LogoAge += 1;
  if (Stage == 0 && Y > 110) {
    Y = 110;
    VY = (-3 * VY) / 4;
  }
  if (LogoAge > 1000 && LogoAge % 801 == 0) VY = -5;
  if (Y > 400) Die();
}

void TLogo::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("LogoAge", LogoAge);
}

// ---- Stages ------------------------------------------------------------------------------------

void TStage::Begin(int32_t number, const char* music, int32_t mapSheet) {
  Stage = number;
  PlayMusic(music);
  StartMusic();
  PatMap = mapSheet;
  MapFader->Generate();
}

void TStage::ShowLabels(const char* stageLabel, const char* stageName) {
  ZoneLabel(-100, 100, 100, stageLabel);
  ZoneLabel(700, 135, 100, stageName);
}

void TStage::Move() {
  TAppear::Move();
  // A scheduled switch has just replaced this scene: the new one runs the field from now on.
  if (Dead) return;
  BeforeSpawn();
  if (SpawnWait <= 0) {
    SpawnWait = Period_;
    if (!BossMode) {
      if (MidBosCount > 0) Decide();
      // Nothing of any kind was left after the last pass: the boss comes.
      if (EnemyCount == 0 && SceneTime > 10) {
        BossMode = true;
        CallBoss();
      }
    }
  }
  SpawnWait -= 1;
}

TStage1::TStage1() : TStage(60) {
  Begin(1, "Stage1.vbm", PatM1);
  // The ten rain clouds, 576 pixels apart.
  for (int32_t i = 0; i < 10; ++i) Moves->Add(new TCloud(Jiki->X + 576 * (i + 1), 30));
  ShowLabels("stage 1", "rainfall hill");
  Jiki->Power = 2000;
}

void TStage1::Decide() {
  if (BurstLeft > 0) {
    SpawnWait = 20;
    BurstLeft -= 1;
  } else {
    Kind = Random(5);
    if (Kind == 0) {
      BurstLeft = 3;
      SpawnWait = 20;
    }
  }
  // No second squid where the last one was launched.
  if (std::abs(Jiki->X - LastSquidX) <= 32 && Kind > 2) Kind = 2;
  switch (Kind) {
    case 0: Moves->Add(new TZButter(X, Y, 2 * Side)); break;
    case 1:
    case 2: Moves->Add(new TPengi(X, Y, 2 * Side, 0)); break;
    default:
      LastSquidX = Jiki->X;
      Moves->Add(new TSquid(X, 197, 0, 0));
      break;
  }
}

void TStage1::CallBoss() { Moves->Add(new TBoss1()); }

void TStage1::VisitFields(TFieldVisitor& v) const {
  TStage::VisitFields(v);
  v.Int("LastSquidX", LastSquidX);
}

TStage2::TStage2() : TStage(70) {
  Begin(2, "Stage2.vbm", PatM2);
  // The ten volcanoes, 576 pixels apart.
  for (int32_t i = 0; i < 10; ++i)
    Moves->Add(new TVolcano(FloorDiv(Jiki->X, 192) * 192 + 480 + 576 * i, 30));
  ShowLabels("stage 2", "volcano fireworks");
}

void TStage2::Decide() {
  Kind = Random(4);
  if (Kind == 0) {
    for (int32_t dy = -50; dy <= 50; dy += 50) Moves->Add(new TFBird(X, Y + dy, 3 * Side, 0));
  } else {
    Moves->Add(new TMonkey(X, Y, 2 * Side, 0));
  }
}

void TStage2::CallBoss() { Moves->Add(new TBoss2()); }

TStage3::TStage3() : TStage(40) {
  Begin(3, "Stage3.vbm", PatM3);
  // The ten creeping flowers, 576 pixels apart.
  for (int32_t i = 0; i < 10; ++i) Moves->Add(new TFlower(Jiki->X + 576 * (i + 1), 100));
  ShowLabels("stage 3", "bio jungle");
  VineWait = 0;
}

void TStage3::Decide() {
  const bool many = MidBosCount > 5;
  Kind = Random(many ? 2 : 3);
  const int32_t hx = Jiki->X;
  if (Kind == 0) {
    for (int32_t n = 0; n < 2; ++n) {
      Moves->Add(new TCell(X - 20 + Random(40), Y, 3 * Side, 1));
      Y = 30 + Random(350);
    }
  } else if (Kind == 1) {
    if (VineWait > 0) return;
    if (many) {
      // A cage: two curtains of vines left and right of the hero, insects coming down behind.
      for (int32_t i = 0; i < 12; ++i) {
        Moves->Add(new TTuru(hx - 256, -32 * i));
        Moves->Add(new TTuru(hx + 256, -32 * i));
      }
      for (int32_t i = 0; i < 3; ++i) {
        Moves->Add(new TInsec(hx + 256, -64 * i - 250));
        Moves->Add(new TInsec(hx - 256, -64 * i - 225));
      }
      VineWait = 500;
    } else {
      // A lance: one column of striking segments near the hero.
      const int32_t r = Random(100);
      for (int32_t i = 0; i < 12; ++i) Moves->Add(new TLTuru(hx - 50 + r, -32 * i));
      VineWait = 100;
    }
  } else {
    Moves->Add(new TInsec2(X, Y));
  }
}

void TStage3::CallBoss() { Moves->Add(new TBoss3()); }

void TStage3::VisitFields(TFieldVisitor& v) const {
  TStage::VisitFields(v);
  v.Int("VineWait", VineWait);
}

TStage4::TStage4() : TStage(100) {
  Begin(4, "Stage4.vbm", PatM4);
  // Piston walkers and pendulums by turns, none while DrainKey is held.
  if (!DrainKey)
    for (int32_t i = 0; i < 10; ++i) {
      const int32_t x = FloorDiv(Jiki->X, 192) * 192 + 576 * (i + 1) + 96;
      if (i % 2 == 0)
        Moves->Add(new TKachung(x, 12));
      else
        Moves->Add(new TSwing(x));
    }
  ShowLabels("stage 4", "capsule fortress");
  Jiki->Power = 2000;
}

void TStage4::Decide() {
  if (BurstLeft > 0) {
    BurstLeft -= 1;
    if (BurstLeft > 0) SpawnWait = 20;
  } else {
    Kind = Random(5);
    if (Kind == 0) {
      BurstLeft = 3;
      SpawnWait = 20;
    }
  }
  switch (Kind) {
    case 0: Moves->Add(new TFighter(X, Y, 3 * Side, 0)); break;
    case 1:
    case 2: Moves->Add(new TCar(X, Y, 2 * Side, 0)); break;
    default: Moves->Add(new TDosei(X, Y)); break;
  }
}

void TStage4::CallBoss() { Moves->Add(new TBoss4()); }

// ---- Game over ---------------------------------------------------------------------------------

TGameOver::TGameOver() {
  ScoreReached(Score);  // a continue starts again from 0
  if (Stage > 0) ContinueStage = Stage;
  Stage = -1;
  StopMusic();
  PatMap = PatM1;
  MapFader->Generate();  // blank cells
  // Every live enemy ends, pass after pass, since dying enemies may leave others behind. The
  // passes are bounded so that an enemy that always leaves another cannot hang the game.
  for (int32_t pass = 0; pass < 1000; ++pass) {
    bool found = false;
    for (TMove* actor : Moves->Items) {
      if (!actor->Dead && dynamic_cast<TEnemy*>(actor)) {
        actor->Die();
        found = true;
      }
    }
    if (!found) break;
  }
}

void TGameOver::ReleaseLabels() {
  if (Live(ContinueLabel)) ContinueLabel->HoldTime = 1;
  if (Live(PressLabel)) PressLabel->HoldTime = 1;
  ContinueLabel = nullptr;
  PressLabel = nullptr;
}

void TGameOver::Move() {
  TAppear::Move();
  if (Dead) return;
  if (SceneTime == 250) {
    PlayMusic("Cont.vbm");
    ContinueLabel = ZoneLabel(-100, 100, 10000, "continue 9");
    PressLabel = ZoneLabel(600, 160, 600, "press z button");
    PressLabel->Blink = 1;
    StartMusic();
  }
  if (SceneTime < 251) return;
  CountDown = 9 - (SceneTime - 250) / 60;
  if (CountDown >= 0 && KeyShot) {
    ReleaseLabels();
    SceneTime = 0;
    NewGame();
    SwitchScene(ContinueStage);
    return;
  }
  if (KeyJump) SceneTime += 2;
  if (CountDown < 0 && GameOverCount == 0) {
    GameOverCount = 1;
    GameEnded(Score);
    PlayMusic("Gov.vbm");
    StartMusic();
    ReleaseLabels();
    ZoneLabel(-100, 130, 300, "game over");
  }
  if (GameOverCount > 0) {
    GameOverCount += 1;
    if (GameOverCount > 300) {
      SwitchScene(0);
      return;
    }
  }
  if (CountDown >= 0 && Live(ContinueLabel))
    ContinueLabel->SetText("continue " + std::to_string(CountDown));
}

void TGameOver::Die() {
  ReleaseLabels();
  TAppear::Die();
}

void TGameOver::VisitFields(TFieldVisitor& v) const {
  TAppear::VisitFields(v);
  v.Int("ContinueStage", ContinueStage);
  v.Int("CountDown", CountDown);
  v.Int("GameOverCount", GameOverCount);
  v.Ref("ContinueLabel", ContinueLabel);
  v.Ref("PressLabel", PressLabel);
}

// ---- Scene switch ------------------------------------------------------------------------------

void SwitchScene(int32_t Number) {
  ScrollFollow = true;
  Jiki->Invincible = 200;
  if (Appear) Appear->Die();
  Appear = nullptr;
  TAppear* scene = nullptr;
  switch (Number) {
    case 0: scene = new TTitle(); break;
    case 1: scene = new TStage1(); break;
    case 2: scene = new TStage2(); break;
    case 3: scene = new TStage3(); break;
    case 4: scene = new TStage4(); break;
    case -1: scene = new TGameOver(); break;
    default: break;
  }
  if (scene) {
    Appear = scene;
    Moves->Add(scene);
  }
}

void ScheduleScene(int32_t Number) {
  if (Appear) Appear->ScheduleScene(Number);
}
