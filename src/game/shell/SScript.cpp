/*
 * Reads, checks and writes the text form of a play script. ParseLine turns a line into at most one
 * event and checks it against TScriptState, which carries the step order, the counts of the
 * current step, the cheat switch and the last bindings from line to line. TScript::Parse checks
 * the whole text first but keeps the text rather than its events; Advance then parses it again,
 * one event ahead of what Take hands out. FormatEvent writes the forms ParseLine reads, so the two
 * must change together.
 */
#include "game/shell/SScript.h"

#include <charconv>
#include <iterator>
#include <new>

#include "platform/Files.h"

// Answers -1 for a name it does not know. One digit is the key of that digit and two or three are
// a code: "5" gives 53, the code of '5', while "05" gives 5. Small letters count as capitals.
int ParseKeyName(std::string_view name) {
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
  // At most three digits pass, so the conversion below cannot overflow and needs no error check.
  if (name.empty() || name.size() > 3 || name.find_first_not_of("0123456789") != std::string_view::npos)
    return -1;
  int code = 0;
  std::from_chars(name.data(), name.data() + name.size(), code);
  return code <= 255 ? code : -1;
}

namespace {

// A decimal number (an optional minus and digits, nothing else) within min ... max.
bool ToNumber(std::string_view text, int64_t& value, int64_t min, int64_t max) {
  const char* const end = text.data() + text.size();
  // The conversion must end at the last character, which refuses "12x"; from_chars itself takes no
  // plus sign or leading blank. A number outside the range is still written to `value`, so callers
  // must not use it after a false.
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  return !text.empty() && error == std::errc() && stop == end && value >= min && value <= max;
}

// The words of a line, one at a time, without copying them (a line may be megabytes long).
class TWords {
 public:
  // Keeps a view, so the text must outlive it. A copy reads on from the same place by itself,
  // which ParseLine uses to look ahead.
  explicit TWords(std::string_view text) : Rest_(text) {}
  bool Next(std::string_view& word) {
    const size_t from = Rest_.find_first_not_of(" \t\v\f\r");
    if (from == std::string_view::npos) return false;
    Rest_.remove_prefix(from);
    // The last word has no blank after it; the search then gives npos, which is cut to the length
    // left.
    const size_t to = std::min(Rest_.find_first_of(" \t\v\f\r"), Rest_.size());
    word = Rest_.substr(0, to);
    Rest_.remove_prefix(to);
    return true;
  }
  // Takes exactly `count` more words, which end the line.
  template <size_t N>
  bool Exactly(size_t count, std::string_view (&words)[N]) {
    // Words are used up even when the answer is false, so a caller that wants to try another form
    // must work on a copy.
    for (size_t i = 0; i < count; ++i)
      if (i >= N || !Next(words[i])) return false;
    std::string_view extra;
    return !Next(extra);
  }

 private:
  std::string_view Rest_;
};

// A word of the input as a message quotes it: escaped, and cut when it is long.
std::string QuotedWord(std::string_view word) {
  constexpr size_t kShown = 64;
  return word.size() <= kShown ? plat::Quoted(word) : plat::Quoted(word.substr(0, kShown)) + "...";
}

// Parses one line into `event` (none for a blank line or a comment), checking it against the
// lines before it as `state` holds them. False with a message naming the line.
bool ParseLine(std::string_view text, size_t number, TScriptState& state, std::optional<TScriptEvent>& event,
               std::string& error) {
  // An empty `event` with a true answer means a line without an event, so callers must test both.
  event.reset();
  const auto fail = [&](const std::string& why) {
    error = "input line " + std::to_string(number) + ": " + why;
    return false;
  };
  // A comment may begin anywhere in a line, even inside a word.
  if (const size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
  TWords words(text);
  std::string_view stepWord, what;
  if (!words.Next(stepWord)) return true;  // blank or comment
  TScriptEvent e;
  // Steps count from 1. Half the 64-bit range as the upper limit leaves room to add to a step
  // without overflow.
  if (!ToNumber(stepWord, e.Step, 1, INT64_MAX / 2)) return fail("bad step number");
  if (!words.Next(what)) return fail("missing event");
  // As long as the longest list of words, that of "keys".
  std::string_view w[std::size(BindingKeys)];
  int64_t a = 0, b = 0, c = 0;
  if (what == "down" || what == "up") {
    if (!words.Exactly(1, w) || (e.Key = ParseKeyName(w[0])) < 0) return fail("bad key");
    e.What = what == "down" ? TScriptEvent::Down : TScriptEvent::Up;
  } else if (what == "click") {
    if (!words.Exactly(2, w) || !ToNumber(w[0], a, INT32_MIN, INT32_MAX) || !ToNumber(w[1], b, INT32_MIN, INT32_MAX))
      return fail("click needs X Y");
    e.What = TScriptEvent::Click;
    e.X = static_cast<int>(a);
    e.Y = static_cast<int>(b);
  } else if (what == "joy") {
    // Looks for "none" on a copy, so that `words` still stands before X when the three numbers are
    // read.
    TWords rest = words;
    if (rest.Exactly(1, w) && w[0] == "none") {
      e.What = TScriptEvent::JoyNone;
    } else {
      if (!words.Exactly(3, w) || !ToNumber(w[0], a, 0, UINT32_MAX) || !ToNumber(w[1], b, 0, UINT32_MAX) ||
          !ToNumber(w[2], c, 0, UINT32_MAX))
        return fail("joy needs X Y BUTTONS or none");
      e.What = TScriptEvent::Joy;
      // X and Y may use the full unsigned range; their bits are kept in the signed fields, and
      // FormatEvent casts them back.
      e.X = static_cast<int>(static_cast<uint32_t>(a));
      e.Y = static_cast<int>(static_cast<uint32_t>(b));
      e.Buttons = static_cast<uint32_t>(c);
    }
  } else if (what == "keys") {
    if (!words.Exactly(std::size(BindingKeys), w))
      return fail("keys needs " + std::to_string(std::size(BindingKeys)) + " codes");
    for (size_t i = 0; i < std::size(BindingKeys); ++i) {
      // A key by its code (0: none) or its name, as in the settings file; a button by its number.
      const bool key = i + 2 < std::size(BindingKeys);
      // The number is tried first, so here "8" is code 8, unlike in "down 8", where it is the key
      // of the digit. The last two words are gamepad buttons and have no names.
      if (ToNumber(w[i], a, 0, 255))
        e.Bindings.*BindingKeys[i].Field = static_cast<int>(a);
      else if (const int code = key ? plat::vk::KeyCode(w[i]) : -1; code > 0)
        e.Bindings.*BindingKeys[i].Field = code;
      else
        return fail(key ? std::string(BindingKeys[i].Name) + ": \"" + plat::Printable(w[i]) + "\" is no key name or code"
                        : std::string("bad code in keys"));
    }
    // As the settings file takes them, with the script's cheat switch.
    std::string problem = KeyProblem(e.Bindings, state.Cheat);
    // The gamepad's buttons are looked at once the keys have passed, so the message names one
    // problem.
    if (problem.empty()) problem = PadProblem(e.Bindings);
    if (!problem.empty()) return fail(problem + (state.Cheat ? " (after cheat 1)" : ""));
    e.What = TScriptEvent::Keys;
  } else if (what == "idle" || what == "wait" || what == "start" || what == "cheat") {
    const int64_t max = what == "cheat"  ? 1
                        : what == "start" ? UINT32_MAX
                        : what == "idle"  ? MaxIdleCalls
                                          : MaxWaitMs;
    if (!words.Exactly(1, w) || !ToNumber(w[0], e.Count, 0, max))
      return fail(std::string(what) + " needs a number from 0 to " + std::to_string(max));
    e.What = what == "idle"    ? TScriptEvent::Idle
             : what == "wait"  ? TScriptEvent::Wait
             : what == "start" ? TScriptEvent::Start
                               : TScriptEvent::Cheat;
    // The counterpart of the check under "keys": whichever of the two lines comes second is
    // refused if they do not go together.
    if (e.What == TScriptEvent::Cheat && e.Count == 1 && state.Keys)
      if (const std::string problem = KeyProblem(*state.Keys, true); !problem.empty())
        return fail("cheat 1 after keys with " + problem);
  } else if (what == "sound") {
    // The kind is read from a copy. In `words` it is still to come, so below it lands in w[0] and
    // the numbers start at w[1]; for a list of polls it is itself the first number.
    TWords rest = words;
    std::string_view kind;
    rest.Next(kind);
    if (kind == "buffer") {
      // As the settings file leaves them: it takes a delay below the length in force when it
      // reads it, so a delay may be beyond a shorter length set after it (or the default's
      // 1000 beyond a short buffersize).
      if (!words.Exactly(3, w) || !ToNumber(w[1], e.Count, 256, 29999) || !ToNumber(w[2], a, 0, 29999 - 11))
        return fail("sound buffer needs a LENGTH from 256 to 29999 and a DELAY from 0 to 29988");
      e.What = TScriptEvent::SoundBuffer;
      // The length is in Count and the delay in X; FormatEvent writes them back in that order.
      e.X = static_cast<int>(a);
    } else if (kind == "open" && words.Exactly(1, w)) {
      // An "open" with words after it does not get here; it falls to the last branch, which
      // refuses it because "open" is no number.
      e.What = TScriptEvent::SoundOpen;
    } else if (kind == "fail") {
      if (!words.Exactly(2, w) || !ToNumber(w[1], e.Count, 1, UINT32_MAX))
        return fail("sound fail needs a result code from 1 to " + std::to_string(UINT32_MAX));
      e.What = TScriptEvent::SoundFail;
    } else {
      const std::string needs = "sound needs open, fail CODE or the bytes played at each poll";
      std::string_view word;
      while (words.Next(word)) {
        if (!ToNumber(word, a, 0, MaxPlayedBytes)) return fail(needs + ", each 0 to " + std::to_string(MaxPlayedBytes));
        // The polls of the step are checked below; beyond them no number is kept.
        if (static_cast<int64_t>(e.Played.size()) >= MaxPolls) {
          // This one number too many brings the count to MaxPolls + 1, so the check of the step's
          // polls is sure to refuse the line.
          e.Played.push_back(static_cast<uint32_t>(a));
          break;
        }
        e.Played.push_back(static_cast<uint32_t>(a));
      }
      if (e.Played.empty()) return fail(needs);
      e.What = TScriptEvent::SoundPlayed;
    }
  } else {
    return fail("unknown event " + QuotedWord(what));
  }
  // Events are delivered in file order, so a step before an earlier line's would come late.
  if (e.Step < state.LastStep)
    return fail("step " + std::to_string(e.Step) + " comes after step " + std::to_string(state.LastStep));
  // Several lines may share a step, and the limits hold for their sum; a new step starts the
  // counts at zero.
  if (e.Step != state.LastStep) state.EventsOfStep = state.IdleOfStep = state.PollsOfStep = state.PlayedOfStep = 0;
  state.LastStep = e.Step;
  const std::string inStep = " in step " + std::to_string(e.Step);
  // Counted before it is compared, so exactly the limit still passes.
  if (++state.EventsOfStep > MaxEventsPerStep)
    return fail("more than " + std::to_string(MaxEventsPerStep) + " events" + inStep);
  if (e.What == TScriptEvent::Idle && (state.IdleOfStep += e.Count) > MaxIdleCalls)
    return fail("more than " + std::to_string(MaxIdleCalls) + " idle calls" + inStep);
  if (e.What == TScriptEvent::SoundPlayed) {
    // The polls are limited before their bytes are added up. With their number and the size of
    // each bounded, the sum stays bounded as well.
    if ((state.PollsOfStep += static_cast<int64_t>(e.Played.size())) > MaxPolls)
      return fail("more than " + std::to_string(MaxPolls) + " sound polls" + inStep);
    for (const uint32_t played : e.Played) state.PlayedOfStep += played;
    if (state.PlayedOfStep > MaxPlayedBytes)
      return fail("more than " + std::to_string(MaxPlayedBytes) + " bytes of sound played" + inStep);
  }
  // The switch and the bindings change after the line has passed its checks, and so count for the
  // lines that follow.
  if (e.What == TScriptEvent::Cheat) state.Cheat = e.Count == 1;
  if (e.What == TScriptEvent::Keys) state.Keys = e.Bindings;
  event = std::move(e);
  return true;
}

// Parses `text` whole, handing each event to `take`; false with a message naming the line.
template <class Take>
bool ParseAll(std::string_view text, Take take, std::string& error) {
  // Events are handed over as they are found, so `take` may have had some before a later line
  // fails; the caller must drop them.
  try {
    plat::LineReader lines(text);
    TScriptState state;
    std::optional<TScriptEvent> event;
    for (std::string_view line; lines.Next(line);) {
      if (!ParseLine(line, lines.Number(), state, event, error)) return false;
      if (event) take(*event);
    }
    return true;
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
}

}  // namespace

// Checks the text to its end before keeping it, so a mistake in the last line is reported before
// anything is played. After a failure the script is empty. Of several "start" lines the first
// counts.
bool TScript::Parse(std::vector<uint8_t> text, std::string& error) {
  *this = TScript();
  const std::string_view view(reinterpret_cast<const char*>(text.data()), text.size());
  std::optional<uint32_t> start;
  const bool ok = ParseAll(
      view,
      [&start](const TScriptEvent& e) {
        if (e.What == TScriptEvent::Start && !start) start = static_cast<uint32_t>(e.Count);
      },
      error);
  if (!ok) return false;
  Text_ = std::move(text);
  Start_ = start;
  // Fetches the first event, so that Take finds it waiting in Next_.
  Advance();
  return true;
}

bool TScript::Parse(std::string_view text, std::string& error) {
  try {
    // The copy into bytes can itself run out of memory, outside the catch in ParseAll.
    return Parse(std::vector<uint8_t>(text.begin(), text.end()), error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
    return false;
  }
}

// Moves on to the next line that holds an event and leaves Next_ empty at the end of the text.
// State_ must live on between calls: with the same lines in the same order it goes through the
// states of the first check, and so each line is judged as it was then.
void TScript::Advance() {
  // The text passed every check once, so it parses the same way again.
  const std::string_view view(reinterpret_cast<const char*>(Text_.data()), Text_.size());
  plat::LineReader lines(view, At_, Line_);
  std::string error;
  Next_.reset();
  // Next_ is tested before another line is read; the other way round, the line after the event
  // would be read and lost.
  for (std::string_view line; !Next_ && lines.Next(line);)
    if (!ParseLine(line, lines.Number(), State_, Next_, error)) Next_.reset();
  // The place behind the line just parsed, where the next call goes on; the line number goes with
  // it to keep the count.
  At_ = lines.Offset();
  Line_ = lines.Number();
}

// Adds to `events` without clearing it. Events of earlier steps that were not yet taken come
// along, in file order; since steps do not go down in a script, the first later one ends the loop.
void TScript::Take(int64_t step, std::vector<TScriptEvent>& events) {
  while (Next_ && Next_->Step <= step) {
    events.push_back(std::move(*Next_));
    Advance();
  }
}

bool ReadScript(const std::string& fileName, TScript& script, std::string& error) {
  std::vector<uint8_t> bytes;
  // Emptied before reading, so a file that cannot be read does not leave an older script in place.
  script = TScript();
  if (plat::ReadFile(fileName, plat::FileKind::Script, bytes, error) != plat::ReadResult::Ok) return false;
  if (script.Parse(std::move(bytes), error)) return true;
  // Errors in the text name just the line, so the file's name is put in front here; an error from
  // reading the file is passed on as it is.
  error = plat::Printable(fileName) + ": " + error;
  return false;
}

bool ParseScriptText(std::string_view text, std::vector<TScriptEvent>& events, std::string& error) {
  events.clear();
  if (ParseAll(text, [&events](const TScriptEvent& e) { events.push_back(e); }, error)) return true;
  // Drops the events taken before the faulty line, so a caller gets the whole script or nothing.
  events.clear();
  return false;
}

bool ParseScript(const std::vector<std::string>& lines, std::vector<TScriptEvent>& events,
                 std::string& error) {
  std::string text;
  // Each string becomes one line, so the line number in an error is the string's index plus one,
  // as long as no string holds a line break.
  for (const std::string& line : lines) text += line + "\n";
  return ParseScriptText(text, events, error);
}

namespace {

// A key as its decimal code; a single digit names the digit's key, so a code below 10 (the
// window sends 8 for Backspace, 9 for Tab) gets two.
std::string KeyCodeText(int key) {
  // Tab, code 9, becomes "09"; as "9" ParseKeyName would read it as the digit's key, code 57.
  return key >= 0 && key < 10 ? '0' + std::to_string(key) : std::to_string(key);
}

}  // namespace

// Gives the line without its line break, which ScriptText adds. A kind outside the enumeration
// gives an empty text.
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
      // Codes are written plainly, without the leading zero of KeyCodeText, because a "keys" line
      // reads a single digit as a code.
      for (const TBindingKey& key : BindingKeys) line += ' ' + std::to_string(e.Bindings.*key.Field);
      return line;
    }
    case TScriptEvent::SoundBuffer: return step + "sound buffer " + std::to_string(e.Count) + " " + std::to_string(e.X);
    case TScriptEvent::SoundOpen: return step + "sound open";
    case TScriptEvent::SoundFail: return step + "sound fail " + std::to_string(e.Count);
    case TScriptEvent::SoundPlayed: {
      std::string line = step + "sound";
      // With no polls the line would be a bare "sound", which ParseLine refuses, so the event
      // needs at least one.
      for (const uint32_t played : e.Played) line += ' ' + std::to_string(played);
      return line;
    }
  }
  return "";
}

// Writes the events in the order given and does not sort them; the text can be read back if their
// steps do not go down.
std::string ScriptText(const std::vector<TScriptEvent>& events) {
  std::string text;
  for (const TScriptEvent& e : events) text += FormatEvent(e) + "\n";
  return text;
}
