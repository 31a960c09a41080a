// The mid-boss base and the mid-bosses of stages 1 to 3: the rain cloud, the volcano with its
// stones and fires, the creeping flower with its vines.
#include "game/enemies/SMidBos.h"

#include <cstdlib>
#include <limits>

#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/player/SJiki.h"

namespace {

constexpr int32_t WorldWidth = 6336;
constexpr int32_t HalfWorld = WorldWidth / 2;  // 3168
constexpr int32_t RadarStrip = 633;            // world pixels per radar character

// |a - b| without overflow, for distances between world positions.
int64_t Apart(int32_t a, int32_t b) { return std::llabs(int64_t(a) - int64_t(b)); }

// A still pattern: no two-frame animation.
void FixedPattern(TMove& a, int32_t pat) {
  a.AnimPat = pat;
  a.AnimPhase = -1;
  a.SetPat(pat, a.Mirror);
}

// The two-frame animation from `pat`, with `pat` shown until the first frame change.
void AnimatedPattern(TMove& a, int32_t pat) {
  a.AnimPat = pat;
  a.AnimPhase = 0;
  a.SetPat(pat, a.Mirror);
}

}  // namespace

// ---- TMidBos

TMidBos::TMidBos(int32_t X, int32_t Y, int32_t VX, int32_t VY, bool HitMap)
    : TEnemy(X, Y, VX, VY, HitMap) {
  OutKill = false;
  ScoreValue = 1000;
  Age = 0;
}

int32_t RadarSlot(int32_t dx) { return FloorDiv(dx, RadarStrip) + 6; }

std::string LifeLine(int32_t life) {
  std::string line;
  for (int32_t i = 0; i < 10; ++i) line += i <= life / 10 ? '|' : '.';
  return line;
}

void TMidBos::Move() {
  TEnemy::Move();
  // Within half a world of the hero: the map repeats every 6336, so this is the same place.
  if (int64_t(X) < int64_t(Jiki->X) - HalfWorld) X += WorldWidth;
  if (int64_t(X) > int64_t(Jiki->X) + HalfWorld) X -= WorldWidth;
  const int64_t dx = int64_t(X) - Jiki->X;
  if (dx >= std::numeric_limits<int32_t>::min() && dx <= std::numeric_limits<int32_t>::max()) {
    const int32_t slot = RadarSlot(static_cast<int32_t>(dx));
    if (slot >= 1 && slot <= 10 && static_cast<size_t>(slot) <= Rador->Line.size())
      Rador->Line[static_cast<size_t>(slot - 1)] = 'o';
  }
  if (KilledBy != HitByNone && Life > 1 && Life < 100) Rador->SetMessage(LifeLine(Life));
}

void TMidBos::Die() {
  if (Dead) return;
  TEnemy::Die();
  StageTime = 0;
  Rador->MessageTime = 0;
  Moves->Add(new TBigPon(X, Y));
}

void TMidBos::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Int("Age", Age);
}

// ---- TCloud

TCloud::TCloud(int32_t X, int32_t Y) : TMidBos(X, Y, Random(2) * 2 - 1, 0, false) {
  BaseVX = VX;
  RainCount = BaseVX < 0 ? 100 : 0;
  AnimatedPattern(*this, PatCB + CB_RainCloud);
  Life = 110;
}

void TCloud::Move() {
  TMidBos::Move();
  if (Dead) return;
  RainCount += 1;
  if (Age < std::numeric_limits<int32_t>::max()) Age += 1;
  const bool near = Apart(Jiki->X, X) < 300;
  // One pixel every second step, and only near the hero.
  VX = Tick2 == 0 && near ? BaseVX : 0;
  // An old cloud far from the hero turns toward it.
  if (Age > 3600 && Apart(X, Jiki->X) > 500 && (Jiki->X > X) != (BaseVX > 0)) BaseVX = -BaseVX;
  if (RainCount == 120 && near) PlaySe(SeRain);
  if (RainCount > 130 && near) {
    const int32_t w = HitW > 0 ? HitW : 1;
    Moves->Add(new TRain(X - HitW / 2 + Random(w), Y));
  }
  if (RainCount > 200) RainCount = 0;
}

void TCloud::VisitFields(TFieldVisitor& v) const {
  TMidBos::VisitFields(v);
  v.Int("RainCount", RainCount);
  v.Int("BaseVX", BaseVX);
}

// ---- TRain

TRain::TRain(int32_t X, int32_t Y) : TEnemy(X, Y, 0, 8, true) {
  FixedPattern(*this, PatCB + CB_Raindrop);
  Guard = GuardPass;
}

void TRain::Move() {
  TEnemy::Move();
  if (HitY) Die();  // reached the ground
}

// ---- TVolcano

TVolcano::TVolcano(int32_t X, int32_t /*Y*/) : TMidBos(X, -200, 0, 4, false) {
  EruptCount = 0;
  FixedPattern(*this, PatCB + CB_Volcano);
  Life = 70;
}

void TVolcano::Move() {
  TMidBos::Move();
  if (Dead) return;
  // It falls in from above the world and collides with the map once inside it.
  if (Y > 30 && Y < 40) HitMap = true;
  if (VY == 0) EruptCount += 1;
  SetPat(PatCB + CB_Volcano, false);
  if (HitY || HitX) {
    // Landed for good.
    VY = 0;
    HitMap = false;
  }
  if (EruptCount > 160) SetPat(PatCB + CB_VolcanoGlowing, false);
  if (EruptCount > 180 && Tick4 == 0) {
    int32_t vx = Random(7) - 3;
    if (vx == 0) vx = Random(2) * 2 - 1;  // never straight up
    const int32_t vy = -10 - Random(25);
    Moves->Add(new TVStone(X, Y, vx, vy));
  }
  if (EruptCount > 200) EruptCount = 0;
}

void TVolcano::VisitFields(TFieldVisitor& v) const {
  TMidBos::VisitFields(v);
  v.Int("EruptCount", EruptCount);
}

// ---- TVStone

TVStone::TVStone(int32_t X, int32_t Y, int32_t VX, int32_t VY)
    : TMove(X, Y, VX, VY, PatCB + CB_Stone, false, false) {}

void TVStone::Move() {
  TMove::Move();
  if (Apart(Jiki->X, X) > 500) {
    Die();
    return;
  }
  if (VY > 0 && Y > 50) HitMap = true;
  // Falling onto the hero it bounces off, pushing the hero down; rising it passes.
  if (VY > 0 && Touches(X, Y, *Jiki)) {
    VY = -3;
    Jiki->Y += 16;
    PlaySe(SePote);
    Moves->Add(new TScore(X, Y, 100));
  }
  if (Tick2 == 0 && VY < 10) VY += 1;
  if (HitY) {
    Moves->Add(new TFire(X, Y - 10));
    PlaySe(SeFire);
    Die();
    return;
  }
  if (HitX) VX = -VX;
}

// ---- TFire

TFire::TFire(int32_t X, int32_t Y) : TEnemy(X, Y, 0, 0, false) {
  FixedPattern(*this, PatCB + CB_Fire);
  Guard = GuardPass;
  Life = 50;
  OutKill = false;
}

void TFire::Move() {
  TEnemy::Move();
  if (Tick3 == 0) Mirror = !Mirror;
  SetPat(PatCB + CB_Fire, Mirror);
  Life -= 1;
}

// ---- TFlower

TFlower::TFlower(int32_t X, int32_t Y) : TMidBos(X, Y, 0, 4, false) {
  Cycle = 0;
  FixedPattern(*this, PatCB + CB_Flower);
  Life = 70;
  Vine1 = nullptr;
  Vine2 = nullptr;
  NoVines = false;
  IsBoss = false;
}

void TFlower::ForgetLostVines() {
  // A vine ends only through its flower, but a reference to a freed root must never be used.
  for (TSyoku** vine : {&Vine1, &Vine2})
    if (*vine && (!Moves->Contains(*vine) || (*vine)->Dead)) *vine = nullptr;
}

void TFlower::KillVines() {
  if (Vine1) Vine1->Die();  // ChainKill: the whole chain goes with its root
  if (Vine2) Vine2->Die();
  Vine1 = nullptr;
  Vine2 = nullptr;
}

void TFlower::Move() {
  TMidBos::Move();
  if (Dead) return;
  ForgetLostVines();
  Cycle += 1;
  if (Cycle > 100) Cycle = 0;
  // The vines root on the side the flower faces away from.
  const int32_t side = Mirror ? -1 : 1;
  const int32_t rx = X + 30 * side;
  const int32_t ry = Y + 50;
  const int64_t fromCentre = Apart(X, ScrollX + 256);
  if (Vine1 || Vine2) {
    for (TSyoku* vine : {Vine1, Vine2}) {
      if (!vine) continue;
      vine->X = rx;
      vine->Y = ry;
    }
    if (Vine1 && Cycle == 0) Vine1->SetTarget(rx - 100, ry, 100);
    if (Vine1 && Cycle == 20) Vine1->SetTarget(rx - 80, ry - 40, 100);
    if (Vine2 && Cycle == 5) Vine2->SetTarget(rx + 100, ry, 100);
    if (Vine2 && Cycle == 25) Vine2->SetTarget(rx + 80, ry - 40, 100);
    if (fromCentre > 300) KillVines();
  }
  if (!Vine1 && !Vine2 && fromCentre < 290 && !NoVines) {
    Vine1 = CreateChain(rx, ry, 6, true);
    Vine1->SetTarget(rx, ry - 200, 100);
    Vine2 = CreateChain(rx, ry, 6, true);
    Vine2->SetTarget(rx, ry - 200, 100);
  }
  if (IsBoss) return;
  VY = 0;
  if (Cycle == 0 && Apart(Jiki->X, X) < 290) VX = Jiki->X < X ? -1 : 1;
  if (Cycle > 80) VX = 0;
  if (Cycle < 80 && Tick2 == 0) {
    if (Jiki->Y < Y) VY = -1;
    if (Jiki->Y > Y) VY = 1;
  }
}

void TFlower::Die() {
  if (Dead) return;
  ForgetLostVines();
  if (Vine1) Vine1->Burst();
  if (Vine2) Vine2->Burst();
  Vine1 = nullptr;
  Vine2 = nullptr;
  TMidBos::Die();
}

void TFlower::VisitFields(TFieldVisitor& v) const {
  TMidBos::VisitFields(v);
  v.Int("Cycle", Cycle);
  v.Ref("Vine1", Vine1);
  v.Ref("Vine2", Vine2);
  v.Bool("NoVines", NoVines);
  v.Bool("IsBoss", IsBoss);
}
