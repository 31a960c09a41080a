// The main form: start-up, the fixed-step frame routine, the head-up line and the input
// handlers.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Forms.h"
#include "game/core/Globals.h"
#include "platform/Platform.h"

class TVombrel;
class TSpritePaint;
class TFormWait;
class TOptionsScreen;

// A head-up label: its platform handle and the caption it shows.
struct TLabel {
  int Handle = -1;
};

class TFormRilo : public TForm {
 public:
  // Creates the window and its controls, then runs FormCreate.
  TFormRilo();
  ~TFormRilo() override;

  static constexpr int Panel1Height = 41;
  static constexpr int Panel2Height = 41;

  TLabel LabelScore, LabelRador, LabelPow, LabelRest;
  int64_t StepCount = 0;  // steps run since start-up (recordings number their lines by it)
  uint32_t LastClock = 0;  // the clock reading of the last call of the frame routine
  std::unique_ptr<TSpritePaint> SPA;
  std::unique_ptr<TVombrel> VB1;
  // The options screen (F1, Escape when no action has it, the gamepad's back button): while it
  // is open the game waits and the keys, buttons and clicks go to it.
  std::unique_ptr<TOptionsScreen> Options;

  void FormCreate();
  // The idle handler: runs the steps that are due and draws a frame when any ran.
  void Moving();
  void FormClose();
  void FormKeyDown(int key);
  void FormKeyUp(int key);
  void SPAMouseDown(int x, int y);
  void InkeyDol();
  void ReadJoy();
  void SetLabel(TLabel& label, const std::string& text);
  // Shows the key line of the bindings in force under the play field.
  void ShowKeyLine();
  void OpenOptions();

  // ---- plat::FormEvents
  void OnKeyDown(int key) override { FormKeyDown(key); }
  void OnKeyUp(int key) override { FormKeyUp(key); }
  void OnMouseDown(int x, int y) override;
  void OnIdle() override { Moving(); }
  void OnClose() override { FormClose(); }
  // Losing the window's focus pauses the game (the window decides whether to tell).
  void OnFocusLost() override { Paused = true; }
  int MsUntilNextStep() const override;

 private:
  // Hands an event to the options screen and shows the key line anew when the bindings changed.
  template <class Event>
  void ToOptions(Event event);
  // Image1: the hero picture of the head-up line, taken from the hero sheet.
  void ShowHeroPicture();

  std::unique_ptr<TFormWait> FormWait;
  // The joystick's buttons at the last reading, and those held as the options screen closed,
  // which the game takes only once they were let go of.
  uint32_t PadButtons_ = 0, PadHeld_ = 0;
};

// The text shown when start-up fails, in Japanese and in English, before the error's own message.
extern const char* const StartupErrorText;
extern const char* const StartupErrorTextEnglish;
// The one message of a failed start-up: both texts, each on a line of its own, then "<", the
// error's own message and ">".
std::string StartupErrorMessage(const std::string& error);
