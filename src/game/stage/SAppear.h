// Scenes: the title, the four stages and the game-over scene with its continue countdown. A
// scene is an invisible actor held in Appear; it chooses the music, has the map fader build
// the landscape, shows its texts, places the mid-bosses, runs the spawn schedule of common
// enemies from a wandering spawn point and calls the boss once the field is clear.
#pragma once

#include "game/actors/SMove.h"
#include "game/core/Scenes.h"  // SwitchScene and ScheduleScene, defined with the scenes

class TLetter;
class TZoneL;

// The scene base: the spawn point (X, Y) and the scheduled switch to the next scene.
class TAppear : public TMove {
 public:
  TAppear();
  ~TAppear() override;

  int32_t SceneTime = 0;
  int32_t SpawnWait = 200;
  int32_t Side = 1;  // the spawn point lies at hero X - 270 * Side
  int32_t BurstLeft = 0;
  int32_t Kind = 0;
  int32_t NextScene = 0;
  int32_t SwitchCount = -1;

  void Move() override;
  // Switches to scene `Number` 100 steps from now.
  void ScheduleScene(int32_t Number);
  const char* ClassName() const override { return "TAppear"; }
  void VisitFields(TFieldVisitor& v) const override;
};

class TTitle : public TAppear {
 public:
  TTitle();

  TLetter* PressLabel = nullptr;
  TLetter* MakerLabel = nullptr;
  TLetter* BestLabel = nullptr;  // where a best score is kept
  TLetter* NoticeLine = nullptr;  // when there are notices for the player (game/core/SNotices.h)

  void Move() override;
  // Ends the title's texts when the scene ends without a game being started.
  void Die() override;
  const char* ClassName() const override { return "TTitle"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  void EndTexts();
};

// The title logo: drops in, bounces to rest at y 110, hops now and then, and falls out of view
// once a game starts.
class TLogo : public TMove {
 public:
  TLogo(int32_t X, int32_t Y);

  int32_t LogoAge = 0;

  void Move() override;
  const char* ClassName() const override { return "TLogo"; }
  void VisitFields(TFieldVisitor& v) const override;
};

// The part every stage shares: the spawn period, the decisions while mid-bosses live and the
// boss call once no enemy is left.
class TStage : public TAppear {
 public:
  void Move() override;

 protected:
  explicit TStage(int32_t Period) : Period_(Period) {}
  // Sets Stage, starts the music, builds the landscape on `mapSheet`; then the mid-bosses.
  void Begin(int32_t number, const char* music, int32_t mapSheet);
  // Shows the stage's two zone labels.
  void ShowLabels(const char* stageLabel, const char* stageName);
  virtual void Decide() = 0;
  virtual void CallBoss() = 0;
  // Stage 3 counts its vine wait down before the spawn rules.
  virtual void BeforeSpawn() {}

 private:
  int32_t Period_;
};

class TStage1 : public TStage {
 public:
  TStage1();
  int32_t LastSquidX = 0;
  const char* ClassName() const override { return "TStage1"; }
  void VisitFields(TFieldVisitor& v) const override;

 protected:
  void Decide() override;
  void CallBoss() override;
};

class TStage2 : public TStage {
 public:
  TStage2();
  const char* ClassName() const override { return "TStage2"; }

 protected:
  void Decide() override;
  void CallBoss() override;
};

class TStage3 : public TStage {
 public:
  TStage3();
  int32_t VineWait = 0;
  const char* ClassName() const override { return "TStage3"; }
  void VisitFields(TFieldVisitor& v) const override;

 protected:
  void Decide() override;
  void CallBoss() override;
  void BeforeSpawn() override { VineWait -= 1; }
};

class TStage4 : public TStage {
 public:
  TStage4();
  const char* ClassName() const override { return "TStage4"; }

 protected:
  void Decide() override;
  void CallBoss() override;
};

class TGameOver : public TAppear {
 public:
  TGameOver();

  int32_t ContinueStage = 1;
  int32_t CountDown = 9;
  int32_t GameOverCount = 0;
  TZoneL* ContinueLabel = nullptr;
  TZoneL* PressLabel = nullptr;

  void Move() override;
  // Lets the labels slide away when the scene ends before the countdown did.
  void Die() override;
  const char* ClassName() const override { return "TGameOver"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  void ReleaseLabels();
};
