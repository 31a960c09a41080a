#include "game/actors/SMove.h"

#include <cstdlib>

#include "engine/base/Pool.h"
#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"

TMove::TMove(int32_t X, int32_t Y, int32_t VX, int32_t VY, int32_t Pat, bool Mirror, bool HitMap)
    : X(X), Y(Y), VX(VX), VY(VY), HitMap(HitMap) {
  // The sprite starts where it is not drawn, until the first Draw places it.
  Attr = Spr->AddSprite(-100, -120, 0, Mirror);
  SetPat(Pat, Mirror);
  Stuck = false;
  Dead = false;
  Life = 1;
  Damage = 3;
  AnimWait = 2;
  AnimCount = 0;
  AnimPhase = -1;
}

namespace {
TRecordPool& ActorPool() {
  static auto* pool = new TRecordPool();  // lives as long as the process
  return *pool;
}
}  // namespace

void* TMove::operator new(size_t size) { return ActorPool().Allocate(size); }

void TMove::operator delete(void* p, size_t size) { ActorPool().Deallocate(p, size); }

TMove::~TMove() {
  if (Attr) Spr->RemoveSprite(Attr);
  Attr = nullptr;
}

void TMove::Draw() {
  if (!Attr) return;
  if (Pat < 0)
    Spr->SetSprite(Attr, -200, -200, 0, Mirror);
  else
    Spr->SetSprite(Attr, X - W / 2, Y - H / 2, Pat, Mirror);
}

void TMove::Move() {
  if (Life <= 0) Die();
  const int32_t oldX = X, oldY = Y;
  X = oldX + VX;
  Y = oldY + VY;
  Stuck = false;
  if (HitMap) {
    HitX = false;
    HitY = false;
    if (HitMapAt(X, Y)) {
      if (!HitMapAt(oldX, Y)) {
        X = oldX;
        HitX = true;
      } else if (HitMapAt(X, oldY)) {
        X = oldX;
        Y = oldY;
        HitX = true;
        HitY = true;
        Stuck = HitMapAt(oldX, oldY);
      } else {
        Y = oldY;
        HitY = true;
      }
    }
  }
  SX = X - ScrollX;
  SY = Y - ScrollY;
  AnimCount -= 1;
  if (AnimCount < 0) {
    AnimCount = AnimWait;
    if (AnimPhase >= 0) {
      AnimPhase = 1 - AnimPhase;
      SetPat(AnimPat + AnimPhase, Mirror);
    }
  }
}

void TMove::Die() { Dead = true; }

void TMove::SetPat(int32_t pattern, bool mirror) {
  // The same pattern again leaves everything as it is: its size was taken when it was set (only
  // here), and a pattern keeps its size once cut. A size of 0 was a pattern not cut yet.
  if (pattern == Pat && mirror == Mirror && (pattern < 0 || W != 0)) return;
  Pat = pattern;
  Mirror = mirror;
  if (Pat >= 0) {
    Spr->PatSize(Pat, W, H);
    HitW = 2 * W / 3;
    HitH = 2 * H / 3;
  }
}

namespace {

// The pattern of the map cell under world point (x, y), the cell's flag ignored. Every actor
// that meets the map probes it four times a test, so it is inline.
inline int32_t MapPatternAt(const TSpritePaint& map, int32_t x, int32_t y) {
  int32_t cx, cy;
  map.PixelToCell(x, y, cx, cy);
  return map.CellPat(cx, cy);
}

}  // namespace

// The corners (x - hw, y - hh), (x + hw, y - hh), (x + hw, y + hh), (x - hw, y + hh), in this
// order.
bool TMove::HitMapAt(int32_t x, int32_t y) {
  const int32_t hw = HitW / 2, hh = HitH / 2;
  const TSpritePaint& map = *Spr;
  int32_t left, top, right, bottom;
  map.PixelToCell(x - hw, y - hh, left, top);
  map.PixelToCell(x + hw, y + hh, right, bottom);
  return map.CornerPatIn(left, top, right, bottom, PatMap + Map_TopEdge, PatMap + Map_Hazard, MapCell);
}

int32_t TMove::CellAt(int32_t x, int32_t y) const { return MapPatternAt(*Spr, x, y); }

int32_t TMove::Distance(int32_t x, int32_t y, const TMove& other) const {
  return std::abs(x - other.X) + std::abs(y - other.Y);
}

void TMove::ToFront() {
  if (Attr) Spr->SpriteToFront(Attr);
}

void TMove::ToBack() {
  if (Attr) Spr->SpriteToBack(Attr);
}

void TMove::VisitFields(TFieldVisitor& v) const {
  v.Int("AnimPat", AnimPat);
  v.Int("AnimPhase", AnimPhase);
  v.Int("AnimWait", AnimWait);
  v.Int("AnimCount", AnimCount);
  v.Int("X", X);
  v.Int("Y", Y);
  v.Int("VX", VX);
  v.Int("VY", VY);
  v.Int("W", W);
  v.Int("H", H);
  v.Int("HitW", HitW);
  v.Int("HitH", HitH);
  v.Int("Pat", Pat);
  v.Int("SX", SX);
  v.Int("SY", SY);
  v.Int("Life", Life);
  v.Int("Damage", Damage);
  v.Bool("HitMap", HitMap);
  v.Bool("HitX", HitX);
  v.Bool("HitY", HitY);
  v.Bool("Mirror", Mirror);
  v.Bool("Dead", Dead);
  v.Bool("Stuck", Stuck);
  v.Int("MapCell", MapCell);
}

TMoves::~TMoves() {
  while (TMove* a = Items.front()) {
    Items.Unlink(a);
    delete a;
  }
}

TMove* TMoves::Add(TMove* actor) {
  Items.PushBack(actor);
  Live.insert(actor);
  actor->ListKinds = actor->Kinds();
  KindCount(actor->ListKinds, 1);
  if (actor->ListKinds & TMove::Shot) Shots.push_back(static_cast<TTama*>(actor));
  return actor;
}

void TMoves::Free(TMove* a) {
  for (TTama* shot : Shots) shot->Forget(a);
  if (a->ListKinds & TMove::Shot) std::erase(Shots, static_cast<TTama*>(a));
  KindCount(a->ListKinds, -1);
  Items.Unlink(a);
  Live.erase(a);
  delete a;  // its destructor removes its sprite
}

void TMoves::KindCount(uint8_t kinds, int32_t change) {
  if (kinds & TMove::ScorePopUp) ScorePops += change;
  if (kinds & TMove::Enemy) Enemies += change;
  if (kinds & TMove::MidBoss) MidBosses += change;
}

void TMoves::FreeDead() {
  for (TMove* a = Items.front(); a;) {
    TMove* const next = Items.Next(a);
    if (a->Dead) Free(a);
    a = next;
  }
}

namespace {

// Asks for the first 192 bytes of an actor (its own fields and those of most classes) to be
// fetched from memory while the actor before it moves or draws.
inline void Prefetch(const TMove* a) {
  const char* p = reinterpret_cast<const char*>(a);
  __builtin_prefetch(p);
  __builtin_prefetch(p + 64);
  __builtin_prefetch(p + 128);
}

}  // namespace

void TMoves::Step() {
  // A pass visits every actor in the list when it begins (only the actor stepping is freed), so
  // what it counts is what the list holds now.
  const int32_t enemies = Enemies, midBosses = MidBosses, scorePops = ScorePops;
  // The pass visits the actors in the list now: those appended during it move in the next one.
  TMove* const last = Items.back();
  for (TMove* a = last ? Items.front() : nullptr; a;) {
    // A scene scheduled earlier in this pass, or the drain key, reaches the enemies after it.
    if ((SceneChange || DrainKey) && (a->ListKinds & TMove::Enemy)) {
      if (SceneChange) a->SceneScheduled();
      if (DrainKey && a->Unguarded()) a->Life -= 2;
    }
    // Only the actor stepping is ever freed in a pass, so the one after it stays; it is fetched
    // from memory while this one moves.
    TMove* const next = a == last ? nullptr : Items.Next(a);
    if (next) Prefetch(next);
    if (!a->Dead) a->Move();
    if (a->Dead) Free(a);
    a = next;
  }
  SceneChange = false;
  EnemyCount = enemies;
  MidBosCount = midBosses;
  ScorePopCount = scorePops;
  for (TMove* a = Items.front(); a; a = Items.Next(a)) {
    if (TMove* const next = Items.Next(a)) Prefetch(next);
    if (!a->Dead) a->Draw();
  }
}
