// Record and replay, the gamepad mapping and the focus pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "platform/common/Gamepad.h"
#include "shell/Globals.h"
#include "shell/SKeys.h"
#include "shell/SReplay.h"
#include "shell/SRilo.h"
#include "support/TestSupport.h"

namespace {

// The dump without its "step" field, which counts the runner's own steps.
std::string StateOf(const SimRunner& runner) {
  const std::string dump = runner.DumpJson();
  return dump.substr(dump.find("\"frames\""));
}

}  // namespace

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
  std::vector<TScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ReadScript(file, events, error)) << error;
  bool idle = false, catchUp = false;
  for (const TScriptEvent& e : events) {
    idle |= e.What == TScriptEvent::Idle;
    catchUp |= e.What == TScriptEvent::Wait && e.Count > 34;
  }
  EXPECT_TRUE(idle);
  EXPECT_TRUE(catchUp);

  SimRunner runner;  // no settings file: the recording brings the cheat switch
  SimOptions options;
  options.DataDir = RILO_GAME_DIR;
  options.IniFile = dir.Path() + "/none.ini";
  runner.SetEvents(events);
  ASSERT_TRUE(runner.Start(options));
  Quake = 400;
  while (FormRilo->StepCount < recordedSteps) runner.StepOnce();
  EXPECT_EQ(FormRilo->StepCount, recordedSteps);
  EXPECT_TRUE(CheatMode);
  const std::string replayed = StateOf(runner);
  const size_t differ = std::mismatch(replayed.begin(), replayed.end(), recorded.begin(), recorded.end()).first - replayed.begin();
  EXPECT_EQ(replayed, recorded) << "first difference at: " << replayed.substr(differ > 40 ? differ - 40 : 0, 80);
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
  std::vector<TScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ReadScript(file, events, error)) << error;
  SimRunner runner;  // no settings file: the recording brings the bindings
  SimOptions options;
  options.DataDir = RILO_GAME_DIR;
  options.IniFile = dir.Path() + "/none.ini";
  runner.SetEvents(events);
  ASSERT_TRUE(runner.Start(options));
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
  std::vector<TScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ReadScript(file, events, error)) << error;
  const auto wait = std::find_if(events.begin(), events.end(),
                                 [](const TScriptEvent& e) { return e.What == TScriptEvent::Wait; });
  ASSERT_NE(wait, events.end());
  EXPECT_EQ(wait->Count, MaxWaitMs);
}

TEST(Replay, ScriptLinesRoundTrip) {
  const std::vector<std::string> lines = {"1 start 4294967295", "1 cheat 1",
                                          "1 keys 65 68 87 83 75 76 32 84 27 4 1", "3 down 90",
                                          "3 up 37", "4 click 5 6", "5 joy 1 65535 3", "5 joy none",
                                          "6 idle 12", "7 wait 90"};
  std::vector<TScriptEvent> events;
  std::string error;
  ASSERT_TRUE(ParseScript(lines, events, error)) << error;
  for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(FormatEvent(events[i]), lines[i]);
  for (const std::string& bad : std::vector<std::string>{
           "1 wait -1", "1 start 4294967296", "1 cheat 2", "1 idle -1", "1 idle", "1 keys 37 39",
           "1 keys 65 68 87 83 75 76 32 65 27 4 1", "1 keys 65 68 87 83 75 76 32 84 27 4 4",
           "1 keys 65 68 87 83 75 76 32 84 7 4 1"})
    EXPECT_FALSE(ParseScript({bad}, events, error)) << bad;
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
