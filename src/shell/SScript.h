// The input script: the headless runner's input and the form a play is recorded in
// (shell/SReplay.h). Lines "STEP EVENT ...", the events delivered just before the call of the
// frame routine that runs step STEP, in file order; "#" starts a comment. Besides keys, clicks
// and joystick readings a recording holds what else the run needs to repeat itself exactly: the
// clock reading of the frame routine's first call ("start T"), the time between calls that ran
// steps when it was not 17 ms ("wait MS": a late call catches up several steps at once), calls
// that ran no step but drew random numbers for the screen shake ("idle K"), the cheat switch of
// the settings file ("cheat V") and its key bindings ("keys" and the codes of keyleft ...
// keyquit, padshot, padjump, in that order), the settings file's sound buffer length and effect
// delay ("sound buffer LENGTH DELAY": they decide where effects are mixed and how much a late
// frame renders), and what the sound device answered, because how far the music moves (and so
// when the ending's cues come) follows from where the device stands at each poll:
//   "sound open"       the device opened (for the call that runs the step, or for the events
//                      before it); from then on its count moves only by what the recording says
//   "sound fail CODE"  an opening failed with that result code (the game then runs silent)
//   "sound N1 N2 ..."  the step's polls of the device's position, in order, each as the bytes
//                      played since the poll before (since the opening, for the first); polls
//                      beyond the last number, and the polls of a step without such a line,
//                      found the count unchanged
// This unit is the language alone (events, limits, parser and formatter), free of the game, so
// that the fuzz target can check it on its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/SKeys.h"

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

// Key names: LEFT RIGHT UP DOWN RETURN, a letter or digit, or a decimal key code of up to three
// digits (a lone digit is the digit's key, so codes below 10 need two); -1 otherwise.
int ParseKeyName(const std::string& name);
// Parses a script; false with a message naming the line when a line is malformed, its step comes
// before the step of an earlier line, or it asks beyond the limits above.
bool ParseScript(const std::vector<std::string>& lines, std::vector<TScriptEvent>& events,
                 std::string& error);
// The same for a script's text, split into lines as plat::ForEachLine does (LF or CR LF).
bool ParseScriptText(std::string_view text, std::vector<TScriptEvent>& events, std::string& error);
// Reads and parses a script file (at most plat::FileSizeLimit(plat::FileKind::Script) bytes);
// false with a message naming the file.
bool ReadScript(const std::string& fileName, std::vector<TScriptEvent>& events, std::string& error);
// The event as a line of a script (without its end), the line a recording holds; parsed in its
// place in the script it came from, it gives the same event.
std::string FormatEvent(const TScriptEvent& event);
// The clock reading a script's play starts from ("start" line), if it has one.
std::optional<uint32_t> ScriptStart(const std::vector<TScriptEvent>& events);
