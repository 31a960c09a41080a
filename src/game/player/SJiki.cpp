// The hero's step: input to speed, flight, gravity, limits, facing, animation, power, shooting,
// losing a life and coming back, extra lives and the game-over trigger.
#include "game/player/SJiki.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/actors/SLetter.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/core/Scenes.h"

namespace {
constexpr int32_t kMaxPower = 2000;

void Saturate(int32_t& counter) {
  if (counter < std::numeric_limits<int32_t>::max()) counter += 1;
}
}  // namespace

TJiki::TJiki(int32_t X, int32_t Y) : TMove(X, Y, 0, 0, PatJ + J_Walk, false, true) {
  AnimPhase = -1;
  WalkFrame = 0;
  FaceVX = 3;
  ShotVY = 3;
  ShotWait = 12;
  Power = 1000;
  DieCount = 0;
  Invincible = 0;
  TurnCount = 0;
  OnGround = false;
}

void TJiki::LoseLife() {
  if (DieCount > 0 || Invincible > 0 || Rest < 0) return;
  PlaySe(SeDie2);
  Prop->Recall();
  Rest -= 1;
  DieCount = 1;
}

void TJiki::Move() {
  TMove::Move();
  Mirror = FaceVX < ScrollVX;
  Unstick();
  ExtraLife();

  // Game over once no score pop-up is still paying out.
  if (Stage > 0 && Rest < 0 && ScorePopCount == 0) {
    ScrollVX = 0;
    SwitchScene(-1);
  }

  HitMap = DieCount == 0;
  if (DieCount > 0) {
    LosingLifeStep();
    return;
  }

  if (Invincible > 0) Invincible -= 1;
  Walk();
  SpinAndFly();

  // Ceiling and the sides of the view.
  if (Y < 30) Y = 30;
  X = std::clamp(X, ScrollX, ScrollX + 512);

  if (VX != ScrollVX) FaceVX = VX;
  Animate();
  Land();
  JumpKey();
  Gravity();

  if (Power > 0 && Prop->Spinning && Stage > 0) Power -= 3;
  Power = std::min(Power, kMaxPower);
  Shoot();
}

void TJiki::Unstick() {
  // Squeezed into the map: pushed up and out.
  if (Stuck) {
    if (Y > 30) Y -= 16;
    if (DieCount <= 0 && Invincible == 0) Moves->Add(new TScore(X, Y, 100));
  }
  if (Y > 450 && !EndingMode) Y = 450;
}

void TJiki::ExtraLife() {
  // One extra life per step at most; the first threshold is followed by the regular ones.
  if (Score < NextExtend) return;
  Rest += 1;
  if (NextExtend == FirstExtend) NextExtend = 0;
  const int64_t next = static_cast<int64_t>(NextExtend) + EveryExtend;
  NextExtend = static_cast<int32_t>(std::min<int64_t>(next, std::numeric_limits<int32_t>::max()));
  PlaySe(Se1Up);
}

void TJiki::Walk() {
  // Right wins when both are held.
  VX = ScrollVX;
  if (KeyLeft) {
    VX = ScrollVX - 3;
    Mirror = true;
  }
  if (KeyRight) {
    VX = ScrollVX + 3;
    Mirror = false;
  }
  if (EndingMode) {
    if (X < ScrollX + 150) VX = 3;
    if (X > ScrollX + 360) VX = -3;
    if (EndingFlyOff) VX = 4;
  }
  if (VX != FaceVX && VX != ScrollVX) TurnCount = 6;
}

void TJiki::SpinAndFly() {
  // Spin control.
  if (Prop->Held && KeyUp) {
    if (!Prop->Spinning && !OnGround) Prop->Lift = 0;
    Prop->SetSpin(true);
  }
  if (Rest < 0) Prop->SetSpin(false);
  if (Power <= 0 && Prop->Held) Prop->SetSpin(false);
  if (EndingMode) Prop->SetSpin(EndingFlyOff);

  // Flight; down wins over up.
  ShotVY = 0;
  if (Prop->Spinning && Prop->Held) {
    VY = 0;
    if (KeyUp) VY = 5 - Prop->Lift;
    if (KeyDown) VY = 3;
    if (!EndingMode) EndingFlyOff = false;
    if (EndingFlyOff) VY = (50 - Y) / 50;
    ShotVY = VY;
  }
}

void TJiki::Animate() {
  // By the ground contact of the previous step.
  if (VX != 0 && OnGround && Tick4 == 0) WalkFrame = 1 - WalkFrame;
  if (VX == 0 && OnGround) WalkFrame = 1;
  if (!OnGround && VY > 0 && Tick4 == 0) WalkFrame = 1 - WalkFrame;

  if (Invincible > 0 && (FrameCount % 4 == 2 || FrameCount % 4 == 3)) {
    SetPat(-1, Mirror);
  } else if (TurnCount > 0) {
    SetPat(PatJ + J_Turn, Mirror);
    TurnCount -= 1;
  } else {
    SetPat(PatJ + J_Walk + WalkFrame, Mirror);
  }

  // Low power shows its own frames, over blinking and turning, and beeps.
  if (Power <= 200) {
    SetPat(PatJ + J_Tired + WalkFrame, Mirror);
    if (Tick3 == 0) WalkFrame = 1 - WalkFrame;
    if (Power % 10 == 1) PlaySe(SeLowBat);
    if (Power <= 0 && Tick4 == 0) PlaySe(SeLowBat);
  }
}

void TJiki::Land() {
  // Standing on a hazard costs a life; standing stops the spin, refills power, recalls.
  OnGround = VY > 0 && HitY;
  if (OnGround && MapCell >= PatMap + Map_Hazard) LoseLife();
  if (OnGround) {
    Prop->SetSpin(false);
    Power += 50;
  }
  if (OnGround && !Prop->Held) Prop->Recall();
}

void TJiki::JumpKey() {
  // A fresh press recalls a propeller that is away, or throws a held one.
  const bool freshJump = KeyJump && !KeyJumpPrev;
  if (!Prop->Held && freshJump) Prop->Recall();
  if (Prop->Held && freshJump && Rest >= 0 && !EndingMode && Stage > 0) {
    VY = -5;
    Prop->Throw();
    Power -= 50;
    OnGround = false;
  }
}

void TJiki::Gravity() {
  // Every second step, unless the held propeller spins.
  if ((Prop->Held && Prop->Spinning) || Tick2 != 0) return;
  int32_t limit = MapRevealing() ? 0 : 2;
  if (KeyDown) limit = 5;
  if (EndingMode) limit = 16;
  if (VY < limit)
    VY += 1;
  else
    VY = limit;
  if (OnGround) VY = 1;  // pressed onto the ground, so it is found standing next step
}

void TJiki::Shoot() {
  // Auto-fire inverts the shot key.
  if (KeyShot != AutoFire && ShotWait > 7 && Stage > 0 && DieCount == 0 && Rest >= 0 &&
      !EndingMode) {
    Moves->Add(new TNTama(X, Y, 4 * FaceVX, ShotVY));
    PlaySe(SeShot);
    ShotWait = 0;
  } else {
    Saturate(ShotWait);
  }
}

void TJiki::LosingLifeStep() {
  VX = 0;
  VY = DieCount <= 30 ? DieCount / 3 - 3 : 7;
  Saturate(DieCount);
  if (DieCount < 180 && Y > 400) DieCount = 180;
  if (DieCount == 200) {
    Prop->SetSpin(true);
    if (Rest >= 0) Moves->Add(new TZoneL(-100, 100, 16, 256, 100, "ready"));
    Power = std::min(Power, kMaxPower);
    if (StageTime > 0) StageTime = 0;
  }
  if (DieCount <= 200) {
    if (Random(3) == 0) {
      const int32_t dx = Random(64) - 32;
      const int32_t dy = Random(64) - 32;
      Moves->Add(new TPon(X + dx, Y + dy));
    }
    const int32_t pat = PatJ + J_Hurt + Random(2);
    SetPat(pat, Random(2) == 0);
    return;
  }
  SetPat(PatJ + J_Walk, Mirror);
  if (Y <= 300) {
    DieCount = 0;
    Invincible = std::max(Invincible, 80);
  } else if (Rest >= 0) {
    VY = -3;
  }
}

void TJiki::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("WalkFrame", WalkFrame);
  v.Int("FaceVX", FaceVX);
  v.Int("ShotVY", ShotVY);
  v.Int("ShotWait", ShotWait);
  v.Int("Power", Power);
  v.Int("DieCount", DieCount);
  v.Int("Invincible", Invincible);
  v.Int("TurnCount", TurnCount);
  v.Bool("OnGround", OnGround);
}

void NewGame() {
  Score = 0;
  Rest = StartRest;
  NextExtend = FirstExtend;
  Jiki->Power = kMaxPower;
}
