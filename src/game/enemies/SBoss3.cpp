// The stage 3 boss: the carrier with its decorative cells, and the giant flower that eats and
// spits it.
#include <cmath>
#include <cstdlib>

#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/core/Scenes.h"
#include "game/enemies/SBoss.h"
#include "game/player/SJiki.h"

namespace {

int32_t Trunc(long double v) { return static_cast<int32_t>(v); }

// A uniform real in [0, 1) from the shared generator.
long double RandomUnit() { return static_cast<long double>(Random(1 << 24)) / (1 << 24); }

int64_t Apart(int32_t a, int32_t b) { return std::llabs(int64_t{a} - int64_t{b}); }

constexpr int32_t CellCount = 11;
// Cells not shown are parked this far below the carrier, out of view.
constexpr int32_t ParkedCells = 600;
// The flower walks this far to either side of the view's centre.
constexpr int32_t Side = 230;

}  // namespace

// ---- TBoss3

TBoss3::TBoss3() : TBoss(TBossEntry{}) {
  Guard = GuardStop;
  Flower = nullptr;
  StartX = X;
  Bouncing = false;
  for (TBCell*& cell : CellParts) {
    const long double a = RandomUnit() * 3.1415L;
    const int32_t r = 10 + Random(20);
    cell = new TBCell(Trunc(r * cosl(a)), -Trunc(r * sinl(a)));
    Moves->Add(cell);
  }
  ShowCells = true;
  // On the craft from their first frame (they are drawn before the carrier's first step).
  PlaceCells();
}

void TBoss3::PlaceCells() {
  for (TBCell* cell : CellParts) {
    if (!cell) continue;
    cell->X = X + cell->DX + 5;
    cell->Y = Y + cell->DY + (ShowCells ? 0 : ParkedCells);
  }
}

void TBoss3::Move() {
  TBoss::Move();
  if (Dead) return;
  PlaceCells();
  if (!Flower) {
    if (X > StartX + 700) {
      // The flower enters 700 behind; the carrier turns back toward it.
      Flower = new TBFlower(StartX, Y + 16, this);
      Moves->Add(Flower);
      VX = -1;
      Y = 100;
      PlayMusic("boss.vbm");
      StartMusic();
    }
  } else if (Bouncing) {
    if (Tick3 == 0) VY += 1;
    if (HitMapAt(X, Y + 20)) {
      VY = -5;
      PlaySe(SePote);
    }
    if (Apart(ScrollX + 256, X) > 400) {
      VY = 0;
      Bouncing = false;
    }
  }
}

void TBoss3::Die() {
  if (Dead) return;
  TBoss::Die();
  for (TBCell*& cell : CellParts) {
    if (cell) cell->Die();
    cell = nullptr;
  }
  if (Flower && Flower->Carrier == this) Flower->Carrier = nullptr;
  Flower = nullptr;
}

void TBoss3::VisitFields(TFieldVisitor& v) const {
  static const char* const names[CellCount] = {
      "CellParts[0]", "CellParts[1]", "CellParts[2]", "CellParts[3]",
      "CellParts[4]", "CellParts[5]", "CellParts[6]", "CellParts[7]",
      "CellParts[8]", "CellParts[9]", "CellParts[10]"};
  TBoss::VisitFields(v);
  v.Int("StartX", StartX);
  v.Ref("Flower", Flower);
  v.Bool("Bouncing", Bouncing);
  v.Bool("ShowCells", ShowCells);
  for (int32_t i = 0; i < CellCount; ++i) v.Ref(names[i], CellParts[i]);
}

// ---- TBCell

TBCell::TBCell(int32_t DX, int32_t DY)
    : TMove(0, 0, 0, 0, PatE + E_Cell, false, false), DX(DX), DY(DY) {
  AnimPat = PatE + E_Cell;
  AnimPhase = 0;
  ToBack();
}

void TBCell::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("DX", DX);
  v.Int("DY", DY);
}

// ---- TBFlower

TBFlower::TBFlower(int32_t X, int32_t Y, TBoss3* Carrier) : TFlower(X, Y), Carrier(Carrier) {
  Dir = 1;
  Mode = WalkToMiddle;
  ScrollVX = 0;
  AutoTurn = false;
  Life = 300;
  IsBoss = true;
  VX = 0;
  VY = 0;
  ScoreValue = 0;
}

void TBFlower::SpitCell(long double a, int32_t v, int32_t s) {
  PlaySe(SeSpit);
  Moves->Add(new TCell(X + 40 * s, Y - 20, Trunc(v * s * sinl(a)), -Trunc(v * cosl(a))));
}

void TBFlower::Ground() {
  Guard = GuardNone;
  ForgetLostVines();
  if (Vine1) Vine1->Burst();
  if (Vine2) Vine2->Burst();
  Vine1 = nullptr;
  Vine2 = nullptr;
  Life = 400;
  HitMap = true;
  NoVines = true;
  ModeTime = 0;
  if (Carrier) {
    Carrier->Flower = nullptr;
    Carrier->Die();
  }
  Carrier = nullptr;
  Mode = Grounded;
}

void TBFlower::Move() {
  TFlower::Move();
  if (Dead) return;
  // The view's centre and the distance to the carrier, before anything below moves.
  const int32_t C = ScrollX + 256;
  const int64_t Dist = Carrier ? Apart(X, Carrier->X) : 0;
  if (Mode != Grounded && Life < 100) {
    // Beaten: it collapses, and comes back with 400.
    Life = 400;
    Mode = Collapse;
    ModeTime = 0;
  }
  switch (Mode) {
    case WalkToMiddle: WalkToMiddleStep(C); break;
    case Wait: WaitStep(C, Dist); break;
    case Grab: GrabStep(C, Dist); break;
    case Chew: ChewStep(C); break;
    case Spit: SpitStep(C, Dist); break;
    case WalkBack: WalkBackStep(C); break;
    case Collapse: CollapseStep(); break;
    case Grounded: GroundedStep(); break;
  }
}

void TBFlower::WalkToMiddleStep(int32_t C) {
  VY = 0;
  Guard = GuardStop;
  AnimPat = PatCB + CB_Flower;
  SetPat(AnimPat, Mirror);
  VX = Dir + ScrollVX;
  Mirror = Dir > 0;
  if (Apart(X, C) < 5) Mode = Wait;
}

void TBFlower::WaitStep(int32_t C, int64_t Dist) {
  VX = 0;
  X = C;
  if (Vine1) Vine1->SetTarget(X, Y - 200, 100);
  if (Vine2) Vine2->SetTarget(X, Y - 200, 100);
  if (Dist < 100) {
    Mode = Grab;
    ModeTime = 0;
    PlaySe(SeOpen);
  }
}

void TBFlower::GrabStep(int32_t C, int64_t Dist) {
  VX = 0;
  X = C;
  SetPat(PatCB + CB_FlowerOpen, Mirror);
  if (Dist < 45 && Carrier) {
    ModeTime += 1;
    if (ModeTime <= 50) {
      Carrier->X = X + 35 * Dir - ModeTime / 10 + 2 * Dir * (ModeTime % 4);
      if (Tick4 == 0) PlaySe(SeOpen);
    } else {
      Carrier->VX = -3 * Dir;
    }
  }
  if (Dist < 10) {
    Mode = Chew;
    ModeTime = 0;
    PlaySe(SeEat);
  }
}

void TBFlower::ChewStep(int32_t C) {
  // The view scrolls on meanwhile.
  ScrollVX = 1;
  SetPat(PatCB + CB_FlowerChewing, Mirror);
  if (Carrier) {
    Carrier->VX = 0;
    Carrier->Y = 450;  // hidden below the view
  }
  ModeTime += 1;
  if (ModeTime < 50 && Carrier) X = Carrier->X + ModeTime % 4;
  VX = 3 * Dir + ScrollVX;
  if (Apart(X, C) > Side) {
    Mode = Spit;
    ModeTime = 0;
  }
}

void TBFlower::SpitStep(int32_t C, int64_t Dist) {
  ModeTime += 1;
  if (ModeTime < 70) {
    VX = ScrollVX;
    Mirror = Dir < 0;
  }
  if (ModeTime == 40) {
    SetPat(PatCB + CB_FlowerSpitting, Mirror);
    PlaySe(SeSpit);
    Guard = GuardNone;
    if (Carrier) {
      Carrier->X = X - 32 * Dir;
      Carrier->Y = Y;
      Carrier->ShowCells = false;
      if (Dir > 0) {
        if (Distance(X, Y, *Jiki) > 16) {
          // Thrown at the hero: Dist div 8 steps to cover the way (at least one).
          int64_t k = Dist / 8;
          if (k == 0) k = 1;
          Carrier->VX = static_cast<int32_t>((int64_t{Jiki->X} - X) / k);
          Carrier->VY = static_cast<int32_t>((int64_t{Jiki->Y} - Y) / k);
        }
      } else {
        Carrier->VX = -4 * Dir + ScrollVX;
        Carrier->Bouncing = true;
      }
    }
  }
  if (ModeTime >= 70) {
    VX = -3 * Dir + ScrollVX;
    Mirror = Jiki->X > X;
    const int32_t s = Mirror ? 1 : -1;
    if (ModeTime == 80)
      for (int32_t i = 0; i < 5; ++i) SpitCell(1.1L + 0.5L * i, 7, s);
  }
  if ((int64_t{X} - (int64_t{C} - Side * Dir)) * Dir < 0) {
    Mode = WalkBack;
    VX = -VX;
    ModeTime = 0;
  }
}

void TBFlower::WalkBackStep(int32_t C) {
  ModeTime += 1;
  VX = 3 * Dir + ScrollVX;
  Mirror = Jiki->X > X;
  const int32_t s = Mirror ? 1 : -1;
  if (ModeTime % 15 == 0) SpitCell(1.05L + 0.01L * ModeTime, 6, s);
  if ((int64_t{X} - (int64_t{C} + Side * Dir)) * Dir > 0) {
    // The next bout: the carrier flies in again from the far side, cells shown.
    if (Carrier) {
      Carrier->X = C - 300 * Dir;
      Carrier->Y = Y - 16;
      Carrier->VY = 0;
      Carrier->VX = ScrollVX + Dir;
      Carrier->Bouncing = false;
      Carrier->ShowCells = true;
    }
    Dir = -Dir;
    Mode = WalkToMiddle;
  }
}

void TBFlower::CollapseStep() {
  // Sinking in explosions, the view standing still.
  Guard = GuardStop;
  ModeTime += 1;
  if (ModeTime < 200) {
    VX = 0;
    VY = Tick4 / 3;
    ScrollVX = 0;
    const int32_t dy = Random(50) - 25;
    const int32_t dx = Random(100) - 50;
    Moves->Add(new TPon(X + dx, Y + dy));
    if (Tick4 == 0) PlaySe(SeBom);
  } else {
    Ground();
  }
}

void TBFlower::GroundedStep() {
  // A pattern of cells over every 160 steps on the ground; it does not turn toward the hero.
  VX = 0;
  if (VY < 5) VY += 1;
  if (!HitY) return;
  ModeTime += 1;
  if (ModeTime >= 160) ModeTime -= 160;
  if (ModeTime % 10 != 0) return;
  switch (ModeTime / 10) {
    case 0: case 1: case 2: case 4: case 5: case 6: case 8: case 9: case 10: case 12:
      SpitCell(0.95L + 0.01L * ModeTime, 6, Mirror ? 1 : -1);
      break;
    case 14:
      Mirror = !Mirror;
      break;
    default:
      break;
  }
}

void TBFlower::Die() {
  if (Dead) return;
  if (Carrier && Carrier->Flower == this) Carrier->Flower = nullptr;
  Carrier = nullptr;
  TFlower::Die();
  if (Rest < 0) return;  // the game is over: nothing is paid, nothing comes next
  Jiki->Invincible = 400;
  StopMusic();
  PlaySe(SeBom0);
  ScheduleScene(4);
  // A fan opening upward: two pop-ups, at 3 and at 6, for each angle 45 degrees apart.
  for (const long double a : {0.0L, 0.785398L, 1.570796L, 2.356194L, 3.141592L}) {
    BossScore(X, Y, Trunc(3 * cosl(a)), -Trunc(3 * sinl(a)));
    BossScore(X, Y, Trunc(6 * cosl(a)), -Trunc(6 * sinl(a)));
  }
}

void TBFlower::VisitFields(TFieldVisitor& v) const {
  TFlower::VisitFields(v);
  v.Ref("Carrier", Carrier);
  v.Int("Dir", Dir);
  v.Int("Mode", Mode);
  v.Int("ModeTime", ModeTime);
}
