// Actors and the actor list: the record every actor on the play field shares, map and actor
// collision, and the list that steps, counts, frees and draws them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/base/Links.h"

struct TSSAttr;
class TMove;

// Walks an actor's fields by name, in declaration order (the runner's state dump).
class TFieldVisitor {
 public:
  virtual ~TFieldVisitor() = default;
  virtual void Int(const char* name, int64_t value) = 0;
  virtual void Bool(const char* name, bool value) = 0;
  virtual void Real(const char* name, long double value) = 0;
  virtual void Text(const char* name, const std::string& value) = 0;
  virtual void Ref(const char* name, const TMove* value) = 0;
};

// An actor carries its place in the actor list.
class TMove : public TLinked<TMove> {
 public:
  // The kinds of actor the list counts and keeps apart, as bits.
  enum Kind : uint8_t { ScorePopUp = 1, Enemy = 2, MidBoss = 4, Shot = 8 };

  TMove(int32_t X, int32_t Y, int32_t VX, int32_t VY, int32_t Pat, bool Mirror, bool HitMap);
  virtual ~TMove();
  TMove(const TMove&) = delete;
  TMove& operator=(const TMove&) = delete;
  // Actors come from a pool of their own (engine/base/Pool.h).
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);

  int32_t AnimPat = 0;
  int32_t AnimPhase = -1;
  int32_t AnimWait = 2;
  int32_t AnimCount = 0;
  int32_t X, Y, VX, VY;
  int32_t W = 0, H = 0;
  int32_t HitW = 0, HitH = 0;
  int32_t Pat = -1;
  int32_t SX = 0, SY = 0;
  int32_t Life = 1;
  int32_t Damage = 3;
  TSSAttr* Attr = nullptr;
  bool HitMap;
  bool HitX = false, HitY = false;
  bool Mirror = false;
  bool Dead = false;
  bool Stuck = false;
  int32_t MapCell = 0;
  // Kinds(), as the actor list read it when the actor was added.
  uint8_t ListKinds = 0;

  // Places the sprite for the next frame.
  virtual void Draw();
  // One step of behaviour; every override calls the inherited one first.
  virtual void Move();
  virtual void Die();
  // What kinds of actor this is (Kind bits): the classes the list counts answer for
  // themselves and their descendants. Shot only for a TTama.
  virtual uint8_t Kinds() const { return 0; }
  // What the list and the hero's propeller ask of an enemy (Kind Enemy; TEnemy answers). Whether
  // it takes the hero's hits in full (GuardNone): only such an enemy can be the thrown
  // propeller's target, and the drain key wears it down.
  virtual bool Unguarded() const { return false; }
  // A scene was scheduled during the list's pass, before this enemy's step: it is worth 2000.
  virtual void SceneScheduled() {}

  void SetPat(int32_t pattern, bool mirror);
  bool HitMapAt(int32_t x, int32_t y);
  int32_t CellAt(int32_t x, int32_t y) const;
  // Inline: every enemy tests every shot with it in every step.
  bool Touches(int32_t x, int32_t y, const TMove& other) const {
    return std::abs(x - other.X) <= (HitW + other.HitW) / 2 && std::abs(y - other.Y) <= (HitH + other.HitH) / 2;
  }
  int32_t Distance(int32_t x, int32_t y, const TMove& other) const;
  void ToFront();
  void ToBack();

  // The class name and the fields, for the state dump. Overrides call the inherited
  // VisitFields first and then add their own fields.
  virtual const char* ClassName() const { return "TMove"; }
  virtual void VisitFields(TFieldVisitor& v) const;
};

// The common class of everything the hero hurts enemies with (enemies test every TTama; the list
// keeps them apart).
class TTama : public TMove {
 public:
  using TMove::TMove;
  uint8_t Kinds() const override { return Shot; }
  // The list frees `actor`: a weapon that homes on it (the propeller) lets it go.
  virtual void Forget(const TMove* /*actor*/) {}
  const char* ClassName() const override { return "TTama"; }
};

class TMoves {
 public:
  TMoves() = default;
  ~TMoves();
  TMoves(const TMoves&) = delete;
  TMoves& operator=(const TMoves&) = delete;

  // The actors in list order, owned. Freeing one and appending one cost the same however many
  // there are.
  TLinkedList<TMove> Items;
  // The hero's weapons among Items, in list order: what every enemy tests its hit box against.
  std::vector<TTama*> Shots;

  // Appends `actor`; the list owns it from now on.
  TMove* Add(TMove* actor);
  // One step of every actor: move, count, free the dead, then draw.
  void Step();
  // Frees every dead actor now, as a pass does when it reaches them.
  void FreeDead();
  // Frees `actor`, one of the list, at once (never from an actor's step: a pass frees only the
  // actor it steps).
  void Free(TMove* actor);
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // Whether `actor` is in the list; it may be a reference to an actor already freed.
  bool Contains(const TMove* actor) const { return Live.count(actor) != 0; }
  // Index of `actor` in the list, or -1 (a walk of the list: for the state dump and tests).
  int32_t IndexOf(const TMove* actor) const { return static_cast<int32_t>(Items.IndexOf(actor)); }

 private:
  std::unordered_set<const TMove*> Live;  // the actors of Items, for Contains
  // The actors of Items of kind ScorePopUp, Enemy and MidBoss: a pass's counts.
  int32_t ScorePops = 0, Enemies = 0, MidBosses = 0;
  void KindCount(uint8_t kinds, int32_t change);
};
