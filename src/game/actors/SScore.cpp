/*
 * Runs small actors that time themselves with a step counter, and the radar's text. Each Move runs
 * the inherited step first and then advances or checks its counter, which decides when the actor
 * pays, spawns or ends through Die. TBigPon feeds TPon sparks to the actor list and TTubu leaves a
 * TScore there; TScore alone adds to Score.
 */
#include "game/actors/SScore.h"

#include <algorithm>

#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"

namespace {
// The pop-up's position is only known after the points are looked at: amounts below 100 are
// paid at once and the pop-up is put far above the play field.
int32_t PopUpY(int32_t Y, int32_t points) { return points < 100 ? -100 : Y; }
}  // namespace

TScore::TScore(int32_t X, int32_t Y, int32_t points)
    : TMove(X, PopUpY(Y, points), 0, -1, PatJ + J_Pop1 + (std::min(points / 100, 10) - 1), false,
            false) {
  Hundreds = points / 100;
  if (points < 100) Score += points;
  // Payments still due, at most ten: 300 points pay 100 three times, 5000 pay 1000 in all.
  Hundreds = std::min(Hundreds, 10);
  // The member Y, not the parameter: for amounts below 100 the second sprite must start off the
  // field too.
  TailAttr = Spr->AddSprite(X, this->Y, PatJ + J_Pop00, false);
  RiseTime = 30;
}

// A pop-up freed without its Die (the list frees whatever is marked dead) still takes its second
// sprite along.
TScore::~TScore() {
  if (TailAttr) Spr->RemoveSprite(TailAttr);
  TailAttr = nullptr;
}

void TScore::Draw() {
  TMove::Draw();
  if (TailAttr) Spr->SetSprite(TailAttr, X + 8, Y - 5, PatJ + J_Pop00, false);
}

void TScore::Move() {
  TMove::Move();
  SetPat(PatJ + J_Pop1 + (Hundreds - 1), false);
  RiseTime -= 1;
  // The first payment comes at RiseTime -8, the 38th step, then one every 8 steps; 1000 points
  // finish on step 110. The first one also stops the flight.
  if (RiseTime < 0 && RiseTime % 8 == 0) {
    VX = 0;
    VY = 0;
    Score += 100;
    Hundreds -= 1;
  }
  // An amount below 100 starts with Hundreds 0, so it ends here on its first step.
  if (Hundreds <= 0) Die();
}

void TScore::Die() {
  TMove::Die();
  if (TailAttr) Spr->RemoveSprite(TailAttr);
  // Cleared so that the destructor, which runs after Die, does not remove the sprite a second
  // time.
  TailAttr = nullptr;
}

void TScore::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("RiseTime", RiseTime);
  v.Int("Hundreds", Hundreds);
}

TRador::TRador() : TMove(0, -100, 0, 0, -1, false, false) {
  Message = "";
  MessageTime = 0;
  Line = "----------";
}

void TRador::Move() {
  TMove::Move();
  if (MessageTime > 0) MessageTime -= 1;
}

void TRador::SetMessage(const std::string& text) {
  Message = text;
  MessageTime = 100;
}

std::string TRador::Text() const { return MessageTime > 0 ? Message : Line; }

void TRador::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Text("Message", Message);
  v.Text("Line", Line);
  v.Int("MessageTime", MessageTime);
}

TTubu::TTubu(int32_t X, int32_t Y, int32_t VX, int32_t VY, int32_t Pat)
    : TMove(X, Y, VX, VY, Pat, false, false) {
  AnimPat = Pat;
  SetPat(Pat, false);
  RestCount = 0;
}

void TTubu::Move() {
  TMove::Move();
  SetPat(AnimPat, false);
  // Three steps touching the map, not necessarily in a row, bring it to rest. RestCount then
  // serves as a timer: from 3 it passes 40 on the 38th resting step.
  if (RestCount >= 3) {
    VX = 0;
    VY = 0;
    RestCount += 1;
    if (RestCount > 40) {
      Moves->Add(new TScore(X, Y, 1000));
      Die();
    }
  } else {
    if (Tick3 == 0) VY += 1;
    if (HitMapAt(X, Y)) RestCount += 1;
  }
}

void TTubu::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("RestCount", RestCount);
}

// ---- TPon

TPon::TPon(int32_t X, int32_t Y) : TMove(X, Y, 0, 0, PatJ + J_Spark, false, false) { SparkAge = 0; }

void TPon::Move() {
  TMove::Move();
  SparkAge += 1;
  // Leaves before SetPat, as age 15 would select a fourth frame; ages 1-4, 5-9 and 10-14 give
  // frames 0, 1 and 2.
  if (SparkAge >= 15) {
    Die();
    return;
  }
  SetPat(PatJ + J_Spark + (SparkAge > 0 ? SparkAge : 0) / 5, Mirror);
}

void TPon::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("SparkAge", SparkAge);
}

// ---- TBigPon

TBigPon::TBigPon(int32_t X, int32_t Y) : TMove(X, Y, 0, 0, -1, false, false) { BlastLeft = 50; }

void TBigPon::Move() {
  TMove::Move();
  BlastLeft -= 1;
  // Hits 48, 45 ... 0, hence 17 sparks; the test for 12 below hits 48, 36, 24, 12 and 0.
  if (BlastLeft % 3 == 0) {
    // Separate statements fix which draw goes to X, since C++ leaves the order of evaluating call
    // arguments open.
    const int32_t r1 = Random(80);
    const int32_t r2 = Random(80);
    Moves->Add(new TPon(X + r1 - 40, Y + r2 - 40));
  }
  if (BlastLeft % 12 == 0 && Rest >= 0) PlaySe(SeBom2);
  if (BlastLeft <= 0) Die();
}

void TBigPon::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Int("BlastLeft", BlastLeft);
}
