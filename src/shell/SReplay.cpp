/*
 * Turns the text of an input script into events and back, plays such events into the game, and
 * records a live play as the same text. One line parser serves both the list-of-lines and the
 * whole-text entry points, and the recorder writes its events through FormatEvent, so recordings
 * come back in through that parser. Recorder and replayer both stand between the window and the
 * form: the first notes input and passes it on, the second holds input back until its player has
 * used up the script. They share the form's step count, which dates each event, and the clock,
 * which must be moved before the frame call that is to run a step.
 */
#include "shell/SReplay.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <sstream>

#include "shell/Globals.h"
#include "shell/SRilo.h"
#include "sound/SVombrel.h"

// Answers -1 for a name it does not know, which Line tests for with < 0. Letters are folded to
// upper case, so "a" and "A" both give 65. A lone digit is taken as a character, not a code: "7"
// gives 55, while "07" reaches the decimal branch and gives 7.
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
  // Three digits at most keep std::stoi from overflowing, and the digit check keeps it from
  // throwing on other text. What remains is 0 to 999, so the limit of 255 still has to be tested
  // below.
  if (name.empty() || name.size() > 3 || name.find_first_not_of("0123456789") != std::string::npos)
    return -1;
  const int code = std::stoi(name);
  return code <= 255 ? code : -1;
}

namespace {

// Reads a whole word as a decimal number within min and max. The character check turns away the
// blanks and plus sign that std::stoll would accept. On false, value may already hold the number
// that was out of range, so callers must not use it then.
bool ToNumber(const std::string& text, int64_t& value, int64_t min, int64_t max) {
  if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos) return false;
  try {
    size_t used = 0;
    value = std::stoll(text, &used);
    // Comparing used with the length refuses a word such as "12-3", where std::stoll stops after
    // two characters.
    return used == text.size() && value >= min && value <= max;
  } catch (...) {
    // A lone "-" and a number too big for 64 bits both make std::stoll throw, and both count as
    // malformed.
    return false;
  }
}

}  // namespace

namespace {

// Parses a script line by line, keeping what the checks across lines need.
class TScriptParser {
 public:
  // Works straight on the caller's vector, which must outlive the parser. It is emptied first, and
  // after a failure it still holds the events of the lines before the bad one.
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

// Checks one line in two stages: first its own words, then its step and totals against the lines
// before it. The event is appended only after both, so a refused line adds nothing. Callers stop
// at the first false, since the totals may already include the refused line.
bool TScriptParser::Line(std::string_view text, size_t number) {
  if (const size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
  std::vector<std::string> w;
  std::istringstream words{std::string(text)};
  for (std::string word; words >> word;) w.push_back(word);
  if (w.empty()) return true;  // blank or comment
  const auto fail = [&](const std::string& why) { return Fail(number, why); };
  // Counts the words after the step and the event name: "5 click 10 20" has four words and so
  // satisfies arity(2).
  const auto arity = [&](size_t count) { return w.size() == count + 2; };
  TScriptEvent event;
  if (!ToNumber(w[0], event.Step, 1, INT64_MAX / 2)) return fail("bad step number");
  if (w.size() < 2) return fail("missing event");
  const std::string& what = w[1];
  int64_t a = 0, b = 0, c = 0;
  if (what == "down" || what == "up") {
    // ParseKeyName runs only once the word count is right, as w[2] would not exist on a shorter
    // line.
    if (!arity(1) || (event.Key = ParseKeyName(w[2])) < 0) return fail("bad key");
    event.What = what == "down" ? TScriptEvent::Down : TScriptEvent::Up;
  } else if (what == "click") {
    if (!arity(2) || !ToNumber(w[2], a, INT32_MIN, INT32_MAX) || !ToNumber(w[3], b, INT32_MIN, INT32_MAX))
      return fail("click needs X Y");
    event.What = TScriptEvent::Click;
    event.X = static_cast<int>(a);
    event.Y = static_cast<int>(b);
  } else if (what == "joy" && arity(1) && w[2] == "none") {
    // This case has to come before the general "joy" one, which would refuse the line for lacking
    // three numbers.
    event.What = TScriptEvent::JoyNone;
  } else if (what == "joy") {
    if (!arity(3) || !ToNumber(w[2], a, 0, UINT32_MAX) || !ToNumber(w[3], b, 0, UINT32_MAX) ||
        !ToNumber(w[4], c, 0, UINT32_MAX))
      return fail("joy needs X Y BUTTONS or none");
    event.What = TScriptEvent::Joy;
    // Readings are unsigned 32-bit values kept in the event's int fields. 4294967295 is stored as
    // -1, and the casts in FormatEvent and PlayStep turn it back into 4294967295.
    event.X = static_cast<int>(static_cast<uint32_t>(a));
    event.Y = static_cast<int>(static_cast<uint32_t>(b));
    event.Buttons = static_cast<uint32_t>(c);
  } else if (what == "keys") {
    // The BindingKeys table sets both the number of codes and their order. FormatEvent walks the
    // same table, so reordering it changes the meaning of existing "keys" lines.
    if (!arity(std::size(BindingKeys))) return fail("keys needs " + std::to_string(std::size(BindingKeys)) + " codes");
    for (size_t i = 0; i < std::size(BindingKeys); ++i) {
      if (!ToNumber(w[i + 2], a, 0, 255)) return fail("bad code in keys");
      event.Bindings.*BindingKeys[i].Field = static_cast<int>(a);
    }
    // Codes that are in range one by one can still be refused as a set. An empty string means no
    // complaint, and the pad check runs only when the key check had none.
    std::string problem = KeyProblem(event.Bindings, false);
    if (problem.empty()) problem = PadProblem(event.Bindings);
    if (!problem.empty()) return fail(problem);
    event.What = TScriptEvent::Keys;
  } else if (what == "idle" || what == "wait" || what == "start" || what == "cheat") {
    // One branch serves four events that differ only in their upper limit. "3 cheat 2" is refused,
    // while "3 wait 2" passes.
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
    // As the settings file's buffersize and delay take them.
    if (!arity(3) || !ToNumber(w[3], event.Count, 256, 29999) || !ToNumber(w[4], a, 0, event.Count - 11))
      return fail("sound buffer needs a LENGTH from 256 to 29999 and a DELAY from 0 to LENGTH - 11");
    // The length had to be read before the delay, because the delay's limit is worked out from it:
    // a length of 256 allows delays up to 245.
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
    for (size_t i = 2; i < w.size(); ++i) {
      if (!ToNumber(w[i], a, 0, MaxPlayedBytes))
        return fail("sound needs open, fail CODE or the bytes played at each poll, each 0 to " +
                    std::to_string(MaxPlayedBytes));
      // Each number stands for one poll, so zeros in the middle must be kept: dropping one would
      // shift the later counts to earlier polls.
      event.Played.push_back(static_cast<uint32_t>(a));
    }
    event.What = TScriptEvent::SoundPlayed;
  } else {
    return fail("unknown event \"" + what + "\"");
  }
  // Events are delivered in file order, so a step before an earlier line's would come late.
  const int64_t last = Events.empty() ? 0 : Events.back().Step;
  // An equal step is fine, as one step may have many lines. With no event yet, last is 0, which
  // the smallest legal step, 1, already passes.
  if (event.Step < last)
    return fail("step " + std::to_string(event.Step) + " comes after step " + std::to_string(last));
  // The totals belong to one step and start again when the step changes.
  if (event.Step != last) IdleOfStep = PollsOfStep = PlayedOfStep = 0;
  const std::string inStep = " in step " + std::to_string(event.Step);
  // The sum is taken inside the condition, and only for idle events. "5 idle 6000" followed by "5
  // idle 5000" makes 11000 and fails, though each line alone is within the limit.
  if (event.What == TScriptEvent::Idle && (IdleOfStep += event.Count) > MaxIdleCalls)
    return fail("more than " + std::to_string(MaxIdleCalls) + " idle calls" + inStep);
  if (event.What == TScriptEvent::SoundPlayed) {
    if ((PollsOfStep += static_cast<int64_t>(event.Played.size())) > MaxPolls)
      return fail("more than " + std::to_string(MaxPolls) + " sound polls" + inStep);
    for (const uint32_t played : event.Played) PlayedOfStep += played;
    // The per-number limit does not bound the sum. The total may reach 60000 * 22050 / 1000 =
    // 1323000 bytes over all "sound" lines of the step.
    if (PlayedOfStep > MaxPlayedBytes)
      return fail("more than " + std::to_string(MaxPlayedBytes) + " bytes of sound played" + inStep);
  }
  Events.push_back(event);
  return true;
}

bool ParseScriptText(std::string_view text, std::vector<TScriptEvent>& events, std::string& error) {
  TScriptParser parser(events);
  bool ok = true;
  plat::ForEachLine(text, [&](std::string_view line, size_t number) {
    // ForEachLine goes on after a bad line, so ok shields the parser from the later ones and the
    // first error message is the one kept.
    ok = ok && parser.Line(line, number);
  });
  if (!ok) error = parser.Error;
  return ok;
}

}  // namespace

bool ParseScript(const std::vector<std::string>& lines, std::vector<TScriptEvent>& events,
                 std::string& error) {
  TScriptParser parser(events);
  for (size_t n = 0; n < lines.size(); ++n) {
    // Lines are numbered from 1 in messages.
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
  // The view borrows the bytes without copying them, so they must stay alive and unchanged until
  // parsing is done. The events own their data and do not depend on them afterwards.
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (ParseScriptText(text, events, error)) return true;
  error = fileName + ": " + error;
  return false;
}

std::string FormatEvent(const TScriptEvent& e) {
  const std::string step = std::to_string(e.Step) + " ";
  switch (e.What) {
    case TScriptEvent::Down: return step + "down " + std::to_string(e.Key);
    case TScriptEvent::Up: return step + "up " + std::to_string(e.Key);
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
      for (const TBindingKey& key : BindingKeys) line += " " + std::to_string(e.Bindings.*key.Field);
      return line;
    }
    case TScriptEvent::SoundBuffer: return step + "sound buffer " + std::to_string(e.Count) + " " + std::to_string(e.X);
    case TScriptEvent::SoundOpen: return step + "sound open";
    case TScriptEvent::SoundFail: return step + "sound fail " + std::to_string(e.Count);
    case TScriptEvent::SoundPlayed: {
      std::string line = step + "sound";
      for (const uint32_t played : e.Played) line += " " + std::to_string(played);
      return line;
    }
  }
  return "";
}

// The first "start" line counts, whatever its step, and later ones are ignored. The parser limits
// its value to 32 bits, so the cast loses nothing for a parsed script.
std::optional<uint32_t> ScriptStart(const std::vector<TScriptEvent>& events) {
  for (const TScriptEvent& e : events)
    if (e.What == TScriptEvent::Start) return static_cast<uint32_t>(e.Count);
  return std::nullopt;
}

// ---- Playing a script

TScriptPlayer::TScriptPlayer(TFormRilo& form, std::vector<TScriptEvent> events)
    : Form_(form), Events_(std::move(events)) {}

// Takes the events due up to the next step in two passes: one collects the sound device's answers,
// the other delivers the rest. Then it moves the clock and makes the frame call. Events are
// matched with <= because one call can run several steps: those dated inside such a run are
// delivered before the next call.
uint32_t TScriptPlayer::PlayStep() {
  plat::Platform& host = plat::Host();
  uint32_t wait = 17;
  const int64_t step = Form_.StepCount + 1;
  // The device's answers serve the step's events as well as its call: handed over first.
  if (Done()) {
    host.Wave().Replay(nullptr);
  } else {
    // This pass looks ahead with its own index and leaves Next_ alone, so the loop below meets the
    // same events again.
    plat::WaveAnswers answers;
    for (size_t i = Next_; i < Events_.size() && Events_[i].Step <= step; ++i) {
      const TScriptEvent& e = Events_[i];
      // Successes and failures go into one list in file order, so a step with a failed opening
      // followed by a good one is answered in that order.
      if (e.What == TScriptEvent::SoundOpen) answers.Opens.push_back(plat::mm::MMSYSERR_NOERROR);
      if (e.What == TScriptEvent::SoundFail) answers.Opens.push_back(static_cast<uint32_t>(e.Count));
      if (e.What == TScriptEvent::SoundPlayed) answers.Played.insert(answers.Played.end(), e.Played.begin(), e.Played.end());
    }
    host.Wave().Replay(&answers);
  }
  while (Next_ < Events_.size() && Events_[Next_].Step <= step) {
    const TScriptEvent& e = Events_[Next_++];
    switch (e.What) {
      case TScriptEvent::Down: Form_.FormKeyDown(e.Key); break;
      case TScriptEvent::Up: Form_.FormKeyUp(e.Key); break;
      case TScriptEvent::Click: Form_.OnMouseDown(e.X, e.Y); break;
      case TScriptEvent::Joy:
        host.SetJoystick(plat::JoyInfo{static_cast<uint32_t>(e.X), static_cast<uint32_t>(e.Y), 0, e.Buttons});
        break;
      case TScriptEvent::JoyNone: host.SetJoystick(std::nullopt); break;
      case TScriptEvent::Idle:
        // The clock has not moved yet at this point, so these calls come before the step's own
        // time has passed.
        for (int64_t i = 0; i < e.Count; ++i) Form_.Moving();
        break;
      // Only noted here and applied after the loop, so its place among the step's lines does not
      // matter. With several waits the last one wins.
      case TScriptEvent::Wait: wait = static_cast<uint32_t>(e.Count); break;
      case TScriptEvent::Start: break;  // used before the play begins
      case TScriptEvent::Cheat: CheatMode = e.Count == 1; break;
      case TScriptEvent::Keys:
        Bindings = e.Bindings;
        Form_.ShowKeyLine();
        break;
      case TScriptEvent::SoundBuffer:  // used from the device's next opening
        Form_.VB1->SetBufferSize(static_cast<int32_t>(e.Count));
        Form_.VB1->SetDelay(e.X);
        break;
      case TScriptEvent::SoundOpen:
      case TScriptEvent::SoundFail:
      case TScriptEvent::SoundPlayed: break;  // handed to the device above
    }
  }
  // The clock must move before the call, which would otherwise see no time gone by. The same
  // amount is returned so that TReplayer can space the steps in real time.
  host.AdvanceClock(wait);
  Form_.Moving();
  return wait;
}

// ---- Recording

TRecorder::TRecorder(TFormRilo& form, const std::string& fileName)
    : TRecorder(form, [&fileName] {
        // The lambda runs at once, so holding fileName by reference is fine. A failed opening is
        // not reported here: the caller asks Ok(), and Write does nothing while the file is not
        // open.
        auto out = std::make_unique<plat::FileWriter>();
        out->Open(fileName);
        return out;
      }()) {}

TRecorder::TRecorder(TFormRilo& form, std::unique_ptr<plat::FileWriter> out)
    : Form_(form), Out_(std::move(out)) {
  // The form's synth keeps a plain pointer to this object, which the destructor takes back.
  Form_.VB1->Synth->Listener = this;
  if (Out_->IsOpen() && !Out_->Write("# rilo recording: replay with rilo --replay FILE or rilo-sim --input FILE\n"))
    Lost();
  // The opening lines carry step 1 so that a replay has the same settings before its first step.
  // The braces follow the field order Step, What, Key, X, Y, Buttons, Count.
  Write({1, TScriptEvent::Cheat, 0, 0, 0, 0, CheatMode ? 1 : 0});  // the settings file's switch
  TScriptEvent keys{1, TScriptEvent::Keys};  // and its bindings
  keys.Bindings = Bindings;
  Write(keys);
  Write({1, TScriptEvent::SoundBuffer, 0, Form_.VB1->Delay(), 0, 0, Form_.VB1->BufferSize()});  // and its sound buffer
  if (ClockStarted) {  // recording begins after the call that started the clock
    Started_ = true;
    LastStepClock_ = Form_.LastClock;
    Write({1, TScriptEvent::Start, 0, 0, 0, 0, LastStepClock_});
  }
}

TRecorder::~TRecorder() {
  // Cleared only if it still points here, so a listener set later by someone else is left in
  // place.
  if (Form_.VB1 && Form_.VB1->Synth->Listener == this) Form_.VB1->Synth->Listener = nullptr;
  Finish();
}

// Writes the openings first, then the polls as one line. The order between the two kinds is not
// kept, and PlayStep hands them over as separate lists anyway.
void TRecorder::WriteSound(int64_t step) {
  for (const uint32_t result : Opens_) {
    if (result == plat::mm::MMSYSERR_NOERROR)
      Write({step, TScriptEvent::SoundOpen});
    else
      Write({step, TScriptEvent::SoundFail, 0, 0, 0, 0, result});
  }
  Opens_.clear();
  // Polls at the end that found the count unchanged need no number.
  while (!Polls_.empty() && Polls_.back() == 0) Polls_.pop_back();
  if (Polls_.empty()) return;
  TScriptEvent polls{step, TScriptEvent::SoundPlayed};
  // The swap moves the polls into the event and leaves Polls_ empty.
  polls.Played.swap(Polls_);
  // The parser would refuse a step with more than MaxPolls numbers, and with it the whole
  // recording.
  if (polls.Played.size() > static_cast<size_t>(MaxPolls)) polls.Played.resize(static_cast<size_t>(MaxPolls));
  // Beyond the minute of sound a step may hold (a machine that slept), a count moves on by as
  // much less as keeps its place in the ring: the game sees nothing else of it, a lap or more
  // having gone by either way.
  const int64_t ring = Form_.VB1->Synth->BufferLength;
  int64_t left = MaxPlayedBytes;
  for (uint32_t& played : polls.Played) {
    // With a ring of 1000, 2500 bytes left and a count of 7300, the remainder is 300 and (2500 -
    // 300) / 1000 gives 2 laps, so 2300 is written: within the limit and at the same place in the
    // ring. With less than one ring left, the count is cut to what is left.
    if (played > left) played = static_cast<uint32_t>(left >= ring ? (left - played % ring) / ring * ring + played % ring : left);
    left -= played;
  }
  Write(polls);
  Polls_.clear();
}

void TRecorder::Write(TScriptEvent event) {
  if (!Out_->IsOpen()) return;
  // Step 0 is a request for the coming step, used by the input handlers. Real steps start at 1, so
  // the two cannot be confused.
  if (event.Step == 0) event.Step = Form_.StepCount + 1;  // before the next step
  LastLineStep_ = event.Step;
  if (!Out_->Write(FormatEvent(event) + "\n")) Lost();
}

void TRecorder::Flush() {
  if (Out_->IsOpen() && !Out_->Flush()) Lost();
}

void TRecorder::Lost() {
  const std::string text = Out_->Error() + "; the play is not recorded";
  std::fprintf(stderr, "rilo: %s\n", text.c_str());
  plat::Host().ShowNote(text);
}

bool TRecorder::Finish() {
  // May be called more than once, as by OnClose and then the destructor: after a success it just
  // answers true again.
  if (Finished_ || !Out_->IsOpen()) return Finished_;
  // A replay takes the device's answers from the recording up to its last line, and lets the
  // device follow its clock after it: a last call in which the device did not move gets a line
  // that says so.
  if (LastCallStep_ > LastLineStep_ && Out_->Write(FormatEvent({LastCallStep_, TScriptEvent::SoundPlayed, 0, 0, 0, 0, 0, {}, {0}}) + "  # the last call\n"))
    LastLineStep_ = LastCallStep_;
  Finished_ = Out_->Finish();
  if (!Finished_) std::fprintf(stderr, "rilo: %s\n", Out_->Error().c_str());
  return Finished_;
}

void TRecorder::OnKeyDown(int key) {
  // Written before the form handles the key, so the line is dated by the step count at the moment
  // of the press.
  Write({0, TScriptEvent::Down, key, 0, 0, 0, 0});
  Form_.OnKeyDown(key);
}

void TRecorder::OnKeyUp(int key) {
  Write({0, TScriptEvent::Up, key, 0, 0, 0, 0});
  Form_.OnKeyUp(key);
}

void TRecorder::OnMouseDown(int x, int y) {
  Write({0, TScriptEvent::Click, 0, x, y, 0, 0});
  Form_.OnMouseDown(x, y);
}

// Compares the form before and after its idle call to find out what a replay must be told. Calls
// without a step only add to what is pending, and the next call that runs steps writes it all out.
void TRecorder::OnIdle() {
  // The joystick is read inside the steps of this call: keep its reading when it changed.
  plat::JoyInfo info;
  std::optional<plat::JoyInfo> reading;
  if (plat::Host().ReadJoystick(info)) reading = info;
  // Compares only the three values a "joy" line holds. A stick held still therefore writes no new
  // line on each call.
  const auto same = [](const std::optional<plat::JoyInfo>& a, const std::optional<plat::JoyInfo>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->X == b->X && a->Y == b->Y && a->Buttons == b->Buttons);
  };
  // JoyKnown_ makes the first call write a line whatever the reading, even "joy none", so a replay
  // does not start from an unknown stick.
  if (!JoyKnown_ || !same(reading, Joy_)) {
    if (reading)
      Write({0, TScriptEvent::Joy, 0, static_cast<int>(reading->X), static_cast<int>(reading->Y), reading->Buttons, 0});
    else
      Write({0, TScriptEvent::JoyNone, 0, 0, 0, 0, 0});
    Joy_ = reading;
    JoyKnown_ = true;
  }
  // Kept from before the call because the lines below must be dated by it. If the count was 10 and
  // the call ran three steps, they belong to step 11, while Write's step 0 would now give 14.
  const int64_t before = Form_.StepCount;
  const uint32_t seed = RandSeed;
  Form_.OnIdle();
  if (!Started_) {  // the first call starts the frame routine's clock
    Started_ = true;
    LastStepClock_ = Form_.LastClock;
    Write({1, TScriptEvent::Start, 0, 0, 0, 0, LastStepClock_});
    return;
  }
  if (Form_.StepCount == before) {
    // Only calls that drew random numbers (the shake) matter for a replay.
    if (RandSeed != seed) IdleCalls_ += 1;
    // LastStepClock_, Opens_ and Polls_ stay as they are, so the next wait covers this call's time
    // too and its device answers join the next step's lines.
    return;
  }
  // These lines belong before this call's first step. Beyond what a script may hold, a stall
  // (a machine that slept) is kept as the longest wait: after five steps the frame routine
  // drops the rest of the backlog anyway.
  if (IdleCalls_ > 0) Write({before + 1, TScriptEvent::Idle, 0, 0, 0, 0, std::min(IdleCalls_, MaxIdleCalls)});
  // Unsigned subtraction stays right when the clock wraps: from 4294967290 to 7 it gives 13.
  const uint32_t wait = Form_.LastClock - LastStepClock_;
  // 17 is what PlayStep assumes without a "wait" line, so the usual case is left out.
  if (wait != 17) Write({before + 1, TScriptEvent::Wait, 0, 0, 0, 0, std::min<int64_t>(wait, MaxWaitMs)});
  WriteSound(before + 1);
  LastCallStep_ = before + 1;
  LastStepClock_ = Form_.LastClock;
  IdleCalls_ = 0;
  // Flushing after each call that ran steps brings a write failure to light during the play, not
  // only at its end.
  Flush();
}

void TRecorder::OnClose() {
  Finish();
  Form_.OnClose();
}

// Nothing is written when the game is already paused, as the recorded key would then be a press
// that had no counterpart in the play.
void TRecorder::OnFocusLost() {
  // Losing the focus pauses like the pause key: record it as that key.
  if (!Paused) Write({0, TScriptEvent::Down, Bindings.Pause, 0, 0, 0, 0});
  Form_.OnFocusLost();
}

int TRecorder::MsUntilNextStep() const { return Form_.MsUntilNextStep(); }

// ---- Replaying in the window

TReplayer::TReplayer(TFormRilo& form, std::vector<TScriptEvent> events)
    : Form_(form), Player_(form, events), Due_(plat::Host().RealTime()) {
  plat::Platform& host = plat::Host();
  host.SetScripted(true);
  // The clock can only be moved by an amount, so the distance to the recorded start is used,
  // modulo 2^32. The events were copied into the player, not moved, because they are still read
  // here.
  if (const auto start = ScriptStart(events)) host.AdvanceClock(*start - host.TimeGetTime());
}

void TReplayer::OnKeyDown(int key) {
  if (Live()) Form_.OnKeyDown(key);
}

void TReplayer::OnKeyUp(int key) {
  if (Live()) Form_.OnKeyUp(key);
}

void TReplayer::OnMouseDown(int x, int y) {
  if (Live()) Form_.OnMouseDown(x, y);
}

// Goes through three phases: one call that starts the frame clock, then recorded steps as they
// fall due, then the player's own game once the script is used up.
void TReplayer::OnIdle() {
  plat::Platform& host = plat::Host();
  if (Live()) {
    if (!HandedOver_) {
      host.SetScripted(false);  // the clock follows real time again, without a jump
      HandedOver_ = true;
    }
    Form_.OnIdle();
    return;
  }
  if (!ClockStarted_) {  // the first call of the frame routine only starts its clock
    Form_.Moving();
    ClockStarted_ = true;
    Due_ = host.RealTime() + 17;
    return;
  }
  // The signed difference survives a wrap of the timer: with Due_ at 5 and the time at 4294967290
  // it is -11, so the step is still ahead.
  if (static_cast<int32_t>(host.RealTime() - Due_) < 0) return;
  // Added to the old due time, not to the present one, so a late call does not slow the replay:
  // the steps behind are played on the following calls.
  Due_ += Player_.PlayStep();
}

void TReplayer::OnClose() { Form_.OnClose(); }

void TReplayer::OnFocusLost() {
  if (Live()) Form_.OnFocusLost();
}

int TReplayer::MsUntilNextStep() const {
  if (Live()) return Form_.MsUntilNextStep();
  // A step already overdue gives a negative difference, which is answered as 0 so that the caller
  // does not wait.
  const int32_t ahead = static_cast<int32_t>(Due_ - plat::Host().RealTime());
  return ahead > 0 ? ahead : 0;
}
