// The input script: the headless runner's input and the form a play is recorded in
// (SReplay.h). Lines "STEP EVENT ...", the events delivered just before the call of the
// frame routine that runs step STEP, in file order; "#" starts a comment. Besides keys, clicks
// and joystick readings a recording holds what else the run needs to repeat itself exactly: the
// clock reading of the frame routine's first call ("start T"), the time between calls that ran
// steps when it was not 17 ms ("wait MS": a late call catches up several steps at once), calls
// that ran no step but drew random numbers for the screen shake ("idle K"), the cheat switch of
// the settings file ("cheat V") and its key bindings ("keys" and keyleft ... keyquit, each a
// code, 0 for none, or a key name, then padshot, padjump, in that order), the settings file's
// sound buffer length and effect delay ("sound buffer LENGTH DELAY": they decide where effects
// are mixed and how much a late frame renders), and what the sound device answered, because
// how far the music moves (and so when the ending's cues come) follows from where the device
// stands at each poll:
//   "sound open"       the device opened (for the call that runs the step, or for the events
//                      before it); from then on its count moves only by what the recording says
//   "sound fail CODE"  an opening failed with that result code (the game then runs silent)
//   "sound N1 N2 ..."  the step's polls of the device's position, in order, each as the bytes
//                      played since the poll before (since the opening, for the first); polls
//                      beyond the last number, and the polls of a step without such a line,
//                      found the count unchanged
// This unit is the language alone (events, limits, parser and formatter), free of the game, so
// that the fuzz target can check it on its own. A script is kept as its text (TScript) and parsed
// again a step at a time as it plays, so that it takes little memory beyond its own bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/shell/SKeys.h"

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
  friend bool operator==(const TScriptEvent&, const TScriptEvent&) = default;
};

// The most a script may ask of one step, so that no script makes a step take long: its lines,
// of every kind (a recording drops input beyond them in a step, from the play as from the
// recording: a machine that froze for minutes with a key held), the calls without a step
// ("idle", summed over the step's lines) and the time before the step ("wait", in milliseconds:
// a minute; a recording keeps a longer stall, a machine that slept, as this: the frame routine
// drops all but five steps of it anyway).
constexpr int64_t MaxEventsPerStep = 1000;
constexpr int64_t MaxIdleCalls = 10000;
constexpr int64_t MaxWaitMs = 60000;
// And of the sound device in one step ("sound" lines, summed over the step's lines): polls
// answered, and bytes played, at most a minute of sound like the wait (a recording keeps a
// longer stall as less, the same modulo the ring, which is all the game sees of it).
constexpr int64_t MaxPolls = 1000;
constexpr int64_t MaxPlayedBytes = MaxWaitMs * 22050 / 1000;

// Key names: LEFT RIGHT UP DOWN RETURN, a letter or digit, or a decimal key code of up to three
// digits (a lone digit is the digit's key, so codes below 10 need two); -1 otherwise.
int ParseKeyName(std::string_view name);

// What the checks of a script carry from line to line.
struct TScriptState {
  int64_t LastStep = 0;  // the step of the last event
  // The last step's lines, idle calls, device polls and bytes played so far.
  int64_t EventsOfStep = 0, IdleOfStep = 0, PollsOfStep = 0, PlayedOfStep = 0;
  bool Cheat = false;                 // the last "cheat" line's switch
  std::optional<TKeyBindings> Keys;   // the last "keys" line's bindings
};

// A checked script, kept as its text; its events are taken a step at a time as it plays.
class TScript {
 public:
  // Checks the text and keeps it; false with a message naming the line when a line is
  // malformed, its step comes before the step of an earlier line, it asks beyond the limits
  // above, or its key bindings break the settings file's rules (SKeys.h: with the cheat switch
  // of the script's last "cheat" line). The text is split into lines as plat::LineReader does
  // (LF or CR LF, a byte-order mark skipped). Out of memory is a refusal too. A script that was
  // refused is empty.
  bool Parse(std::vector<uint8_t> text, std::string& error);
  bool Parse(std::string_view text, std::string& error);

  // The clock reading its play starts from ("start" line), if it has one.
  std::optional<uint32_t> Start() const { return Start_; }
  // Appends the events not taken yet whose step is at most `step`, in file order.
  void Take(int64_t step, std::vector<TScriptEvent>& events);
  // Every event has been taken.
  bool Done() const { return !Next_; }

 private:
  void Advance();  // parses ahead to the next event
  std::vector<uint8_t> Text_;
  std::optional<uint32_t> Start_;
  size_t At_ = 0, Line_ = 0;  // where the next line starts, and the number of the line before
  TScriptState State_;        // the checks' state as it plays
  std::optional<TScriptEvent> Next_;
};

// Reads and checks a script file (at most plat::FileSizeLimit(plat::FileKind::Script) bytes);
// false with a message naming the file.
bool ReadScript(const std::string& fileName, TScript& script, std::string& error);
// Parses a script whole into its events, with the checks of TScript::Parse.
bool ParseScriptText(std::string_view text, std::vector<TScriptEvent>& events, std::string& error);
bool ParseScript(const std::vector<std::string>& lines, std::vector<TScriptEvent>& events,
                 std::string& error);
// The event as a line of a script (without its end), the line a recording holds; parsed in its
// place in the script it came from, it gives the same event.
std::string FormatEvent(const TScriptEvent& event);
// The events as the lines of a script.
std::string ScriptText(const std::vector<TScriptEvent>& events);
