// The stage 4 boss: the boss with its propeller, claw and tail, and its death that starts the
// ending.
#include <cstdlib>

#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/core/Scenes.h"
#include "game/enemies/SBoss.h"
#include "game/player/SJiki.h"

namespace {

void StillPattern(TMove& a, int32_t pat) {
  a.AnimPat = pat;
  a.AnimPhase = -1;
  a.SetPat(pat, a.Mirror);
}

// A hurting part of the body: a bullet that cannot be shot, does not leave with the screen and
// ignores the map; the boss places it every step.
TETama* MakePart(int32_t pat) {
  auto* part = new TETama(0, -100, 0, 1, 0, 0);
  part->VY = 0;
  part->OutKill = false;
  part->HitMap = false;
  StillPattern(*part, pat);
  Moves->Add(part);
  return part;
}

// A horizontal shot of the boss (fixed pattern PatE + E_Link0).
void BossShot(int32_t x, int32_t y, int32_t vx, int32_t vy) {
  auto* shot = new TETama(x, y, vx, vy, 0, 0);
  StillPattern(*shot, PatE + E_Link0);
  Moves->Add(shot);
}

// The propeller's speed on one axis toward `to`: 0 within 5, else 5 toward it.
int32_t Toward(int32_t from, int32_t to) {
  const int64_t d = int64_t{from} - to;
  if (std::llabs(d) < 5) return 0;
  return d > 0 ? -5 : 5;
}

// Where the boss stands on the floor and how far below the floor line it counts as landed.
constexpr int32_t FloorY = 265;
constexpr int32_t HighStanceY = 266;
constexpr int32_t LowStanceY = 276;
// RotorTime at a launch and at a recall; a flight steers to where the hero was during its first
// 30 steps.
constexpr int32_t Launch = 500;
constexpr int32_t Recall = 16;
constexpr int32_t AimSteps = 30;

}  // namespace

// ---- TBoss4

TBoss4::TBoss4() : TBoss(TBossEntry{}) {
  Guard = GuardStop;
  ClawPart = MakePart(PatB + B_ClawCrouched);
  TailPart = MakePart(PatB + B_Tail);
  Mode = Entering;
  Life = 700;
  ScrollVX = 1;
  AutoTurn = false;
  Rising = false;
  AltStance = false;
  Hops = 4;
  HopCount = 0;
  HoverTime = 0;
  RotorTime = Launch;
  Rotor = new TBProp();
  Rotor->X = X - 400;
  Rotor->Y = Y;
  Rotor->VX = VX;
  Moves->Add(Rotor);
}

void TBoss4::ForgetLostParts() {
  // Nothing but the game-over scene ends these while the boss lives (and it ends the boss too),
  // but a reference to a freed actor must never be used.
  auto lost = [](const TMove* a) { return a && (a->Dead || !Moves->Contains(a)); };
  if (lost(ClawPart)) ClawPart = nullptr;
  if (lost(TailPart)) TailPart = nullptr;
  if (lost(Rotor)) Rotor = nullptr;
}

void TBoss4::Move() {
  ForgetLostParts();
  if (Life <= 100) {
    // Beaten down to 100: it stops where it is; below 100 the dying sequence runs.
    ScrollFollow = false;
    ScrollVX = 0;
    Mode = Defeated;
    VX = 0;
    VY = 0;
  }
  TBoss::Move();
  if (Dead) return;
  const int32_t s = Mirror ? 1 : -1;
  if (Life == 50) {
    // Halfway through the dying sequence the parts are thrown up and the propeller flies off;
    // all three vanish outside the view.
    if (TailPart) {
      TailPart->VX = -1;
      TailPart->VY = -4;
      TailPart->AccelY = 2;
      TailPart->OutKill = true;
    }
    if (ClawPart) {
      ClawPart->VX = 1;
      ClawPart->VY = -4;
      ClawPart->AccelY = 2;
      ClawPart->OutKill = true;
    }
    if (Rotor) {
      Rotor->VY = -16;
      Rotor->VX = 1;
      Rotor->OutKill = true;
    }
    TailPart = nullptr;
    ClawPart = nullptr;
    Rotor = nullptr;
  }
  switch (Mode) {
    case Entering: EnterStep(); break;
    case Landing: LandStep(); break;
    case Fighting: Fight(s); break;
    case Defeated: break;
  }
  if (Rotor) RotorStep();
  PlaceParts();
}

void TBoss4::EnterStep() {
  // Flying in at 8, past the scrolling view; it waits 188 beyond the view's right edge.
  Mirror = true;
  if (X > ScrollX + 700) {
    RotorTime = Recall;
    VX = 0;
    Y = 100;
    PlayMusic("boss.vbm");
    StartMusic();
    Mode = Landing;
    Mirror = false;
  }
}

void TBoss4::LandStep() {
  if (Rotor) Rotor->Spinning = true;
  if (X < ScrollX + 256) VX = -1;
  if (X < ScrollX + 140) {
    // The first jump: vulnerable from now on, with the propeller launched.
    Mode = Fighting;
    VY = -2;
    VX = 1;
    Guard = GuardNone;
    RotorTime = Launch;
    Mirror = true;
    ShotY = Y;
  }
}

void TBoss4::Fight(int32_t s) {
  if (Y > ShotY) {
    // A shot toward its facing side at every 80 pixels of descent.
    BossShot(X, Y, 7 * s + ScrollVX, 0);
    PlaySe(SeShot);
    ShotY += 80;
  }
  if (!Rising && VY < 3 && Tick4 == 0) VY += 1;
  VX = ScrollVX + s;
  if (Y > FloorY) {
    // On the floor: the propeller is recalled; once it is docked, a stomp every Hops + 1 steps.
    if (RotorTime > Recall) RotorTime = Recall;
    VX = 0;
    if (RotorTime == 0) HopCount += 1;
    if (HopCount > Hops) {
      HopCount = 0;
      AltStance = !AltStance;
      if (ClawPart) {
        ClawPart->AnimPat = AltStance ? PatB + B_ClawTall : PatB + B_ClawCrouched;
        ClawPart->SetPat(ClawPart->AnimPat, Mirror);
      }
      Y = AltStance ? HighStanceY : LowStanceY;
      VX = 10 * s;
      PlaySe(SeKachung);
      const int32_t vy = Random(5) - 2;
      BossShot(X, Y, 7 * s + ScrollVX, vy);
    }
    VY = 0;
  }
  // More than 100 past the view's centre in its facing direction: up to turn around.
  if ((int64_t{X} - (int64_t{ScrollX} + 256 + 100 * s)) * s > 0) Rising = true;
  if (Rising) {
    if (Rotor) Rotor->Spinning = true;
    if (HoverTime > 0) {
      VY = 0;
      VX = ScrollVX;
    } else {
      VY = -4;
    }
    if (Y < 100 && HoverTime == 0) {
      Mirror = !Mirror;
      Hops = Random(3) + 2;
      HoverTime = 50;
    }
    if (HoverTime == 1) {
      // Down again, launching the propeller.
      VY = -2;
      Rising = false;
      RotorTime = Launch;
      ShotY = Y + 50;
    }
    if (HoverTime > 0) HoverTime -= 1;
  }
}

void TBoss4::RotorStep() {
  if (RotorTime == Recall) PlaySe(SeRet);
  if (RotorTime == Launch) PlaySe(SePutProp);
  if (RotorTime > 0) {
    RotorTime -= 1;
  } else {
    Rotor->X = X;
    Rotor->Y = Y - 80;
    RotorY = -1;
  }
  if (RotorTime <= Recall) {
    // Returning, or docked: a quarter of the way to the body each step, so docked it rests at
    // (X, Y - 60).
    if (RotorTime > 0) Rotor->Spinning = false;
    Rotor->Follow(X, Y);
  } else {
    // Flying: it steers at five pixels per axis to where the hero was during the first steps of
    // the flight, a point that then moves with the view.
    Rotor->Spinning = true;
    if (RotorTime > Launch - AimSteps) {
      RotorX = Jiki->X;
      RotorY = Jiki->Y;
    }
    RotorX += ScrollVX;
    if (Mode != Entering) {
      Rotor->VX = Toward(Rotor->X, RotorX);
      Rotor->VY = Toward(Rotor->Y, RotorY);
    }
  }
}

void TBoss4::PlaceParts() {
  // The parts follow the body as it is drawn in this frame, also in the step it turns.
  const int32_t s = Mirror ? 1 : -1;
  if (ClawPart) {
    ClawPart->X = X + 19 * s;
    ClawPart->Y = Y + 68;
    ClawPart->Mirror = Mirror;
  }
  if (TailPart) {
    TailPart->X = X - 75 * s;
    TailPart->Y = Y + 18;
    TailPart->Mirror = Mirror;
  }
}

void TBoss4::Die() {
  if (Dead) return;
  TBoss::Die();
  if (Rest >= 0) StartEnding(X, Y);
}

void TBoss4::VisitFields(TFieldVisitor& v) const {
  TBoss::VisitFields(v);
  v.Int("Mode", Mode);
  v.Int("Hops", Hops);
  v.Int("HopCount", HopCount);
  v.Int("HoverTime", HoverTime);
  v.Int("RotorTime", RotorTime);
  v.Int("RotorX", RotorX);
  v.Int("RotorY", RotorY);
  v.Int("ShotY", ShotY);
  v.Ref("ClawPart", ClawPart);
  v.Ref("TailPart", TailPart);
  v.Bool("Rising", Rising);
  v.Bool("AltStance", AltStance);
  v.Ref("Rotor", Rotor);
}

// ---- TBProp

TBProp::TBProp() : TEnemy(0, 0, 0, 0, false) {
  Spinning = false;
  AutoTurn = false;
  OutKill = false;
  Guard = GuardPass;
  // Shown as the still propeller from its first frame (its step picks the picture from then on).
  StillPattern(*this, PatB + B_Propeller);
}

void TBProp::Move() {
  TEnemy::Move();
  Touchable = Spinning;
  if (Spinning) {
    if (Tick3 == 0) Mirror = !Mirror;
    SetPat(PatB + B_PropellerSpinning, Mirror);
  } else {
    SetPat(PatB + B_Propeller, Mirror);
  }
}

void TBProp::Follow(int32_t x, int32_t y) {
  X = static_cast<int32_t>((int64_t{x} + 3 * int64_t{X}) / 4);
  Y = static_cast<int32_t>((int64_t{y} + 3 * int64_t{Y}) / 4);
}

void TBProp::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Bool("Spinning", Spinning);
}
