// The options screen driven by input scripts through the runner, the settings file it saves and
// how a hand-written file keeps its lines.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/sim/Runner.h"
#include "engine/sound/SEnv.h"
#include "engine/sound/SVombrel.h"
#include "game/core/Globals.h"
#include "game/player/SJiki.h"
#include "game/shell/SIni.h"
#include "game/shell/SKeys.h"
#include "game/shell/SOptions.h"
#include "game/shell/SReplay.h"
#include "game/shell/SRilo.h"
#include "support/TestSupport.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A script that presses and releases each key in turn, two steps apart, from step 20 on.
std::string Presses(const std::vector<std::string>& keys) {
  std::string script;
  int64_t step = 20;
  for (const std::string& key : keys) {
    script += std::to_string(step) + " down " + key + "\n" + std::to_string(step + 1) + " up " + key + "\n";
    step += 2;
  }
  return script;
}

const std::string F1 = "112", Esc = "27", F11 = "122";

// Starts the runner on the settings file `ini` (which may be missing) with the script and runs
// it past its last line.
struct ScreenRun {
  explicit ScreenRun(const std::string& ini, const std::string& script, int64_t steps = 120) {
    SimOptions options;
    options.DataDir = RILO_GAME_DIR;
    options.IniFile = ini;
    TScript parsed;
    std::string error;
    EXPECT_TRUE(parsed.Parse(script, error)) << error;
    Runner.SetScript(std::move(parsed));
    Started = Runner.Start(options);
    while (Started && Runner.Step < steps && Runner.StepOnce()) {}
  }
  SimRunner Runner;
  bool Started = false;
};

}  // namespace

TEST(SettingsText, KeepsEveryOtherLineAndRewritesOnlyWhatChanged) {
  const auto set = [](const char* key, int value, bool unlessDefault = false) {
    return TSettingValue{FindSetting(key), value, unlessDefault};
  };
  struct Case {
    const char* name;
    std::string before;
    std::vector<TSettingValue> values;
    std::string after;
  };
  const Case cases[] = {
      {"fresh: a key by its name", "", {set("keyshot", 'K')}, "keyshot\nK\n"},
      {"the same value stays as written", "keyshot\n$5A\nkeyjump\nx\ncheat\n7\n",
       {set("keyshot", 'Z'), set("keyjump", 'X'), set("cheat", 0)}, "keyshot\n$5A\nkeyjump\nx\ncheat\n7\n"},
      {"unknown keys and their order kept", "#mine\nhello\nkeyshot\n90\ncolour\n5\n",
       {set("keyshot", 'K'), set("volume", 40)}, "#mine\nhello\nkeyshot\nK\ncolour\n5\nvolume\n40\n"},
      {"the last of a key twice is the one read", "delay\n10\ndelay\n20\n", {set("delay", 30)},
       "delay\n10\ndelay\n30\n"},
      {"new keys before END, lines after it kept", "cheat\n1\nEND\nkeyshot\n1\n", {set("keyshot", 'K')},
       "cheat\n1\nkeyshot\nK\nEND\nkeyshot\n1\n"},
      {"a key without its value stays last", "cheat\n1\ndelay", {set("volume", 5)}, "cheat\n1\nvolume\n5\ndelay\n"},
      {"line ends and the byte-order mark kept", "\xEF\xBB\xBF" "volume\r\n50\r\n", {set("volume", 60), set("mute", 1)},
       "\xEF\xBB\xBF" "volume\r\n60\r\nmute\r\n1\r\n"},
      {"no last line end, nothing appended", "volume\n50", {set("volume", 60)}, "volume\n60"},
      {"nothing to change keeps the bytes", "volume\r\n50\n\nEND", {set("volume", 50)}, "volume\r\n50\n\nEND"},
      {"a default is appended only when it is no default", "keyjump\nA\n",
       {set("keyshot", 'Z', true), set("keyjump", 'X', true), set("keyauto", 'B', true)}, "keyjump\nX\nkeyauto\nB\n"},
      {"an action without a key loses its lines", "keyauto\nQ\nkeyleft\nA\nkeyauto\nB\n",
       {set("keyauto", 0, true), set("keyquit", 0, true)}, "keyleft\nA\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(UpdatedSettingsText(c.before, c.values), c.after) << c.name;
}

// F1, down to a row of the controls page, Return, a key, Escape: the file written and the
// bindings a second start reads from it.
TEST(OptionsScreen, SavesWhatThePlayerChoseAndTheNextStartReadsIt) {
  const std::vector<std::string> toShot = {F1, "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "RETURN"};
  const auto with = [](std::vector<std::string> keys, const std::vector<std::string>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return keys;
  };
  TKeyBindings shotK, swapped, untouched, wasd;
  shotK.Shot = 'K';
  wasd.Left = 'A', wasd.Right = 'D', wasd.Up = 'W', wasd.Down = 'S', wasd.Auto = 0, wasd.Shot = 'K';
  swapped.Shot = 'X';
  swapped.Jump = 'Z';
  struct Case {
    const char* name;
    const char* file;  // nullptr: no settings file
    std::vector<std::string> keys;
    std::string written;  // "" with no file: none written
    TKeyBindings read;
  };
  const Case cases[] = {
      {"a fresh file", nullptr, with(toShot, {"K", Esc}), "keyshot\nK\n", shotK},
      {"a hand-written file", "# my settings\nremark\nkeyshot\n90\ncolour\n5\nEND\nnotes\n", with(toShot, {"K", Esc}),
       "# my settings\nremark\nkeyshot\nK\ncolour\n5\nEND\nnotes\n", shotK},
      {"a swap", nullptr, with(toShot, {"X", Esc}), "keyshot\nX\nkeyjump\nZ\n", swapped},
      {"a forbidden key", nullptr, with(toShot, {F11, Esc}), "", untouched},
      {"a cheat key in cheat mode", "cheat\n1\n", with(toShot, {"U", Esc}), "cheat\n1\n", untouched},
      {"defaults", "keyshot\n75\nvolume\n50\n", {F1, "LEFT", "DOWN", "RETURN", Esc}, "keyshot\nZ\nvolume\n100\n",
       untouched},
      {"nothing changed", "keyshot\n75\n", with(toShot, {"K", Esc}), "keyshot\n75\n", shotK},
      // A named twice: the game took the default keys, and the file now holds what was shown.
      {"bindings the game could not take", "keyleft\nA\nkeyauto\nA\n", with(toShot, {"K", Esc}),
       "keyleft\nLeft\nkeyauto\nA\nkeyshot\nK\n", shotK},
      // Auto-fire lost its A to left: it stays without a key, and no line says so.
      {"an action without a key", "keyleft\nA\nkeyright\nD\nkeyup\nW\nkeydown\nS\n", with(toShot, {"K", Esc}),
       "keyleft\nA\nkeyright\nD\nkeyup\nW\nkeydown\nS\nkeyshot\nK\n", wasd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string ini = dir.Path() + "/rilo.ini";
    if (c.file) dir.Write("rilo.ini", c.file);
    {
      ScreenRun run(ini, Presses(c.keys));
      ASSERT_TRUE(run.Started);
      EXPECT_FALSE(FormRilo->Options->IsOpen());
    }
    if (c.written.empty() && !c.file) {
      EXPECT_FALSE(std::filesystem::exists(ini));
      continue;
    }
    EXPECT_EQ(Slurp(ini), c.written);
    ScreenRun again(ini, "");
    ASSERT_TRUE(again.Started);
    EXPECT_EQ(Bindings, c.read);
  }
}

TEST(OptionsScreen, RefusesKeysWithTheReasonSwapsButtonsAndTakesClicks) {
  TempDir dir;
  const std::string toShot = Presses({F1, "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "RETURN", F11});
  ScreenRun run(dir.Path() + "/rilo.ini", toShot, 40);
  ASSERT_TRUE(run.Started);
  TOptionsScreen& screen = *FormRilo->Options;
  EXPECT_TRUE(screen.IsOpen());
  EXPECT_FALSE(screen.Waiting());
  EXPECT_EQ(screen.Message(), "f11 is the fullscreen key");
  EXPECT_EQ(Bindings.Shot, 'Z');
  // The pad's shot row waits for a button: pressing jump's button swaps the two.
  for (int i = 0; i < 5; ++i) screen.KeyDown(plat::vk::Down);
  ASSERT_EQ(screen.Lines()[static_cast<size_t>(screen.Cursor())], "pad shot: button 1");
  screen.KeyDown(plat::vk::Return);
  ASSERT_TRUE(screen.Waiting());
  screen.Pad(false, false, false, false, 0);
  screen.Pad(false, false, false, false, 0b10);
  EXPECT_EQ(Bindings.PadShot, 2);
  EXPECT_EQ(Bindings.PadJump, 1);
  EXPECT_EQ(screen.Message(), "pad jump gets button 1");
  // A click on a row chooses it: jump's row (the fifth below the page line) waits for its key.
  screen.Click(100, 88 + 20 * 5);
  EXPECT_EQ(screen.Cursor(), 6);
  EXPECT_TRUE(screen.Waiting());
  screen.KeyDown(plat::vk::Escape);  // cancels the wait, and only that
  EXPECT_FALSE(screen.Waiting());
  EXPECT_TRUE(screen.IsOpen());
}

// The latency's choice opens the sound ring again at its new length at once.
TEST(OptionsScreen, LatencyTakesEffectAtOnceAndIsSaved) {
  TempDir dir;
  const std::string ini = dir.Path() + "/rilo.ini";
  ScreenRun run(ini, Presses({F1, "RIGHT", "DOWN", "DOWN", "DOWN", "RIGHT"}), 60);
  ASSERT_TRUE(run.Started);
  TVombrel& music = *FormRilo->VB1;
  EXPECT_EQ(music.BufferSize(), 6000);
  EXPECT_EQ(music.Delay(), 2000);
  if (music.Synth->IsOpen) {
    EXPECT_EQ(music.Synth->BufferLength, 6000);
  }
  EXPECT_EQ(FormRilo->Options->Lines()[3], "latency: safe");
  FormRilo->Options->KeyDown(plat::vk::Escape);
  EXPECT_EQ(Slurp(ini), "buffersize\n6000\ndelay\n2000\n");
}

// A file that cannot be written stays as it was; the screen says so and the choice stays in
// force for the session, and the next close closes.
TEST(OptionsScreen, AFileThatCannotBeWrittenIsKeptAndTheScreenSaysSo) {
  TempDir dir;
  const std::string before = "keyshot\n90\n";
  const std::string ini = dir.Write("rilo.ini", before);
  ScreenRun run(ini, Presses({F1, "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "RETURN", "K"}), 60);
  ASSERT_TRUE(run.Started);
  // A file-size limit below what the new file needs: its write fails as on a full disk.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto previous = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 4;
  setrlimit(RLIMIT_FSIZE, &small);
  FormRilo->Options->KeyDown(plat::vk::Escape);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  TOptionsScreen& screen = *FormRilo->Options;
  EXPECT_TRUE(screen.IsOpen());
  EXPECT_EQ(screen.Message(), "cannot save - kept for now");
  EXPECT_EQ(Slurp(ini), before);
  EXPECT_EQ(Bindings.Shot, 'K');
  screen.KeyDown(plat::vk::Escape);
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_EQ(Slurp(ini), before);
  EXPECT_EQ(Bindings.Shot, 'K');
  // Nothing of the failed write is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

// A recording watched in the window drives the screen as the player did: its choices hold for
// the session, but the player's settings file is not the recording's to change. Once the game
// is handed over, the player's own changes are saved again.
TEST(OptionsScreen, AWatchedRecordingChangesTheSettingsForTheSessionOnly) {
  TempDir dir;
  const std::string before = "keyshot\n90\n";
  const std::string ini = dir.Write("rilo.ini", before);
  ScreenRun run(ini, "", 10);
  ASSERT_TRUE(run.Started);
  TScript script;
  std::string error;
  ASSERT_TRUE(script.Parse(Presses({F1, "RIGHT", "DOWN", "DOWN", "DOWN", "RIGHT", Esc}), error)) << error;
  plat::Platform& host = plat::Host();
  TReplayer replayer(*FormRilo, std::move(script));
  EXPECT_TRUE(SettingsKeptForSession);
  for (int i = 0; i < 5000 && SettingsKeptForSession; ++i) {
    replayer.OnIdle();
    host.AdvanceClock(1);
  }
  ASSERT_FALSE(SettingsKeptForSession) << "the replay never handed over";
  EXPECT_FALSE(FormRilo->Options->IsOpen());
  EXPECT_EQ(FormRilo->VB1->BufferSize(), 6000);  // the recording's choice, in force
  EXPECT_EQ(Slurp(ini), before);
  // The player's own change after the hand-over is saved (with the latency still in force).
  replayer.OnKeyDown(plat::vk::F1);
  ASSERT_TRUE(FormRilo->Options->IsOpen());
  FormRilo->Options->KeyDown(plat::vk::Escape);
  EXPECT_EQ(Slurp(ini), before);  // nothing the player changed: nothing written
  replayer.OnKeyDown(plat::vk::F1);
  for (const int key : {plat::vk::Right, plat::vk::Down, plat::vk::Down, plat::vk::Down, plat::vk::Left})
    FormRilo->Options->KeyDown(key);
  FormRilo->Options->KeyDown(plat::vk::Escape);
  EXPECT_EQ(Slurp(ini), "keyshot\n90\nbuffersize\n3000\ndelay\n1000\n");
}

// Escape opens the screen only while no action has it; the game waits while it is open and the
// key line follows the bindings.
TEST(OptionsScreen, EscapeOpensItUnlessBoundAndTheGameWaits) {
  TempDir dir;
  {
    ScreenRun run(dir.Write("esc.ini", "keyquit\n27\n"), Presses({Esc}), 30);
    ASSERT_TRUE(run.Started);
    EXPECT_FALSE(FormRilo->Options->IsOpen());
  }
  ScreenRun run(dir.Path() + "/none.ini", Presses({Esc, "DOWN", "DOWN", "DOWN", "DOWN", "DOWN", "RETURN", "K"}), 60);
  ASSERT_TRUE(run.Started);
  EXPECT_TRUE(FormRilo->Options->IsOpen());
  EXPECT_EQ(run.Runner.Host.PanelCaption.substr(0, 7), "K:Shot ");
  const int32_t x = Jiki->X;
  const int64_t frames = FrameCount;
  FormRilo->FormKeyDown(plat::vk::Right);  // the screen's, not the hero's
  for (int i = 0; i < 20; ++i) run.Runner.StepOnce();
  EXPECT_EQ(Jiki->X, x);
  EXPECT_GT(FrameCount, frames);
}

// The gamepad drives the screen: the jump button closes it, and the game takes that button only
// once it was let go of (no jump as the screen closes).
TEST(OptionsScreen, TheGamepadClosesItWithoutTheGameTakingTheButton) {
  TempDir dir;
  const std::string script = Presses({F1}) + "24 joy 32768 32768 0\n26 joy 32768 32768 2\n";
  ScreenRun run(dir.Path() + "/rilo.ini", script, 24);
  ASSERT_TRUE(run.Started);
  EXPECT_TRUE(FormRilo->Options->IsOpen());
  for (int i = 0; i < 10; ++i) run.Runner.StepOnce();
  EXPECT_FALSE(FormRilo->Options->IsOpen());
  EXPECT_FALSE(JoyJump);
  run.Runner.Host.SetJoystick(plat::JoyInfo{32768, 32768, 0, 0});
  run.Runner.StepOnce();
  run.Runner.Host.SetJoystick(plat::JoyInfo{32768, 32768, 0, 2});
  run.Runner.StepOnce();
  EXPECT_TRUE(JoyJump);
}
