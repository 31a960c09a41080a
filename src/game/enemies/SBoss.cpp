// The boss base: entry, boss step with the dying sequence, stay-in-view and the payout.
#include "game/enemies/SBoss.h"

#include <cmath>

#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/core/Scenes.h"
#include "game/player/SJiki.h"

TBoss::TBoss(int32_t X, int32_t Y, int32_t VX, int32_t VY, bool HitMap)
    : TEnemy(X, Y, VX, VY, HitMap) {
  OutKill = false;
  Life = 400;
  Dying = false;
}

TBoss::TBoss(TBossEntry) : TBoss(Jiki->X - 300, 100, 8, 0, false) {
  AnimPat = PatB + B_Craft;
  AnimPhase = -1;
  SetPat(PatB + B_Craft, Mirror);
  StopMusic();
  PlaySe(SeBossCome);
  Jiki->Invincible = 100;
  ScrollFollow = false;
}

void TBoss::Move() {
  TEnemy::Move();
  if (Dying) {
    // Drifting toward the hero in sparks and explosions, one Life per step.
    VX = Jiki->X > X ? 3 : -3;
    const int32_t dy = Random(50) - 25;
    const int32_t dx = Random(100) - 50;
    Moves->Add(new TPon(X + dx, Y + dy));
    if (Tick4 == 0) PlaySe(SeBom);
    Life -= 1;
  } else if (Life < 100) {
    Guard = GuardStop;
    Dying = true;
    StopMusic();
    Jiki->Invincible = 200;
    ScrollFollow = true;
  }
}

void TBoss::StayInView() {
  if (X < ScrollX) VX = ScrollVX + 2;
  if (X > ScrollX + 500) VX = ScrollVX - 2;
}

void TBoss::PayOut(int32_t NextStage) {
  ScrollVX = 0;
  if (Rest < 0) return;  // the game is over: nothing is paid, nothing comes next
  PlaySe(SeBom0);
  ScheduleScene(NextStage);
  // A ring of ten directions 36 degrees apart; the eleventh flies like the first.
  for (int32_t k = 1; k <= 11; ++k) {
    const long double a = k * 0.6283184L;
    BossScore(X, Y, static_cast<int32_t>(5 * cosl(a)), static_cast<int32_t>(5 * sinl(a)));
  }
}

void TBoss::VisitFields(TFieldVisitor& v) const {
  TEnemy::VisitFields(v);
  v.Bool("Dying", Dying);
}

void BossScore(int32_t X, int32_t Y, int32_t VX, int32_t VY) {
  auto* score = new TScore(X, Y, 1000);
  score->VX = VX;
  score->VY = VY;
  Moves->Add(score);
}
