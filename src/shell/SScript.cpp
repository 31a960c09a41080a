/*
 * Turns input scripts into lists of TScriptEvent and single events back into lines. ReadScript
 * loads a file and passes its text to ParseScriptText; ParseScript does the same work for lines
 * already split. Both feed one TScriptParser line by line, which checks each line by itself and
 * against the steps before it, and stop at the first bad line with its number in the error.
 * FormatEvent is the counterpart of the parser, so a change to the form of a line has to be made
 * in both.
 */
#include "shell/SScript.h"

#include <iterator>
#include <sstream>

#include "platform/Files.h"

// Answers a key code from 0 to 255, or -1 for a name it does not know. One character means the key
// of that character, so "8" is 56, the digit's key, while "08" is code 8; small letters count as
// capitals. The named keys are matched in capitals only.
int ParseKeyName(const std::string& name) {
  if (name == "LEFT") return plat::vk::Left;
  if (name == "RIGHT") return plat::vk::Right;
  if (name == "UP") return plat::vk::Up;
  if (name == "DOWN") return plat::vk::Down;
  if (name == "RETURN") return plat::vk::Return;
  if (name.size() == 1) {
    const char c = name[0];
    if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
    return -1;
  }
  // At most three digits get through, so stoi cannot overflow; 256 to 999 are refused below.
  if (name.empty() || name.size() > 3 || name.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const int code = std::stoi(name);
  return code <= 255 ? code : -1;
}

namespace {

// The character test shuts out the blanks and the plus sign that stoll would accept, and comparing
// the used length refuses text such as "1-2". A number too long for 64 bits throws and ends as
// false. The value may have been written even when the answer is false, so callers must test the
// answer first.
bool ToNumber(const std::string& text, int64_t& value, int64_t min, int64_t max) {
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) return false;
  try {
    size_t used = 0;
    value = std::stoll(text, &used);
    return used == text.size() && value >= min && value <= max;
  } catch (...) {
    return false;
  }
}

// Parses a script line by line, keeping what the checks across lines need.
class TScriptParser {
 public:
  // The caller's list is emptied first, because Line takes the last event in it as the previous
  // line of the same script.
  explicit TScriptParser(std::vector<TScriptEvent>& events) : Events(events) { Events.clear(); }
  bool Line(std::string_view text, size_t number);
  std::string Error;

 private:
  bool Fail(size_t number, const std::string& why) {
    Error = "input line " + std::to_string(number) + ": " + why;
    return false;
  }
  std::vector<TScriptEvent>& Events;
  // The last step's idle calls, device polls and bytes played so far.
  int64_t IdleOfStep = 0, PollsOfStep = 0, PlayedOfStep = 0;
};

// Adds one event for a good line and none for a blank or a bad one. The sums for the step may
// already have grown when a line fails, so parsing must not go on after a failure.
bool TScriptParser::Line(std::string_view text, size_t number) {
  if (const size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
  std::vector<std::string> w;
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) w.push_back(word);
  if (w.empty()) return true;  // blank or comment
  const auto fail = [&](const std::string& why) { return Fail(number, why); };
  // Counts the words after the step and the event name: "5 click 10 20" has arity 2.
  const auto arity = [&](size_t count) { return w.size() == count + 2; };
  TScriptEvent event;
  // Steps count from 1. The upper limit of half the 64-bit range leaves room to add to a step
  // without overflow.
  if (!ToNumber(w[0], event.Step, 1, INT64_MAX / 2)) return fail("bad step number");
  if (w.size() < 2) return fail("missing event");
  const std::string& what = w[1];
  int64_t a = 0, b = 0, c = 0;
  if (what == "down" || what == "up") {
    if (!arity(1) || (event.Key = ParseKeyName(w[2])) < 0) return fail("bad key");
    event.What = what == "down" ? TScriptEvent::Down : TScriptEvent::Up;
  } else if (what == "click") {
    if (!arity(2) || !ToNumber(w[2], a, INT32_MIN, INT32_MAX) || !ToNumber(w[3], b, INT32_MIN, INT32_MAX))
      return fail("click needs X Y");
    event.What = TScriptEvent::Click;
    event.X = static_cast<int>(a);
    // Tested before the general joy, which would refuse "none" for not having three numbers.
    event.Y = static_cast<int>(b);
  } else if (what == "joy" && arity(1) && w[2] == "none") {
    event.What = TScriptEvent::JoyNone;
  } else if (what == "joy") {
    if (!arity(3) || !ToNumber(w[2], a, 0, UINT32_MAX) || !ToNumber(w[3], b, 0, UINT32_MAX) ||
        !ToNumber(w[4], c, 0, UINT32_MAX))
      return fail("joy needs X Y BUTTONS or none");
    event.What = TScriptEvent::Joy;
    // Readings above 2147483647 are kept as negative ints, and FormatEvent casts them back:
    // 4294967295 is held as -1 and written as 4294967295 again.
    event.X = static_cast<int>(static_cast<uint32_t>(a));
    event.Y = static_cast<int>(static_cast<uint32_t>(b));
    event.Buttons = static_cast<uint32_t>(c);
  } else if (what == "keys") {
    // The codes stand in the order of BindingKeys, which FormatEvent follows too. Reordering or
    // extending that table changes the meaning of scripts already written.
    if (!arity(std::size(BindingKeys))) return fail("keys needs " + std::to_string(std::size(BindingKeys)) + " codes");
    for (size_t i = 0; i < std::size(BindingKeys); ++i) {
      if (!ToNumber(w[i + 2], a, 0, 255)) return fail("bad code in keys");
      event.Bindings.*BindingKeys[i].Field = static_cast<int>(a);
    }
    // The bindings are judged as a whole once all the codes are in, and the pad is looked at only
    // when the keys have no problem.
    std::string problem = KeyProblem(event.Bindings, false);
    if (problem.empty()) problem = PadProblem(event.Bindings);
    if (!problem.empty()) return fail(problem);
    event.What = TScriptEvent::Keys;
  } else if (what == "idle" || what == "wait" || what == "start" || what == "cheat") {
    // The four events share one form, a single number kept in Count, and differ only in its upper
    // limit.
    const int64_t max = what == "cheat"  ? 1
                        : what == "start" ? UINT32_MAX
                        : what == "idle"  ? MaxIdleCalls
                                          : MaxWaitMs;
    if (!arity(1) || !ToNumber(w[2], event.Count, 0, max))
      return fail(what + " needs a number from 0 to " + std::to_string(max));
    event.What = what == "idle"   ? TScriptEvent::Idle
                 : what == "wait" ? TScriptEvent::Wait
                 : what == "start" ? TScriptEvent::Start
                                   : TScriptEvent::Cheat;
  } else if (what == "sound" && w.size() > 2 && w[2] == "buffer") {
    // As the settings file leaves them: it takes a delay below the length in force when it
    // reads it, so a delay may be beyond a shorter length set after it (or the default's 1000
    // beyond a short buffersize).
    if (!arity(3) || !ToNumber(w[3], event.Count, 256, 29999) || !ToNumber(w[4], a, 0, 29999 - 11))
      return fail("sound buffer needs a LENGTH from 256 to 29999 and a DELAY from 0 to 29988");
    // Count holds the length and X the delay; FormatEvent writes them back in that order.
    event.What = TScriptEvent::SoundBuffer;
    event.X = static_cast<int>(a);
  } else if (what == "sound" && arity(1) && w[2] == "open") {
    event.What = TScriptEvent::SoundOpen;
  } else if (what == "sound" && w.size() > 2 && w[2] == "fail") {
    if (!arity(2) || !ToNumber(w[3], event.Count, 1, UINT32_MAX))
      return fail("sound fail needs a result code from 1 to " + std::to_string(UINT32_MAX));
    event.What = TScriptEvent::SoundFail;
  } else if (what == "sound") {
    if (w.size() < 3) return fail("sound needs open, fail CODE or the bytes played at each poll");
    // Each number is one poll of the device, so "sound 0 512" stands for two polls and a 0 still
    // counts as one.
    for (size_t i = 2; i < w.size(); ++i) {
      if (!ToNumber(w[i], a, 0, MaxPlayedBytes))
        return fail("sound needs open, fail CODE or the bytes played at each poll, each 0 to " +
                    std::to_string(MaxPlayedBytes));
      event.Played.push_back(static_cast<uint32_t>(a));
    }
    event.What = TScriptEvent::SoundPlayed;
  } else {
    return fail("unknown event \"" + what + "\"");
  }
  // Events are delivered in file order, so a step before an earlier line's would come late.
  const int64_t last = Events.empty() ? 0 : Events.back().Step;
  if (event.Step < last)
    return fail("step " + std::to_string(event.Step) + " comes after step " + std::to_string(last));
  // Several lines may share a step, and the limits below hold for their total, so the sums restart
  // only when the step changes.
  if (event.Step != last) IdleOfStep = PollsOfStep = PlayedOfStep = 0;
  const std::string inStep = " in step " + std::to_string(event.Step);
  // The count is added inside the test. Both parts are at most MaxIdleCalls here, so the sum stays
  // small, and two lines that are each within the limit can still fail together.
  if (event.What == TScriptEvent::Idle && (IdleOfStep += event.Count) > MaxIdleCalls)
    return fail("more than " + std::to_string(MaxIdleCalls) + " idle calls" + inStep);
  if (event.What == TScriptEvent::SoundPlayed) {
    if ((PollsOfStep += static_cast<int64_t>(event.Played.size())) > MaxPolls)
      return fail("more than " + std::to_string(MaxPolls) + " sound polls" + inStep);
    for (const uint32_t played : event.Played) PlayedOfStep += played;
    if (PlayedOfStep > MaxPlayedBytes)
      return fail("more than " + std::to_string(MaxPlayedBytes) + " bytes of sound played" + inStep);
  }
  Events.push_back(event);
  return true;
}

}  // namespace

bool ParseScriptText(std::string_view text, std::vector<TScriptEvent>& events, std::string& error) {
  TScriptParser parser(events);
  bool ok = true;
  // ForEachLine goes on to the end of the text, so ok makes the lines after a failure pass unread;
  // this keeps the first error and the parser's rule of stopping there.
  plat::ForEachLine(text, [&](std::string_view line, size_t number) {
    ok = ok && parser.Line(line, number);
  });
  if (!ok) error = parser.Error;
  return ok;
}

bool ParseScript(const std::vector<std::string>& lines, std::vector<TScriptEvent>& events,
                 std::string& error) {
  TScriptParser parser(events);
  // The index counts from 0 and the messages from 1.
  for (size_t n = 0; n < lines.size(); ++n) {
    if (!parser.Line(lines[n], n + 1)) {
      error = parser.Error;
      return false;
    }
  }
  return true;
}

bool ReadScript(const std::string& fileName, std::vector<TScriptEvent>& events, std::string& error) {
  std::vector<uint8_t> bytes;
  if (plat::ReadFile(fileName, plat::FileKind::Script, bytes, error) != plat::ReadResult::Ok) return false;
  // The view only points into bytes, which must stay unchanged until the parse is over.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (ParseScriptText(text, events, error)) return true;
  error = fileName + ": " + error;
  return false;
}

namespace {

// A key as its decimal code; a single digit names the digit's key, so a code below 10 (the
// window sends 8 for Backspace, 9 for Tab) gets two.
std::string KeyCodeText(int key) { return (key >= 0 && key < 10 ? "0" : "") + std::to_string(key); }

}  // namespace

// Writes one event as a line that the parser reads back as the same event, without a line end.
// Keys are written as codes and not as names, so A becomes "down 65".
std::string FormatEvent(const TScriptEvent& e) {
  const std::string step = std::to_string(e.Step) + " ";
  switch (e.What) {
    case TScriptEvent::Down: return step + "down " + KeyCodeText(e.Key);
    case TScriptEvent::Up: return step + "up " + KeyCodeText(e.Key);
    case TScriptEvent::Click: return step + "click " + std::to_string(e.X) + " " + std::to_string(e.Y);
    case TScriptEvent::Joy:
      return step + "joy " + std::to_string(static_cast<uint32_t>(e.X)) + " " +
             std::to_string(static_cast<uint32_t>(e.Y)) + " " + std::to_string(e.Buttons);
    case TScriptEvent::JoyNone: return step + "joy none";
    case TScriptEvent::Idle: return step + "idle " + std::to_string(e.Count);
    case TScriptEvent::Wait: return step + "wait " + std::to_string(e.Count);
    case TScriptEvent::Start: return step + "start " + std::to_string(e.Count);
    case TScriptEvent::Cheat: return step + "cheat " + std::to_string(e.Count);
    case TScriptEvent::Keys: {
      std::string line = step + "keys";
      // These are plain numbers without the leading 0 of KeyCodeText, because the parser reads
      // them with ToNumber, where 8 means code 8.
      for (const TBindingKey& key : BindingKeys) line += " " + std::to_string(e.Bindings.*key.Field);
      return line;
    }
    case TScriptEvent::SoundBuffer: return step + "sound buffer " + std::to_string(e.Count) + " " + std::to_string(e.X);
    case TScriptEvent::SoundOpen: return step + "sound open";
    case TScriptEvent::SoundFail: return step + "sound fail " + std::to_string(e.Count);
    // Played needs at least one entry: a bare "sound" is refused by the parser.
    case TScriptEvent::SoundPlayed: {
      std::string line = step + "sound";
      for (const uint32_t played : e.Played) line += " " + std::to_string(played);
      return line;
    }
  }
  return "";
}

// The first start event in file order counts. Having no value is kept apart from "start 0", and
// the cast loses nothing on parsed events, whose Count is at most UINT32_MAX.
std::optional<uint32_t> ScriptStart(const std::vector<TScriptEvent>& events) {
  for (const TScriptEvent& e : events)
    if (e.What == TScriptEvent::Start) return static_cast<uint32_t>(e.Count);
  return std::nullopt;
}
