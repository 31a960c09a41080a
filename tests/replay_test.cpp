// Record and replay, the gamepad mapping and the focus pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/sound/SVombrel.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/shell/SKeys.h"
#include "game/shell/SReplay.h"
#include "game/shell/SRilo.h"
#include "platform/common/Gamepad.h"
#include "support/TestSupport.h"

namespace {

// The dump without its "step" field, which counts the runner's own steps.
std::string StateOf(const SimRunner& runner) {
  const std::string dump = runner.DumpJson();
  return dump.substr(dump.find("\"frames\""));
}

// The events of a script file (none, and a failure, when it cannot be read).
std::vector<TScriptEvent> ScriptOf(const std::string& file) {
  TScript script;
  std::string error;
  EXPECT_TRUE(ReadScript(file, script, error)) << error;
  std::vector<TScriptEvent> events;
  script.Take(INT64_MAX, events);
  return events;
}

// The play-through's script (cheat mode, keys only: the title, four stages, the ending and its
// staff roll, the title again).
std::vector<TScriptEvent> PlayThroughScript() { return ScriptOf(RILO_SOURCE_DIR "/tests/data/playthrough.txt"); }

// Starts `runner` on `events` as a replay: the game's data and no settings file, since a
// recording brings its cheat switch, key bindings and sound buffer.
bool StartReplay(SimRunner& runner, const std::vector<TScriptEvent>& events, const std::string& folder) {
  SimOptions options;
  options.DataDir = RILO_GAME_DIR;
  options.IniFile = folder + "/none.ini";
  TScript script;
  std::string error;
  EXPECT_TRUE(script.Parse(ScriptText(events), error)) << error;
  runner.SetScript(std::move(script));
  return runner.Start(options);
}

// The neighbourhood of the first place where two states differ, for a failure's message.
std::string AtFirstDifference(const std::string& a, const std::string& b) {
  const size_t at = std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin();
  const size_t from = at > 60 ? at - 60 : 0;
  return a.substr(from, 120) + "\n" + b.substr(from, 120);
}

constexpr int64_t PlayThroughSteps = 13500;  // back on the title after the ending
constexpr int64_t StateEvery = 100;

// A run's state every StateEvery steps, and every sample its device played.
struct TRun {
  std::vector<std::string> States;
  std::vector<uint8_t> Sound;
};

// Replays `events` on the runner's own device (one sample at a time, by the clock), without a
// settings file.
TRun Replayed(const std::vector<TScriptEvent>& events, const std::string& folder) {
  SimRunner runner;
  runner.Host.WaveDevice.SetRecording(true);
  TRun run;
  if (!StartReplay(runner, events, folder)) return run;
  while (FormRilo->StepCount < PlayThroughSteps) {
    runner.StepOnce();
    if (FormRilo->StepCount % StateEvery == 0) run.States.push_back(StateOf(runner));
  }
  run.Sound = runner.Host.WaveDevice.Recorded();
  return run;
}

// The indices at which two runs' states differ.
std::vector<size_t> Differences(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::vector<size_t> differ;
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i)
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) differ.push_back(i);
  return differ;
}

}  // namespace

// The ending's staff roll waits for cue texts in the music, and the music moves by what the
// device has played at each poll: a play recorded on a device whose position moves otherwise
// than the runner's clock (in large chunks, or not at all, none having opened) replays to the
// same states, and the same sound, only because the recording keeps the device's answers (and
// the sound buffer of the settings file the runner does not read).
TEST(Replay, ARecordingThroughTheEndingKeepsTheDevicesPositions) {
  struct Case {
    const char* Device;
    uint32_t Chunk;
    bool Available;
    std::vector<std::string> Settings;
  };
  const Case cases[] = {{"a device taking 512 samples at a time", 512, true, {"cheat", "1"}},
                        {"a device taking 2048 samples at a time, a longer buffer", 2048, true,
                         {"cheat", "1", "buffersize", "8192", "delay", "3000"}},
                        {"no device", 1, false, {"cheat", "1"}}};
  const std::vector<TScriptEvent> script = PlayThroughScript();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Device);
    TempDir dir;
    const std::string file = dir.Path() + "/play.txt";
    TRun recorded;
    {
      TestGame game(c.Settings);
      game.Host.WaveDevice.SetChunk(c.Chunk);
      game.Host.WaveDevice.SetAvailable(c.Available);
      game.Host.WaveDevice.SetRecording(true);
      TRecorder recorder(*FormRilo, file);
      ASSERT_TRUE(recorder.Ok());
      size_t next = 0;
      while (FormRilo->StepCount < PlayThroughSteps) {
        const int64_t step = FormRilo->StepCount + 1;
        for (; next < script.size() && script[next].Step <= step; ++next) {
          if (script[next].What == TScriptEvent::Down) recorder.OnKeyDown(script[next].Key);
          if (script[next].What == TScriptEvent::Up) recorder.OnKeyUp(script[next].Key);
        }
        game.Host.Advance(17);
        recorder.OnIdle();
        if (FormRilo->StepCount % StateEvery == 0) recorded.States.push_back(StateOf(game.Runner));
      }
      EXPECT_EQ(Stage, 0);  // back on the title
      recorded.Sound = game.Host.WaveDevice.Recorded();
    }
    EXPECT_EQ(recorded.Sound.size() > 1000000, c.Available);
    std::vector<TScriptEvent> events = ScriptOf(file);
    size_t opened = 0, failed = 0, moved = 0, offChunk = 0;
    for (const TScriptEvent& e : events) {
      opened += e.What == TScriptEvent::SoundOpen;
      failed += e.What == TScriptEvent::SoundFail && e.Count == plat::mm::MMSYSERR_NODRIVER;
      if (e.What != TScriptEvent::SoundPlayed) continue;
      for (const uint32_t played : e.Played) {
        moved += played > 0;
        offChunk += played % c.Chunk != 0;
      }
    }
    EXPECT_EQ(opened, c.Available ? 1u : 0u);
    EXPECT_EQ(failed > 0, !c.Available);
    EXPECT_EQ(moved > 0, c.Available);
    EXPECT_EQ(offChunk, 0u);  // the count moved a chunk at a time

    const TRun replayed = Replayed(events, dir.Path());
    ASSERT_EQ(replayed.States.size(), recorded.States.size());
    const std::vector<size_t> differ = Differences(replayed.States, recorded.States);
    EXPECT_TRUE(differ.empty()) << "first difference after step " << (differ[0] + 1) * StateEvery;
    EXPECT_TRUE(replayed.Sound == recorded.Sound) << replayed.Sound.size() << " samples against " << recorded.Sound.size();

    // Without the device's answers the runner's device follows its clock: the staff roll goes
    // otherwise.
    std::erase_if(events, [](const TScriptEvent& e) {
      return e.What == TScriptEvent::SoundOpen || e.What == TScriptEvent::SoundFail ||
             e.What == TScriptEvent::SoundPlayed;
    });
    EXPECT_FALSE(Differences(Replayed(events, dir.Path()).States, recorded.States).empty());
  }
}

TEST(Replay, ARecordedIrregularPlayWithAShakeReplaysToTheSameState) {
  TempDir dir;
  const std::string file = dir.Path() + "/play.txt";
  std::string recorded;
  int64_t recordedSteps = 0;
  {
    TestGame game({"cheat", "1"});
    TRecorder recorder(*FormRilo, file);
    ASSERT_TRUE(recorder.Ok());
    Quake = 400;  // shakes during the whole run; the replay sets the same before its first step
    // A clock that stalls, spins and catches up; keys in between, and a joystick.
    const uint32_t waits[] = {17, 0, 3, 40, 0, 0, 17, 100, 5, 12, 17, 0, 60};
    for (int i = 0; i < 600; ++i) {
      game.Host.Advance(waits[i % 13]);
      if (i % 37 == 5) recorder.OnKeyDown(i % 2 ? 'Z' : plat::vk::Left);
      if (i % 37 == 20) recorder.OnKeyUp(i % 2 ? 'Z' : plat::vk::Left);
      if (i == 300) game.Host.SetJoystick(plat::JoyInfo{1000, 2000, 0, 1});
      if (i == 450) recorder.OnKeyDown('A');
      recorder.OnIdle();
    }
    recorded = StateOf(game.Runner);
    recordedSteps = FormRilo->StepCount;
    EXPECT_GT(recordedSteps, 300);
  }
  const std::vector<TScriptEvent> events = ScriptOf(file);
  bool idle = false, catchUp = false;
  for (const TScriptEvent& e : events) {
    idle |= e.What == TScriptEvent::Idle;
    catchUp |= e.What == TScriptEvent::Wait && e.Count > 34;
  }
  EXPECT_TRUE(idle);
  EXPECT_TRUE(catchUp);

  SimRunner runner;
  ASSERT_TRUE(StartReplay(runner, events, dir.Path()));
  Quake = 400;
  while (FormRilo->StepCount < recordedSteps) runner.StepOnce();
  EXPECT_EQ(FormRilo->StepCount, recordedSteps);
  EXPECT_TRUE(CheatMode);
  const std::string replayed = StateOf(runner);
  EXPECT_EQ(replayed, recorded) << AtFirstDifference(replayed, recorded);
}

TEST(Replay, ARecordingKeepsItsKeyBindings) {
  TempDir dir;
  const std::string file = dir.Path() + "/play.txt";
  std::string recorded;
  int64_t recordedSteps = 0;
  {
    TestGame game({"keyshot", "75", "keyleft", "65", "keyauto", "84", "padshot", "3"});
    TRecorder recorder(*FormRilo, file);
    ASSERT_TRUE(recorder.Ok());
    for (int i = 0; i < 400; ++i) {
      game.Host.Advance(17);
      if (i == 150) recorder.OnKeyDown('K');  // starts the game
      if (i == 160) recorder.OnKeyUp('K');
      if (i == 250) recorder.OnKeyDown('A');
      if (i == 300) recorder.OnKeyDown('Z');  // bound to nothing now
      if (i == 320) game.Host.SetJoystick(plat::JoyInfo{0, 0, 0, 4});
      recorder.OnIdle();
    }
    recorded = StateOf(game.Runner);
    recordedSteps = FormRilo->StepCount;
    EXPECT_GT(Stage, 0);
  }
  SimRunner runner;
  ASSERT_TRUE(StartReplay(runner, ScriptOf(file), dir.Path()));
  while (FormRilo->StepCount < recordedSteps) runner.StepOnce();
  EXPECT_EQ(StateOf(runner), recorded);
  EXPECT_EQ(Bindings.Shot, 'K');
  EXPECT_EQ(runner.Host.PanelCaption, "K:Shot   X:Jump  A/Right/Up/Down:Move   Return:Pause  Q:Quit");
}

TEST(Replay, ARecordingKeepsAStallBeyondTheScriptLimitAsTheLongestWait) {
  TempDir dir;
  const std::string file = dir.Path() + "/play.txt";
  {
    TestGame game;
    TRecorder recorder(*FormRilo, file);
    for (int i = 0; i < 20; ++i) {
      game.Host.Advance(i == 10 ? 2 * 3600 * 1000 : 17);  // the machine slept for two hours
      recorder.OnIdle();
    }
  }
  const std::vector<TScriptEvent> events = ScriptOf(file);
  const auto wait = std::find_if(events.begin(), events.end(),
                                 [](const TScriptEvent& e) { return e.What == TScriptEvent::Wait; });
  ASSERT_NE(wait, events.end());
  EXPECT_EQ(wait->Count, MaxWaitMs);
}

// Two hours asleep in a stage: the device's count moved by 158.76 million bytes, more than a step of
// a script may play. The recording keeps it as less by whole laps of the ring, and the replay
// comes to the same state with the device at the same place in the ring.
TEST(Replay, ARecordingKeepsALongStallOfTheDeviceAsLessByWholeLaps) {
  TempDir dir;
  const std::string file = dir.Path() + "/play.txt";
  std::string recorded;
  int32_t playPos = 0;
  int64_t steps = 0;
  {
    TestGame game;
    TRecorder recorder(*FormRilo, file);
    for (int i = 0; i < 400; ++i) {
      if (i == 150) recorder.OnKeyDown('Z');  // starts the game
      game.Host.Advance(i == 300 ? 2 * 3600 * 1000 + 7 : 17);
      recorder.OnIdle();
    }
    ASSERT_TRUE(SoundComponent().Synth->IsOpen);
    recorded = StateOf(game.Runner);
    playPos = SoundComponent().Synth->PlayPos;
    steps = FormRilo->StepCount;
  }
  const std::vector<TScriptEvent> events = ScriptOf(file);
  uint32_t most = 0;
  for (const TScriptEvent& e : events)
    for (const uint32_t played : e.Played) most = std::max(most, played);
  EXPECT_LE(most, MaxPlayedBytes);
  EXPECT_GT(most, MaxPlayedBytes - 3000);

  SimRunner runner;
  ASSERT_TRUE(StartReplay(runner, events, dir.Path()));
  while (FormRilo->StepCount < steps) runner.StepOnce();
  // The step clock stands an hour and 59 minutes earlier (the stall was kept as a minute's wait).
  const auto withoutClock = [](std::string state) {
    const size_t at = state.find("\"StepTime\":");
    return state.erase(at, state.find(',', at) - at);
  };
  EXPECT_TRUE(withoutClock(StateOf(runner)) == withoutClock(recorded));
  EXPECT_EQ(SoundComponent().Synth->PlayPos, playPos);
}

// The settings file takes a delay below the length in force when it reads it: a short
// buffersize keeps the default delay of 1000 beyond it, and a delay read first stays beyond a
// shorter buffersize read after it. A recording keeps both as they are; it used to be refused.
TEST(Replay, ARecordingKeepsADelayBeyondItsBufferLength) {
  struct Case {
    std::vector<std::string> Settings;
    int32_t Length, Delay;
  };
  const Case cases[] = {{{"buffersize", "500"}, 500, 1000},
                        {{"delay", "2000", "buffersize", "400"}, 400, 2000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Settings[1]);
    TempDir dir;
    const std::string file = dir.Path() + "/play.txt";
    std::string recorded;
    int64_t steps = 0;
    {
      TestGame game(c.Settings);
      ASSERT_EQ(SoundComponent().BufferSize(), c.Length);
      ASSERT_EQ(SoundComponent().Delay(), c.Delay);
      TRecorder recorder(*FormRilo, file);
      for (int i = 0; i < 200; ++i) {
        game.Host.Advance(17);
        if (i == 150) recorder.OnKeyDown('Z');  // starts the game, with an effect
        recorder.OnIdle();
      }
      recorded = StateOf(game.Runner);
      steps = FormRilo->StepCount;
    }
    SimRunner runner;
    ASSERT_TRUE(StartReplay(runner, ScriptOf(file), dir.Path()));
    while (FormRilo->StepCount < steps) runner.StepOnce();
    EXPECT_EQ(SoundComponent().BufferSize(), c.Length);
    EXPECT_EQ(SoundComponent().Delay(), c.Delay);
    const std::string replayed = StateOf(runner);
    EXPECT_EQ(replayed, recorded) << AtFirstDifference(replayed, recorded);
  }
}

TEST(Replay, ScriptLinesRoundTrip) {
  const std::vector<std::string> lines = {"1 start 4294967295", "1 cheat 1",
                                          "1 keys 65 68 87 88 75 76 32 84 27 4 1", "3 down 90",
                                          "3 up 37", "4 click 5 6", "5 joy 1 65535 3", "5 joy none",
                                          "6 idle 12", "7 wait 90", "7 sound buffer 29999 29988", "8 sound open", "8 sound fail 6",
                                          "8 sound 0 512 1322488", "9 sound 1323000"};
  std::vector<TScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript(lines, events, error)) << error;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(FormatEvent(events[i]), lines[i]);
  for (const std::string& bad : std::vector<std::string>{
           "1 wait -1", "1 start 4294967296", "1 cheat 2", "1 idle -1", "1 idle", "1 keys 37 39",
           "1 keys 65 68 87 83 75 76 32 65 27 4 1", "1 keys 65 68 87 83 75 76 32 84 27 4 4",
           "1 keys 65 68 87 83 75 76 32 84 7 4 1", "1 sound", "1 sound buffer 3000", "1 sound buffer 255 0", "1 sound buffer 3000 29989", "1 sound opened", "1 sound open 1",
           "1 sound fail", "1 sound fail 0", "1 sound fail 4294967296", "1 sound -1", "1 sound 512 x",
           "1 sound 1323001"})
    EXPECT_FALSE(ParseScript({bad}, events, error)) << bad;
  // A step holds at most a minute of sound and 1000 polls, over all its lines.
  EXPECT_FALSE(ParseScript({"2 sound 1323000", "3 sound 1000000", "3 sound 323001"}, events, error));
  EXPECT_EQ(error, "input line 3: more than 1323000 bytes of sound played in step 3");
  const auto polls = [](int step, int count) {
    std::string line = std::to_string(step) + " sound";
    for (int i = 0; i < count; ++i) line += " 0";
    return line;
  };
  EXPECT_TRUE(ParseScript({polls(4, 999), polls(4, 1), polls(5, 1000)}, events, error)) << error;
  EXPECT_FALSE(ParseScript({polls(4, 999), polls(4, 2)}, events, error));
  EXPECT_EQ(error, "input line 2: more than 1000 sound polls in step 4");
}

// A step holds at most MaxEventsPerStep lines of every kind, whatever they ask, so that no
// script makes a step take long.
TEST(Replay, AStepHoldsAtMostSoManyEventsOfEveryKind) {
  const auto step = [](int64_t number, int64_t count, const std::string& event) {
    std::vector<std::string> lines;
    for (int64_t i = 0; i < count; ++i) lines.push_back(std::to_string(number) + " " + event);
    return lines;
  };
  const auto joined = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> lines;
    for (const auto& part : parts) lines.insert(lines.end(), part.begin(), part.end());
    return lines;
  };
  struct Case {
    const char* What;
    std::vector<std::string> Lines;
    std::string Error;  // "" when it is taken
  } const cases[] = {
      {"keys lines up to the cap", step(5, MaxEventsPerStep, "keys 37 39 38 40 90 88 13 65 81 1 2"), ""},
      {"one more", step(5, MaxEventsPerStep + 1, "keys 37 39 38 40 90 88 13 65 81 1 2"),
       "input line 1001: more than 1000 events in step 5"},
      {"of mixed kinds", joined({step(7, 400, "down Z"), step(7, 400, "joy 1 2 3"), step(7, 201, "sound open")}),
       "input line 1001: more than 1000 events in step 7"},
      {"idle lines count as lines too", joined({step(2, 999, "up Z"), step(2, 2, "idle 1")}),
       "input line 1001: more than 1000 events in step 2"},
      {"spread over steps", joined({step(1, 1000, "down Z"), step(2, 1000, "up Z")}), ""},
  };
  for (const Case& c : cases) {
    std::vector<TScriptEvent> events;
    std::string error;
    EXPECT_EQ(ParseScript(c.Lines, events, error), c.Error.empty()) << c.What;
    EXPECT_EQ(error, c.Error) << c.What;
  }
}

// The bindings a script gives obey the settings file's rules, with the script's cheat switch:
// no cheat key is bound while cheat mode is on, whichever line comes first.
TEST(Replay, AScriptsBindingsFollowTheSettingsFilesRules) {
  const std::string pShot = "keys 37 39 38 40 80 88 13 65 81 1 2";  // P, the drain key, as shot
  struct Case {
    std::vector<std::string> Lines;
    std::string Error;
  } const cases[] = {
      {{"1 cheat 1", "1 " + pShot}, "input line 2: keyshot: P is a cheat key (after cheat 1)"},
      {{"1 " + pShot, "3 cheat 1"}, "input line 2: cheat 1 after keys with keyshot: P is a cheat key"},
      {{"1 cheat 0", "1 " + pShot}, ""},
      {{"1 cheat 1", "2 cheat 0", "2 " + pShot}, ""},
      {{"1 cheat 1", "1 keys 37 39 38 40 90 88 13 65 81 1 2", "4 " + pShot}, "input line 3: keyshot: P is a cheat key (after cheat 1)"},
      {{"1 keys 37 39 38 40 122 88 13 65 81 1 2"}, "input line 1: keyshot: F11 is the window's key (fullscreen, screenshot)"},
      // Keys by name too, and 0 for an action without a key (as a WASD file leaves auto-fire).
      {{"1 keys a D w S z x return 0 Q 1 2", "2 keys 65 68 87 83 90 88 13 0 81 1 2"}, ""},
      {{"1 keys 37 39 38 40 Kx 88 13 65 81 1 2"}, "input line 1: keyshot: \"Kx\" is no key name or code"},
      {{"1 keys 37 39 38 40 90 88 13 65 81 A 2"}, "input line 1: bad code in keys"},
  };
  for (const Case& c : cases) {
    std::vector<TScriptEvent> events;
    std::string error;
    EXPECT_EQ(ParseScript(c.Lines, events, error), c.Error.empty()) << c.Lines[0] << " / " << c.Lines[1];
    EXPECT_EQ(error, c.Error);
  }
  // With cheat mode from the settings file, a script's cheat key is refused as the file refuses
  // its own: the default keys, and one line on standard error.
  TestGame game({"cheat", "1"});
  TScript script;
  std::string error;
  ASSERT_TRUE(script.Parse("2 " + pShot + "\n", error)) << error;
  TScriptPlayer player(*FormRilo, std::move(script));
  testing::internal::CaptureStderr();
  player.PlayStep();
  player.PlayStep();
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "rilo: the input script: keyshot: P is a cheat key; the default keys are used\n");
  EXPECT_TRUE(Bindings == TKeyBindings{});
  EXPECT_EQ(game.Host.PanelCaption, "Z:Shot   X:Jump  Cursor:Move   Return:Pause  Q:Quit");
}

// A script kept as text plays the events the whole parse gives, step by step; a byte-order
// mark before its first line is no part of it; a refusal quotes the input escaped and whole.
TEST(Replay, AScriptIsKeptAsItsTextAndPlayedStepByStep) {
  TScript script;
  std::string error;
  ASSERT_TRUE(ReadScript(RILO_SOURCE_DIR "/tests/data/playthrough.txt", script, error)) << error;
  const std::vector<TScriptEvent> whole = PlayThroughScript();
  std::vector<TScriptEvent> taken;
  for (int64_t step = 1; !script.Done(); ++step) {
    const size_t before = taken.size();
    script.Take(step, taken);
    for (size_t i = before; i < taken.size(); ++i) EXPECT_EQ(taken[i].Step, step);
  }
  EXPECT_TRUE(taken == whole);
  struct Case {
    std::string Text;
    std::string Error;  // "" when it is taken
  } const cases[] = {
      {"\xEF\xBB\xBF" "1 down Z\n2 up Z\n", ""},
      {"1 down Z\n\xEF\xBB\xBF" "2 up Z\n", "input line 2: bad step number"},
      {"1 \x1b]0;retitled\x07 Z\n", "input line 1: unknown event \"\\x1b]0;retitled\\x07\""},
      {std::string("1 do\0wn Z\n", 11), "input line 1: unknown event \"do\\x00wn\""},
      {"1 " + std::string(100, 'w') + "\n", "input line 1: unknown event \"" + std::string(64, 'w') + "\"..."},
  };
  for (const Case& c : cases) {
    TScript kept;
    EXPECT_EQ(kept.Parse(c.Text, error), c.Error.empty()) << c.Text;
    if (!c.Error.empty()) {
      EXPECT_EQ(error, c.Error);
    }
  }
}

// A recording never holds more in a step than a script may: input beyond it, in a step after a
// long freeze, is dropped from the play as from the recording, which replays to the same state.
TEST(Replay, ARecordingDropsInputBeyondWhatAStepMayHold) {
  TempDir dir;
  const std::string file = dir.Path() + "/play.txt";
  std::string recorded;
  int64_t steps = 0;
  {
    TestGame game;
    TRecorder recorder(*FormRilo, file);
    ASSERT_TRUE(recorder.Ok());
    for (int call = 0; call < 130; ++call) {
      if (call == 120)
        for (int i = 0; i < 3001; ++i) recorder.OnKeyDown('A');  // auto-fire, toggled at each
      game.Host.Advance(17);
      recorder.OnIdle();
    }
    recorded = StateOf(game.Runner);
    steps = FormRilo->StepCount;
    recorder.Finish();
  }
  TScript script;
  std::string error;
  ASSERT_TRUE(ReadScript(file, script, error)) << error;
  std::vector<TScriptEvent> events;
  script.Take(INT64_MAX, events);
  const int64_t downs = std::count_if(events.begin(), events.end(), [](const TScriptEvent& e) { return e.What == TScriptEvent::Down; });
  EXPECT_GT(downs, MaxEventsPerStep / 2);
  EXPECT_LT(downs, MaxEventsPerStep);
  SimRunner runner;
  ASSERT_TRUE(StartReplay(runner, events, dir.Path()));
  while (FormRilo->StepCount < steps) runner.StepOnce();
  const std::string replayed = StateOf(runner);
  EXPECT_TRUE(replayed == recorded) << AtFirstDifference(replayed, recorded);
}

TEST(Gamepad, StickAndPadFeedTheJoystickReading) {
  struct Case {
    plat::GamepadState pad;
    uint32_t x, y, buttons;
  };
  // Buttons held: a list of button numbers 1 ... 9 (A, B, X, Y, LB, RB, Back, LS, RS).
  const auto pad = [](int16_t x, int16_t y, bool l, bool r, bool u, bool d, std::vector<int> held) {
    plat::GamepadState s;
    s.LeftX = x, s.LeftY = y, s.DpadLeft = l, s.DpadRight = r, s.DpadUp = u, s.DpadDown = d;
    for (int button : held) s.Buttons[button - 1] = true;
    return s;
  };
  const Case cases[] = {
      {pad(0, 0, false, false, false, false, {}), 32768, 32768, 0},
      {pad(-32768, 32767, false, false, false, false, {1}), 0, 65535, 1},
      {pad(100, -100, true, false, false, true, {2}), 0, 65535, 2},
      {pad(-5000, 0, false, true, true, false, {1, 2}), 65535, 0, 3},
      {pad(0, 0, false, false, false, false, {3, 9}), 32768, 32768, 4 | 256},
  };
  for (const Case& c : cases) {
    const plat::JoyInfo info = plat::GamepadReading(c.pad);
    EXPECT_EQ(info.X, c.x);
    EXPECT_EQ(info.Y, c.y);
    EXPECT_EQ(info.Buttons, c.buttons);
  }
}

TEST(FocusPause, LosingTheFocusPausesAndRegainingItDoesNot) {
  TestGame game;
  game.Steps(3);
  game.Host.LoseFocus();
  EXPECT_TRUE(Paused);
  game.Steps(3);
  EXPECT_TRUE(Paused);
  game.Host.LoseFocus();  // pausing again, not toggling
  EXPECT_TRUE(Paused);
}

TEST(FocusPause, CanBeSwitchedOffInTheSettingsFile) {
  TestGame game({"focuspause", "0"});
  game.Host.LoseFocus();
  EXPECT_FALSE(Paused);
}
