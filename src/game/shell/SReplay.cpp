#include "game/shell/SReplay.h"

#include <algorithm>
#include <cstdio>

#include "engine/sound/SVombrel.h"
#include "game/core/Globals.h"
#include "game/shell/SIni.h"
#include "game/shell/SRilo.h"

// ---- Playing a script

TScriptPlayer::TScriptPlayer(TFormRilo& form, TScript script) : Form_(form), Script_(std::move(script)) {}

uint32_t TScriptPlayer::PlayStep() {
  plat::Platform& host = plat::Host();
  uint32_t wait = 17;
  const int64_t step = Form_.StepCount + 1;
  Step_.clear();
  Script_.Take(step, Step_);
  // The device's answers serve the step's events as well as its call: handed over first.
  if (Step_.empty() && Done()) {
    host.Wave().Replay(nullptr);
  } else {
    plat::WaveAnswers answers;
    for (const TScriptEvent& e : Step_) {
      if (e.What == TScriptEvent::SoundOpen) answers.Opens.push_back(plat::mm::MMSYSERR_NOERROR);
      if (e.What == TScriptEvent::SoundFail) answers.Opens.push_back(static_cast<uint32_t>(e.Count));
      if (e.What == TScriptEvent::SoundPlayed) answers.Played.insert(answers.Played.end(), e.Played.begin(), e.Played.end());
    }
    host.Wave().Replay(&answers);
  }
  bool bindingsSet = false;
  for (const TScriptEvent& e : Step_) {
    switch (e.What) {
      case TScriptEvent::Down: Form_.FormKeyDown(e.Key); break;
      case TScriptEvent::Up: Form_.FormKeyUp(e.Key); break;
      case TScriptEvent::Click: Form_.OnMouseDown(e.X, e.Y); break;
      case TScriptEvent::Joy:
        plat::HostInput().SetJoystick(plat::JoyInfo{static_cast<uint32_t>(e.X), static_cast<uint32_t>(e.Y), 0, e.Buttons});
        break;
      case TScriptEvent::JoyNone: plat::HostInput().SetJoystick(std::nullopt); break;
      case TScriptEvent::Idle:
        for (int64_t i = 0; i < e.Count; ++i) Form_.Moving();
        break;
      case TScriptEvent::Wait: wait = static_cast<uint32_t>(e.Count); break;
      case TScriptEvent::Start: break;  // used before the play begins
      case TScriptEvent::Cheat:
        CheatMode = e.Count == 1;
        bindingsSet = true;
        break;
      case TScriptEvent::Keys:
        Bindings = e.Bindings;
        bindingsSet = true;
        break;
      case TScriptEvent::SoundBuffer:  // used from the device's next opening
        Form_.VB1->SetBufferSize(static_cast<int32_t>(e.Count));
        Form_.VB1->Synth->Delay = e.X;  // as recorded (SetDelay refuses one beyond the length)
        break;
      case TScriptEvent::SoundOpen:
      case TScriptEvent::SoundFail:
      case TScriptEvent::SoundPlayed: break;  // handed to the device above
    }
  }
  // The step's switch and bindings together (a recording sets both in its first step).
  if (bindingsSet) {
    std::vector<std::string> problems;
    Bindings = CheckedBindings(Bindings, CheatMode, problems);
    for (const std::string& problem : problems) std::fprintf(stderr, "rilo: the input script: %s\n", problem.c_str());
    Form_.ShowKeyLine();
  }
  plat::HostClock().AdvanceClock(wait);
  Form_.Moving();
  return wait;
}

// ---- Recording

TRecorder::TRecorder(TFormRilo& form, const std::string& fileName)
    : TRecorder(form, [&fileName] {
        auto out = std::make_unique<plat::FileWriter>();
        out->Open(fileName);
        return out;
      }()) {}

TRecorder::TRecorder(TFormRilo& form, std::unique_ptr<plat::FileWriter> out)
    : Form_(form), Out_(std::move(out)) {
  Form_.VB1->Synth->Listener = this;
  if (Out_->IsOpen() && !Out_->Write("# rilo recording: replay with rilo --replay FILE or rilo-sim --input FILE\n"))
    Lost();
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
  if (Form_.VB1 && Form_.VB1->Synth->Listener == this) Form_.VB1->Synth->Listener = nullptr;
  Finish();
}

void TRecorder::WriteSound(int64_t step) {
  // Openings beyond what a step may hold (the game tries a missing device once for each sound it
  // starts) cannot be kept: the last ones are left out.
  if (Opens_.size() > 50) Opens_.resize(50);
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
  polls.Played.swap(Polls_);
  if (polls.Played.size() > static_cast<size_t>(MaxPolls)) polls.Played.resize(static_cast<size_t>(MaxPolls));
  // Beyond the minute of sound a step may hold (a machine that slept), a count moves on by as
  // much less as keeps its place in the ring: the game sees nothing else of it, a lap or more
  // having gone by either way.
  const int64_t ring = Form_.VB1->Synth->BufferLength;
  int64_t left = MaxPlayedBytes;
  for (uint32_t& played : polls.Played) {
    if (played > left) played = static_cast<uint32_t>(left >= ring ? (left - played % ring) / ring * ring + played % ring : left);
    left -= played;
  }
  Write(polls);
  Polls_.clear();
}

void TRecorder::Write(TScriptEvent event) {
  if (!Out_->IsOpen()) return;
  if (event.Step == 0) event.Step = Form_.StepCount + 1;  // before the next step
  LinesOfStep_ = event.Step == LastLineStep_ ? LinesOfStep_ + 1 : 1;
  LastLineStep_ = event.Step;
  if (!Out_->Write(FormatEvent(event) + "\n")) Lost();
}

bool TRecorder::InputRoom() const {
  // Room is kept for what the call that runs the step adds: the joystick, idle calls, the wait,
  // the device's openings and polls.
  constexpr int64_t kLinesAfterInput = 100;
  return !Out_->IsOpen() || LastLineStep_ != Form_.StepCount + 1 || LinesOfStep_ < MaxEventsPerStep - kLinesAfterInput;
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
  if (!InputRoom()) return;
  Write({0, TScriptEvent::Down, key, 0, 0, 0, 0});
  Form_.OnKeyDown(key);
}

void TRecorder::OnKeyUp(int key) {
  if (!InputRoom()) return;
  Write({0, TScriptEvent::Up, key, 0, 0, 0, 0});
  Form_.OnKeyUp(key);
}

void TRecorder::OnMouseDown(int x, int y) {
  if (!InputRoom()) return;
  Write({0, TScriptEvent::Click, 0, x, y, 0, 0});
  Form_.OnMouseDown(x, y);
}

void TRecorder::OnIdle() {
  // The joystick is read inside the steps of this call: keep its reading when it changed.
  plat::JoyInfo info;
  std::optional<plat::JoyInfo> reading;
  if (plat::HostInput().ReadJoystick(info)) reading = info;
  const auto same = [](const std::optional<plat::JoyInfo>& a, const std::optional<plat::JoyInfo>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->X == b->X && a->Y == b->Y && a->Buttons == b->Buttons);
  };
  if (!JoyKnown_ || !same(reading, Joy_)) {
    if (reading)
      Write({0, TScriptEvent::Joy, 0, static_cast<int>(reading->X), static_cast<int>(reading->Y), reading->Buttons, 0});
    else
      Write({0, TScriptEvent::JoyNone, 0, 0, 0, 0, 0});
    Joy_ = reading;
    JoyKnown_ = true;
  }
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
    return;
  }
  // These lines belong before this call's first step. Beyond what a script may hold, a stall
  // (a machine that slept) is kept as the longest wait: after five steps the frame routine
  // drops the rest of the backlog anyway.
  if (IdleCalls_ > 0) Write({before + 1, TScriptEvent::Idle, 0, 0, 0, 0, std::min(IdleCalls_, MaxIdleCalls)});
  const uint32_t wait = Form_.LastClock - LastStepClock_;
  if (wait != 17) Write({before + 1, TScriptEvent::Wait, 0, 0, 0, 0, std::min<int64_t>(wait, MaxWaitMs)});
  WriteSound(before + 1);
  LastCallStep_ = before + 1;
  LastStepClock_ = Form_.LastClock;
  IdleCalls_ = 0;
  Flush();
}

void TRecorder::OnClose() {
  Finish();
  Form_.OnClose();
}

void TRecorder::OnFocusLost() {
  // Losing the focus pauses like the pause key: record it as that key.
  if (!Paused) {
    if (!InputRoom()) return;
    Write({0, TScriptEvent::Down, Bindings.Pause, 0, 0, 0, 0});
  }
  Form_.OnFocusLost();
}

int TRecorder::MsUntilNextStep() const { return Form_.MsUntilNextStep(); }

// ---- Replaying in the window

TReplayer::TReplayer(TFormRilo& form, TScript script)
    : Form_(form),
      Player_(form, std::move(script)),
      Script_(plat::HostClock(), plat::HostInput()),
      Due_(plat::HostClock().RealTime()) {
  Script_.Start();
  SettingsKeptForSession = true;
  if (const auto start = Player_.Start()) Script_.AdvanceClock(*start - Script_.TimeGetTime());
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

void TReplayer::OnIdle() {
  plat::Clock& clock = plat::HostClock();
  if (Live()) {
    if (!HandedOver_) {
      Script_.Stop();  // the clock follows real time again, without a jump
      SettingsKeptForSession = false;  // the player's own choices are saved again
      HandedOver_ = true;
    }
    Form_.OnIdle();
    return;
  }
  if (!ClockStarted_) {  // the first call of the frame routine only starts its clock
    Form_.Moving();
    ClockStarted_ = true;
    Due_ = clock.RealTime() + 17;
    return;
  }
  if (static_cast<int32_t>(clock.RealTime() - Due_) < 0) return;
  Due_ += Player_.PlayStep();
}

void TReplayer::OnClose() { Form_.OnClose(); }

void TReplayer::OnFocusLost() {
  if (Live()) Form_.OnFocusLost();
}

int TReplayer::MsUntilNextStep() const {
  if (Live()) return Form_.MsUntilNextStep();
  const int32_t ahead = static_cast<int32_t>(Due_ - plat::HostClock().RealTime());
  return ahead > 0 ? ahead : 0;
}
