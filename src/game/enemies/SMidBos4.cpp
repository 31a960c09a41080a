// The mid-bosses of stage 4: the piston walker with its column, debris and bouncing head, and
// the pendulum with its links, platform, platform segments and cannons.
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/SinCos.h"
#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SMidBos.h"
#include "game/player/SJiki.h"

namespace {

// |a - b| without overflow, for distances between world positions.
int64_t Apart(int32_t a, int32_t b) { return std::llabs(int64_t(a) - int64_t(b)); }

void FixedPattern(TMove& a, int32_t pat, bool mirror) {
  a.AnimPat = pat;
  a.AnimPhase = -1;
  a.SetPat(pat, mirror);
}

// A real truncated toward zero, kept inside the 32-bit range.
int32_t Trunc(long double x) {
  if (!(x > -2147483648.0L)) return std::numeric_limits<int32_t>::min();
  if (!(x < 2147483647.0L)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(x);
}

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

constexpr long double PumpStep = 0.05L;

}  // namespace

// ---- TKachung

TKachung::TKachung(int32_t X, int32_t Y) : TMidBos(X, Y, 0, 0, false) {
  FixedPattern(*this, PatB + B_PistonWalker, false);
  Dir = 1;
  WalkCount = 0;
  Life = 60;
  Pump = 0;
  for (int32_t i = 0; i < 5; ++i) {
    auto* piece = new TKChain(i == 4);
    piece->X = X;
    piece->Y = Y;
    Pieces[i] = piece;
    Moves->Add(piece);
  }
}

void TKachung::PlacePieces(long double c) {
  if (!Column.Set || Column.C != c || Column.Pump != Pump || Column.Y != Y) {
    Column.Set = true;
    Column.C = c;
    Column.Pump = Pump;
    Column.Y = Y;
    FindColumn(c);
  }
  for (int32_t i = 0; i < 5; ++i) {
    TKChain* piece = Pieces[i];
    if (!piece) continue;
    piece->X = X;
    piece->Y = Column.PieceY[i];
    piece->SetPat(piece->IsHead ? Column.HeadPat : Column.LinkPat, false);
  }
}

void TKachung::FindColumn(long double c) {
  const long double p = Pump;
  long double h = p + 0.3925L;
  if (h >= 6.28L) h -= 6.28L;
  constexpr long double k = 8.0L / 3.14L;
  int32_t f;
  if (p <= 1.57L)
    f = Trunc(p * k);
  else if (p <= 3.14L)
    f = Trunc(3 - (p - 1.57L) * k);
  else if (p <= 4.71L)
    f = Trunc((p - 3.14L) * k);
  else
    f = Trunc(3 - (p - 4.71L) * k);
  // Four link frames and eight head frames exist; the ends of each quarter stay on them.
  Column.LinkPat = PatE + E_Link0 + Clamp(f, 0, 3);
  Column.HeadPat = PatB + B_Head0 + Clamp(Trunc(h * 4 / 3.14L), 0, 7);
  for (int32_t i = 0; i < 5; ++i) Column.PieceY[i] = Trunc(Y - c * (32 * i + 48));
}

void TKachung::Move() {
  TMidBos::Move();
  if (Dead) return;
  const long double c = SinCos(Pump).Cos;
  // Walk: one pixel per step for 9 of every 20 steps.
  WalkCount += 1;
  VX = WalkCount < 10 ? Dir : 0;
  if (WalkCount == 20) WalkCount = 0;
  // Rail: turn where the flat-top cells end 40 ahead; off a rail, drop a row per step (from
  // below 400 back to the top) until standing in one.
  if (CellAt(X + 40 * Dir, Y) != PatMap + Map_Top) Dir = -Dir;
  if (CellAt(X, Y) != PatMap + Map_Top) {
    VX = 0;
    Y += 32;
    if (Y > 400) Y = 12;
  }
  if (Apart(Jiki->X, X) > 400) {
    // The piston rests while the hero is far, but the column stays on the walker.
    PlacePieces(c);
    return;
  }
  const bool crossed = Pump < 3.14L && Pump + PumpStep >= 3.14L;
  Pump += PumpStep;
  bool wrapped = false;
  if (Pump > 6.28L) {
    Pump = 0;
    Moves->Add(new TETama(X, Y - 176, 0, 0, 0, 0));  // aimed from the column's top
    wrapped = true;
  }
  PlacePieces(c);
  for (TKChain* piece : Pieces) {
    if (!piece) continue;
    if (crossed) piece->ToBack();
    if (wrapped) piece->ToFront();
  }
  if ((crossed || wrapped) && Apart(Jiki->X, X) < 256) PlaySe(SeKachung);
}

void TKachung::Die() {
  if (Dead) return;
  TMidBos::Die();
  for (int32_t i = 0; i < 5; ++i) {
    TKChain* piece = Pieces[i];
    if (!piece) continue;
    if (piece->IsHead) {
      Moves->Add(new TMiniBos(piece->X, piece->Y));
    } else {
      const int32_t vx = Random(3) - 1;
      const int32_t vy = -9 - Random(3);
      Moves->Add(new TChain(piece->X, piece->Y, vx, vy));
    }
    piece->Die();
    Pieces[i] = nullptr;
  }
}

void TKachung::VisitFields(TFieldVisitor& v) const {
  static const char* const names[5] = {"Pieces[0]", "Pieces[1]", "Pieces[2]", "Pieces[3]",
                                       "Pieces[4]"};
  TMidBos::VisitFields(v);
  v.Int("Dir", Dir);
  v.Int("WalkCount", WalkCount);
  v.Real("Pump", Pump);
  for (int32_t i = 0; i < 5; ++i) v.Ref(names[i], Pieces[i]);
}

// ---- TKChain

TKChain::TKChain(bool IsHead) : TEnemy(0, 0, 0, 0, false), IsHead(IsHead) {
  OutKill = false;
  Guard = IsHead ? GuardStop : GuardPass;
  Life = 1000;
  // Placed and given its frame by the walker; until then the head or a link picture.
  FixedPattern(*this, IsHead ? PatB + B_Head0 : PatE + E_Link0, false);
}

void TKChain::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Bool("IsHead", IsHead);
}

// ---- TChain

TChain::TChain(int32_t X, int32_t Y, int32_t VX, int32_t VY) : TEnemy(X, Y, VX, VY, false) {
  FixedPattern(*this, PatE + E_Link0, Mirror);
  Spin = 0;
  OutKill = true;
  Guard = GuardPass;
}

void TChain::Move() {
  static constexpr int32_t Frames[7] = {0, 1, 2, 3, 2, 1, 0};
  TEnemy::Move();
  Spin += 1;
  if (Spin > 6) Spin = 0;
  SetPat(PatE + E_Link0 + Frames[Spin], Mirror);
  if (Tick4 == 0) VY += 1;
}

void TChain::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Int("Spin", Spin);
}

// ---- TMiniBos

TMiniBos::TMiniBos(int32_t X, int32_t Y) : TEnemy(X, Y, 0, -12, false) {
  FixedPattern(*this, PatB + B_Head0, false);
  Guard = GuardStop;
  OutKill = false;
}

void TMiniBos::Move() {
  TEnemy::Move();
  if (!HitMap && VY > 0 && Y > 30) HitMap = true;
  AnimPat += 1;
  if (AnimPat > PatB + B_Head7) AnimPat = PatB + B_Head0;
  SetPat(AnimPat, Mirror);
  if (HitY && !Dead) {
    VY = -VY / 2;
    if (std::abs(VY) >= 2) {
      PlaySe(SePote);
    } else {
      PlaySe(SeDokyu);
      for (int32_t i = 0; i < 9; ++i) {
        const int32_t vx = Random(5) - 2;
        const int32_t vy = -3 - Random(4);
        Moves->Add(new TETama(X, Y, vx, vy, 0, 1));
      }
      Die();
    }
  }
  if (Tick4 == 0) VY += 1;
}

// ---- TSwing

TSwing::TSwing(int32_t X) : TMidBos(X, -48, 0, 0, false) {
  SwingAngle = 0;
  SwingSpeed = 0;
  Board = new TBoard(this);
  Moves->Add(Board);
  for (auto& link : Links) {
    link = new TEnemy(X, 0, 0, 0, false);
    link->Guard = GuardPass;
    link->OutKill = false;
    FixedPattern(*link, PatE + E_Link0, false);
    Moves->Add(link);
  }
  // The anchor sits above the world and is never in view.
  Guard = GuardPass;
  AnimPhase = -1;
  AnimPat = -1;
  SetPat(-1, false);
  Cannons[0] = new TCannon(this, -50, -32);
  Moves->Add(Cannons[0]);
  Cannons[1] = new TCannon(this, 50, -32);
  Moves->Add(Cannons[1]);
}

void TSwing::Move() {
  TMidBos::Move();
  if (Dead) return;
  for (auto& cannon : Cannons) {
    if (!cannon) continue;
    if (Board) {
      cannon->X = Board->X + cannon->DX;
      cannon->Y = Board->Y + cannon->DY;
    }
    if (cannon->Life < 100) {
      // Cut loose: no longer placed; it goes in its own next step.
      cannon->Swing = nullptr;
      cannon = nullptr;
    }
  }
  if (!Cannons[0] && !Cannons[1]) {
    Die();
    return;
  }
  if (Apart(X, Jiki->X) > 500) return;
  const auto [s, c] = SinCos(SwingAngle);
  for (int32_t i = 0; i < 6; ++i) {
    if (!Links[i]) continue;
    Links[i]->X = X + Trunc(s * 32 * (i + 1));
    Links[i]->Y = Y + Trunc(c * 32 * (i + 1));
  }
  if (Board) {
    Board->X = X + Trunc(s * 224);
    Board->Y = Y + Trunc(c * 224);
  }
  // Past the top on one side it comes back on the other, out of view above the world.
  SwingAngle += SwingSpeed;
  if (SwingAngle > 1.8L)
    SwingAngle = -1.8L;
  else if (SwingAngle < -1.8L)
    SwingAngle = 1.8L;
  SwingSpeed = (SwingSpeed - SwingAngle * 0.005L) * 0.99L;
}

void TSwing::Die() {
  if (Dead) return;
  TMidBos::Die();  // the anchor is never hit: it pays nothing
  if (Board) {
    Board->VX = Trunc(SwingSpeed * 5 * 32);
    Board->VY = -3;
    Board->Swing = nullptr;
    Board = nullptr;
  }
  for (auto& link : Links) {
    if (!link) continue;
    const int32_t vx = Random(5) - 2;
    Moves->Add(new TChain(link->X, link->Y, vx, -2));
    link->Die();
    link = nullptr;
  }
  // Cannons still riding (only when something ends every enemy at once) lose their pendulum.
  for (auto& cannon : Cannons) {
    if (cannon) cannon->Swing = nullptr;
    cannon = nullptr;
  }
}

void TSwing::VisitFields(TFieldVisitor& v) const {
  static const char* const linkNames[6] = {"Links[0]", "Links[1]", "Links[2]",
                                           "Links[3]", "Links[4]", "Links[5]"};
  TMidBos::VisitFields(v);
  for (int32_t i = 0; i < 6; ++i) v.Ref(linkNames[i], Links[i]);
  v.Ref("Board", Board);
  v.Ref("Cannons[0]", Cannons[0]);
  v.Ref("Cannons[1]", Cannons[1]);
  v.Real("SwingAngle", SwingAngle);
  v.Real("SwingSpeed", SwingSpeed);
}

// ---- TBoard

TBoard::TBoard(TSwing* Swing) : TEnemy(Swing->X, 100, 0, 0, false), Swing(Swing) {
  AnimPhase = -1;
  AnimPat = -1;
  SetPat(-1, false);  // invisible: the segments show the platform
  OutKill = false;
  Guard = GuardStop;
  Life = 100;
  for (int32_t i = 0; i < 5; ++i) {
    const int32_t pat = i == 0 || i == 4 ? PatM4 + Map_TopEdge : PatMap + Map_Top;
    Segments[i] = new TBoardE(this, pat, i == 4);
    Moves->Add(Segments[i]);
  }
}

void TBoard::Move() {
  TEnemy::Move();
  if (!Swing) {
    // Released: falls, settles on a cell column and dies there (the ledge is its death).
    HitMap = true;
    if (Tick3 == 0) VY += 1;
    if (HitY && !Dead) {
      VX = 0;
      VY = 1;
      if (FloorMod(X, 32) == 16)
        Die();
      else
        X = FloorDiv(X, 32) * 32 + 16;
    }
    // Squashes the common enemies it falls on into remains worth 1000.
    for (TMove* a : Moves->Items) {
      auto* enemy = dynamic_cast<TZEnemy*>(a);
      if (!enemy || enemy->Dead) continue;
      if (Apart(enemy->X, X) >= 90 || Apart(enemy->Y, Y) >= 16) continue;
      Moves->Add(new TTubu(enemy->X, enemy->Y, VX, VY, enemy->AnimPat));
      enemy->KilledBy = HitByNone;  // the remains pay for it
      enemy->Die();
    }
  }
  if (Apart(X, Jiki->X) <= 500) {
    for (int32_t i = 0; i < 5; ++i) {
      if (!Segments[i]) continue;
      Segments[i]->X = X + 32 * (i - 2);
      Segments[i]->Y = Y;
    }
  }
}

void TBoard::Die() {
  if (Dead) return;
  TEnemy::Die();
  if (Swing) {
    // Ended while still hanging: no crash, no ledge in the sky.
    Swing->Board = nullptr;
    Swing = nullptr;
  } else {
    PlaySe(SeSwDwn);
    Quake = 16;
    const int32_t row = FloorDiv(Y, 32);
    const int32_t column = FloorDiv(X, 32);
    for (int32_t i = 0; i < 5; ++i) {
      const bool end = i == 0 || i == 4;
      Spr->SetCell(column - 2 + i, row, end ? PatM4 + Map_TopEdge : PatM4 + Map_Top, i == 4);
    }
  }
  for (auto& segment : Segments) {
    if (!segment) continue;
    segment->Board = nullptr;
    segment->Die();
    segment = nullptr;
  }
}

void TBoard::VisitFields(TFieldVisitor& v) const {
  static const char* const names[5] = {"Segments[0]", "Segments[1]", "Segments[2]",
                                       "Segments[3]", "Segments[4]"};
  TEnemy::VisitFields(v);
  v.Ref("Swing", Swing);
  for (int32_t i = 0; i < 5; ++i) v.Ref(names[i], Segments[i]);
}

// ---- TBoardE

TBoardE::TBoardE(TBoard* Board, int32_t P, bool Mirror)
    : TEnemy(Board->X, 100, 0, 0, false), Board(Board) {
  FixedPattern(*this, P, Mirror);
  OutKill = false;
  Guard = GuardStop;
}

void TBoardE::Move() {
  TEnemy::Move();
  // A shot on the platform pushes it away from the side it came from.
  if (KilledBy == HitByShot && Board && Board->Swing) {
    const int32_t d = Mirror ? 1 : -1;
    Board->Swing->SwingSpeed -= 0.00625L * d;
  }
}

void TBoardE::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Ref("Board", Board);
}

// ---- TCannon

TCannon::TCannon(TSwing* Swing, int32_t DX, int32_t DY)
    : TEnemy(Swing->X, Swing->Y, 0, 0, false), Swing(Swing), DX(DX), DY(DY) {
  Life = 150;
  FixedPattern(*this, PatCB + CB_Cannon, DX > 0);
  FireCount = DX > 0 ? 300 : 295;
  AutoTurn = false;
  OutKill = false;
}

void TCannon::Move() {
  TEnemy::Move();
  if (Life < 100 && !Swing) {
    // Cut loose: it goes with its 500 points (and nothing more for the hit that did it).
    Moves->Add(new TScore(X, Y, 500));
    KilledBy = HitByNone;
    Die();
    PlaySe(SeFpon1);
    return;
  }
  FireCount += 1;
  if (FireCount > 400) FireCount = 200;
  if (Apart(X, Jiki->X) > 500) return;
  Mirror = X < Jiki->X;
  const int32_t d = Mirror ? 1 : -1;
  if (!Swing) return;
  if (KilledBy == HitByShot) Swing->SwingSpeed -= 0.00625L * d;
  if (FireCount == 400) {
    Swing->SwingSpeed -= 0.03125L * d;  // recoil
    auto* shot = new TETama(X, Y, 7 * d, 0, 0, 0);
    FixedPattern(*shot, PatCB + CB_CannonShot, d > 0);
    Moves->Add(shot);
    PlaySe(SeSpit);
  }
}

void TCannon::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Ref("Swing", Swing);
  v.Int("FireCount", FireCount);
  v.Int("DX", DX);
  v.Int("DY", DY);
}
