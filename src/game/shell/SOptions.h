// The options screen: the key and button bindings, the sound and the display, chosen in the play
// field in the bitmap font while the game waits, and saved into the settings file as it closes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/sound/SVombrel.h"
#include "game/shell/SIni.h"
#include "game/shell/SKeys.h"

class TLetter;
struct TSSAttr;

// The three choices of the sound's latency: the sound ring's length and the effects' delay;
// normal is the game's own.
struct TLatency {
  const char* Name;
  int BufferSize, Delay;
};
inline constexpr TLatency Latencies[] = {
    {"low", 1500, 500}, {"normal", TVombrel::DefaultBufferSize, TVombrel::DefaultDelay}, {"safe", 6000, 2000}};

// The settings in which `now` differs from `before`, in the table's order. When any binding
// changed, all of them come (a default only where the file names it): the file then holds the
// bindings as shown even where it held some the game could not take.
std::vector<TSettingValue> ChangedSettings(const TSettings& before, const TSettings& now);

class TOptionsScreen {
 public:
  explicit TOptionsScreen(TVombrel& music);
  ~TOptionsScreen();

  // The pages and their rows; row 0 of every page is the page's own line.
  enum class TPage { Controls, Sound, Display, Defaults };
  enum class TRowKind { Page, Key, Button, Volume, Mute, Latency, Scale, Fullscreen, FocusPause, Defaults };
  struct TRow {
    TRowKind Kind;
    int Index = 0;  // Key: BindingKeys[Index]; Button: BindingKeys[9 + Index]
  };

  bool IsOpen() const { return Open_; }
  // Opens the screen on the values in force.
  void Open();
  // Saves what changed and closes; when the file cannot be written the screen says so and stays
  // open once (the choices stay in force), and closes at the next try.
  void Close();
  // A key pressed while the screen is open.
  void KeyDown(int key);
  // The joystick's directions and buttons (bit n - 1: button n) at a step: what changed since
  // the step before moves the cursor (directions), chooses (the shot button) and goes back (the
  // jump button), or binds the button a row waits for.
  void Pad(bool left, bool right, bool up, bool down, uint32_t buttons);
  // A click at (x, y) of the play field: chooses the row there.
  void Click(int x, int y);
  // Places the screen's letters; once a step while open.
  void Step();

  // What the screen shows (the tests read it).
  TPage Page() const { return Page_; }
  int Cursor() const { return Cursor_; }
  bool Waiting() const { return Waiting_; }
  const std::string& Message() const { return Message_; }
  const TSettings& Values() const { return Now_; }
  std::vector<std::string> Lines() const;  // label and value of each row, as shown

 private:
  const std::vector<TRow>& Rows() const;
  void Move(int by);
  void Change(int by);  // left or right on a row, or a choice (+1)
  void Choose();
  void BindKey(int key);
  void BindButton(int button);
  void Apply();  // hands Now_ to the game, the window and the sound: the settings in force
  std::string Label(const TRow& row) const;
  std::string Value(const TRow& row) const;

  TVombrel& Music_;
  bool Open_ = false;
  TPage Page_ = TPage::Controls;
  int Cursor_ = 0;
  bool Waiting_ = false;     // a key or button row waits for its key or button
  bool SaveFailed_ = false;  // the last close could not save; the next one closes anyway
  std::string Message_;
  TSettings Opened_, Now_;
  bool PadLeft_ = false, PadRight_ = false, PadUp_ = false, PadDown_ = false;
  uint32_t PadButtons_ = 0;
  std::vector<std::unique_ptr<TLetter>> Letters_;
  // The game's sprites, hidden behind the screen, with their patterns.
  std::vector<std::pair<TSSAttr*, int32_t>> Hidden_;
  void Reveal();
};
