// Score pop-ups, the radar, falling remains, sparks and explosions: small actors the whole game
// shares.
#pragma once

#include <string>

#include "game/actors/SMove.h"

// A pop-up that rises from where points were earned and pays them into Score 100 at a time.
class TScore : public TMove {
 public:
  TScore(int32_t X, int32_t Y, int32_t points);
  ~TScore() override;

  int32_t RiseTime;
  TSSAttr* TailAttr = nullptr;
  int32_t Hundreds;

  void Draw() override;
  void Move() override;
  void Die() override;
  uint8_t Kinds() const override { return ScorePopUp; }
  const char* ClassName() const override { return "TScore"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The radar: the ten-character line of the head-up display, or a message for 100 steps.
class TRador : public TMove {
 public:
  TRador();

  std::string Message;
  std::string Line;
  int32_t MessageTime;

  void Move() override;
  void SetMessage(const std::string& text);
  std::string Text() const;
  const char* ClassName() const override { return "TRador"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The body of a crushed enemy: falls, comes to rest and turns into a 1000-point pop-up.
class TTubu : public TMove {
 public:
  TTubu(int32_t X, int32_t Y, int32_t VX, int32_t VY, int32_t Pat);

  int32_t RestCount;

  void Move() override;
  const char* ClassName() const override { return "TTubu"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// A spark: three frames of five steps, then gone. Not an enemy.
class TPon : public TMove {
 public:
  TPon(int32_t X, int32_t Y);

  int32_t SparkAge = 0;

  void Move() override;
  const char* ClassName() const override { return "TPon"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// An explosion: 17 sparks scattered over 80 x 80 pixels and 5 bangs in 50 steps. Not an enemy.
class TBigPon : public TMove {
 public:
  TBigPon(int32_t X, int32_t Y);

  int32_t BlastLeft = 50;

  void Move() override;
  const char* ClassName() const override { return "TBigPon"; }
  void VisitFields(TFieldVisitor& v) const override;
};
