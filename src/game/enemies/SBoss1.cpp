// The stage 1 boss: the carrier with its ink, the thundercloud, thunder sparks and ink drops.
#include <cmath>
#include <cstdlib>

#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/enemies/SBoss.h"
#include "game/player/SJiki.h"

namespace {

void StillPattern(TMove& a, int32_t pat) {
  a.AnimPat = pat;
  a.AnimPhase = -1;
  a.SetPat(pat, a.Mirror);
}

// The ink load is drawn 43 left of the carrier's centre (half its width) and from 20 above it,
// sinking one pixel per 25 drops poured.
constexpr int32_t InkLeft = 43;
constexpr int32_t InkTop = 20;

}  // namespace

// ---- TBoss1

TBoss1::TBoss1() : TBoss(TBossEntry{}) {
  Touchable = false;
  Guard = GuardPass;
  Cloud = nullptr;
  StartX = X;
  // Placed at once where its first step puts it, so its first frame shows it on the craft.
  InkSprite = Spr->AddSprite(X, Y - InkTop, PatB + B_InkLoad, false);
  Spr->SetSprite(InkSprite, X - InkLeft, Y - InkTop, PatB + B_InkLoad, false);
  Spr->SpriteToBack(InkSprite);
  InkCount = -1;
}

TBoss1::~TBoss1() { RemoveInk(); }

void TBoss1::RemoveInk() {
  if (InkSprite) Spr->RemoveSprite(InkSprite);
  InkSprite = nullptr;
}

void TBoss1::Move() {
  TBoss::Move();
  if (InkSprite)
    Spr->SetSprite(InkSprite, X - InkLeft, Y - InkTop + InkCount / 25, PatB + B_InkLoad, Tick4 < 2);
  if (Y < 0 && !Dead) Die();  // flown off above the world
  if (Cloud) {
    const int32_t n = Cloud->Charge;
    if (n <= 0) return;
    if (n > 300) {
      // The cloud is charged: fly off upward.
      VX = 0;
      VY = -4;
      RemoveInk();
    } else {
      InkCount += 1;
      Moves->Add(new TSumi(X, Y + 50, Cloud));
    }
    return;
  }
  if (X > StartX + 700 && !Dead) {
    Cloud = new TBCloud(X);
    Moves->Add(Cloud);
    VX = -1;
    Y = 100;
    PlayMusic("boss.vbm");
    StartMusic();
  }
}

void TBoss1::Die() {
  if (Dead) return;
  RemoveInk();
  TBoss::Die();
}

void TBoss1::VisitFields(TFieldVisitor& v) const {
  TBoss::VisitFields(v);
  v.Int("InkCount", InkCount);
  v.Int("StartX", StartX);
  v.Bool("InkSprite", InkSprite != nullptr);
  v.Ref("Cloud", Cloud);
}

// ---- TBCloud

TBCloud::TBCloud(int32_t X) : TBoss(X, 200, -1, 0, false) {
  AnimPat = PatCB + CB_RainCloud;
  AnimPhase = 0;
  SetPat(PatCB + CB_RainCloud, Mirror);
  Charge = 0;
  CloudTime = 0;
  Guard = GuardStop;
  ScoreValue = 0;
  Active = false;
  Touchable = false;
}

void TBCloud::Move() {
  TBoss::Move();
  CloudTime += 1;
  if (CloudTime > 200) Charge += 1;
  // Dark frames, more often the more ink it holds.
  AnimPat = Random(300) < Charge ? PatCB + CB_DarkCloud : PatCB + CB_RainCloud;
  if (!Active && Charge > 300) {
    Guard = GuardNone;
    Active = true;
    ScrollVX = 1;
    VX = -3;
    VY = -3;
    CloudTime = 200;
    Touchable = true;
    StageTime = -1800;
  }
  if (!Active) return;
  if (CloudTime % 16 == 0 && EnemyCount < 11 && !Dying) Moves->Add(new TThunder(this));
  StayInView();
  if (CloudTime > 300) {
    // A swoop: down to 110 and falling, slowing by one every 16 steps, back up to 100.
    VY = 6;
    Y = 110;
    CloudTime = 0;
  }
  if (Y <= 100) {
    Y = 100;
    VY = 0;
  } else if (CloudTime % 16 == 0) {
    VY -= 1;
  }
}

void TBCloud::Die() {
  if (Dead) return;
  TBoss::Die();
  // Nothing may follow the cloud once it is freed: sparks and drops lose it (and die in their
  // next step), and a carrier still about flies off.
  for (const auto& item : Moves->Items) {
    if (auto* spark = dynamic_cast<TThunder*>(item)) {
      if (spark->Cloud == this) spark->Cloud = nullptr;
    } else if (auto* drop = dynamic_cast<TSumi*>(item)) {
      if (drop->Cloud == this) drop->Cloud = nullptr;
    } else if (auto* carrier = dynamic_cast<TBoss1*>(item)) {
      if (carrier->Cloud == this) {
        carrier->Cloud = nullptr;
        carrier->RemoveInk();
        carrier->VX = 0;
        carrier->VY = -4;
      }
    }
  }
  PayOut(2);
}

void TBCloud::VisitFields(TFieldVisitor& v) const {
  TBoss::VisitFields(v);
  v.Int("Charge", Charge);
  v.Int("CloudTime", CloudTime);
  v.Bool("Active", Active);
}

// ---- TThunder

TThunder::TThunder(TBCloud* Cloud) : TEnemy(Cloud->X, Cloud->Y, 0, 0, false), Cloud(Cloud) {
  StillPattern(*this, PatCB + CB_ThunderSpark);
  OrbitAngle = 0;
  Radius = 0;
  OutKill = false;
  ScoreValue = 40;
  RandomShot = true;
  Loose = false;
}

void TThunder::Move() {
  TEnemy::Move();
  if (!Cloud) {
    if (!Dead) Die();  // its cloud is gone
    return;
  }
  if (!Loose) {
    X = static_cast<int32_t>(cosl(OrbitAngle) * Radius) + Cloud->X;
    Y = static_cast<int32_t>(sinl(OrbitAngle) * Radius) + Cloud->Y;
    OrbitAngle += 0.1L;
    if (Radius < 70) Radius += 1;
    if (Random(500) == 0 && std::abs(X - Jiki->X) > 200) {
      Loose = true;
      VY = 0;
      OutKill = true;
      VX = Jiki->X < X ? -5 : 5;
    }
  }
  if (Cloud->Dying && !Dead) Die();
}

void TThunder::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Ref("Cloud", Cloud);
  v.Real("OrbitAngle", OrbitAngle);
  v.Int("Radius", Radius);
  v.Bool("Loose", Loose);
}

// ---- TSumi

TSumi::TSumi(int32_t X, int32_t Y, TBCloud* Cloud) : TEnemy(X, Y, -1, 8, false), Cloud(Cloud) {
  Guard = GuardPass;
  DripTime = -60;
  StillPattern(*this, PatB + B_InkDrop);
  OutKill = true;
  Touchable = false;
}

void TSumi::Move() {
  TEnemy::Move();
  if (!Cloud) {
    if (!Dead) Die();  // its cloud is gone
    return;
  }
  DripTime += 1;
  // Falling (8 down, 1 left per step) until it is below the cloud's centre.
  if (DripTime <= 0 && Y > Cloud->Y) DripTime = 1;
  if (DripTime > 0) {
    // Inside the cloud: swirling about its centre for 30 steps.
    const int32_t dx = Random(100) - 50;
    const int32_t dy = Random(60) - 30;
    X = Cloud->X + dx;
    Y = Cloud->Y + dy;
    if (DripTime > 30 && !Dead) Die();
  }
}

void TSumi::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Ref("Cloud", Cloud);
  v.Int("DripTime", DripTime);
}
