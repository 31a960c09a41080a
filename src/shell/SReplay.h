// Record and replay. A play is kept as an input script (the headless runner's input format):
// lines "STEP EVENT ...", the events delivered just before the call of the frame routine that
// runs step STEP, in file order. Besides keys, clicks and joystick readings a recording holds
// what else the run needs to repeat itself exactly: the clock reading of the frame routine's
// first call ("start T"), the time between calls that ran steps when it was not 17 ms ("wait
// MS": a late call catches up several steps at once), calls that ran no step but drew random
// numbers for the screen shake ("idle K"), the cheat switch of the settings file ("cheat V")
// and its key bindings ("keys" and the codes of keyleft ... keyquit, padshot, padjump, in that
// order), the settings file's sound buffer length and effect delay ("sound buffer LENGTH
// DELAY": they decide where effects are mixed and how much a late frame renders), and what the
// sound device answered, because how far the music moves (and so when the ending's cues come)
// follows from where the device stands at each poll:
//   "sound open"       the device opened (for the call that runs the step, or for the events
//                      before it); from then on its count moves only by what the recording says
//   "sound fail CODE"  an opening failed with that result code (the game then runs silent)
//   "sound N1 N2 ..."  the step's polls of the device's position, in order, each as the bytes
//                      played since the poll before (since the opening, for the first); polls
//                      beyond the last number, and the polls of a step without such a line,
//                      found the count unchanged
// A replay hands these to the wave device (plat::WaveOut::Replay): the headless device answers
// them, playing the samples up to each count; the window's real device cannot be told where to
// be and plays (and opens, when it can) as it does, so a window replay through the ending may
// meet a cue a step off. A script without "sound open" leaves the device to its clock, as
// before; once the script's last line has been played, the device follows its clock again (so
// a recording ends with a line of its last call, "sound 0" when nothing else happened in it).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "shell/SKeys.h"
#include "sound/SoundKer.h"

class TFormRilo;

struct TScriptEvent {
  enum TKind {
    Down, Up, Click, Joy, JoyNone, Idle, Wait, Start, Cheat, Keys,
    SoundBuffer, SoundOpen, SoundFail, SoundPlayed
  };
  int64_t Step = 0;
  TKind What = Down;
  int Key = 0;           // Down, Up
  int X = 0, Y = 0;      // Click; Joy (readings); SoundBuffer: X the delay
  uint32_t Buttons = 0;  // Joy
  int64_t Count = 0;     // Idle: calls; Wait: milliseconds; Start: the clock; Cheat: 0 or 1;
                         // SoundBuffer: the length; SoundFail: the result code
  TKeyBindings Bindings = {};  // Keys
  std::vector<uint32_t> Played = {};  // SoundPlayed: bytes played since the poll before, per poll
};

// The most a script may ask of one step, so that no line makes a run take unbounded time: the
// calls without a step ("idle", summed over the step's lines) and the time before the step
// ("wait", in milliseconds: a minute; a recording keeps a longer stall, a machine that slept,
// as this: the frame routine drops all but five steps of it anyway).
constexpr int64_t MaxIdleCalls = 10000;
constexpr int64_t MaxWaitMs = 60000;
// And of the sound device in one step ("sound" lines, summed over the step's lines): polls
// answered, and bytes played, at most a minute of sound like the wait (a recording keeps a
// longer stall as less, the same modulo the ring, which is all the game sees of it).
constexpr int64_t MaxPolls = 1000;
constexpr int64_t MaxPlayedBytes = MaxWaitMs * 22050 / 1000;

// Key names: LEFT RIGHT UP DOWN RETURN, a letter or digit, or a decimal key code; -1 otherwise.
int ParseKeyName(const std::string& name);
// Parses a script; false with a message naming the line when a line is malformed, its step comes
// before the step of an earlier line, or it asks beyond the limits above.
bool ParseScript(const std::vector<std::string>& lines, std::vector<TScriptEvent>& events,
                 std::string& error);
// Reads and parses a script file (at most plat::FileSizeLimit(plat::FileKind::Script) bytes);
// false with a message naming the file.
bool ReadScript(const std::string& fileName, std::vector<TScriptEvent>& events, std::string& error);
std::string FormatEvent(const TScriptEvent& event);
// The clock reading a script's play starts from ("start" line), if it has one.
std::optional<uint32_t> ScriptStart(const std::vector<TScriptEvent>& events);

// Plays a script into the game on a held clock: for each step its events in file order, then
// the clock moves on (17 ms unless a "wait" says otherwise) and the call that runs the step.
class TScriptPlayer {
 public:
  TScriptPlayer(TFormRilo& form, std::vector<TScriptEvent> events);
  // Delivers the next step's events and makes the call that runs it; answers the milliseconds
  // the clock moved.
  uint32_t PlayStep();
  bool Done() const { return Next_ >= Events_.size(); }

 private:
  TFormRilo& Form_;
  std::vector<TScriptEvent> Events_;
  size_t Next_ = 0;
};

// Records the play of the window into a script file while passing every event to the form. The
// file is a new one (plat::FileWriter): it appears, whole, when the recording is finished; a
// write that fails on the way (a full disk) loses it, said once on standard error and in the
// window's caption, and the game plays on unrecorded. It hears the sound device's answers from
// the game's streamer.
class TRecorder : public plat::FormEvents, private TDeviceListener {
 public:
  // Records into `out`, already opened for the recording's file.
  TRecorder(TFormRilo& form, std::unique_ptr<plat::FileWriter> out);
  // Opens the new file `fileName` for it; Ok() tells whether that worked.
  TRecorder(TFormRilo& form, const std::string& fileName);
  ~TRecorder() override;
  // The file is open and nothing written so far was lost.
  bool Ok() const { return Out_->IsOpen(); }
  const std::string& Error() const { return Out_->Error(); }
  // Puts the recording in place (done when the window closes, or at the latest when the
  // recorder goes); false, said on standard error, when it could not be kept.
  bool Finish();

  void OnKeyDown(int key) override;
  void OnKeyUp(int key) override;
  void OnMouseDown(int x, int y) override;
  void OnIdle() override;
  void OnClose() override;
  void OnFocusLost() override;
  int MsUntilNextStep() const override;

 private:
  void DeviceOpened(uint32_t result) override { Opens_.push_back(result); }
  void DevicePolled(uint32_t played) override { Polls_.push_back(played); }
  // The device's answers heard since the last call that ran steps, as the lines of step `step`.
  void WriteSound(int64_t step);
  void Write(TScriptEvent event);
  void Flush();
  void Lost();  // a write failed: the recording is gone
  TFormRilo& Form_;
  std::vector<uint32_t> Opens_, Polls_;
  std::unique_ptr<plat::FileWriter> Out_;
  bool Finished_ = false;
  int64_t IdleCalls_ = 0;
  bool Started_ = false;
  uint32_t LastStepClock_ = 0;  // the clock of the last call that ran steps
  int64_t LastCallStep_ = 0;    // the first step of that call
  int64_t LastLineStep_ = 0;    // the step of the last line written
  bool JoyKnown_ = false;
  std::optional<plat::JoyInfo> Joy_;
};

// Replays a recording in the window at its real speed, ignoring the player's input, then hands
// the game to the player.
class TReplayer : public plat::FormEvents {
 public:
  TReplayer(TFormRilo& form, std::vector<TScriptEvent> events);

  void OnKeyDown(int key) override;
  void OnKeyUp(int key) override;
  void OnMouseDown(int x, int y) override;
  void OnIdle() override;
  void OnClose() override;
  void OnFocusLost() override;
  int MsUntilNextStep() const override;

 private:
  bool Live() const { return Player_.Done(); }
  TFormRilo& Form_;
  TScriptPlayer Player_;
  uint32_t Due_;  // real time at which the next recorded step plays
  bool ClockStarted_ = false;
  bool HandedOver_ = false;
};
