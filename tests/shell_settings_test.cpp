// The settings file: where it is looked for, its line pairs, the integer rule, the setters'
// ranges and the key bindings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "engine/sound/SVombrel.h"
#include "game/core/Globals.h"
#include "game/shell/SIni.h"
#include "game/shell/SKeys.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/TestSupport.h"

TEST(StrToIntDef0, AcceptsOnlyTheIntegerForms) {
  struct Case { const char* text; int value; };
  const Case cases[] = {{"4000", 4000}, {"  12", 12},  {"-7", -7},         {"+7", 7},
                        {"$1F", 31},    {"$ff", 255}, {"$FFFFFFFF", -1},  {"1 ", 0},
                        {"", 0},        {"abc", 0},   {"12a", 0},         {"$", 0},
                        {"-", 0},       {"0x10", 0},  {"2147483647", 2147483647},
                        {"-2147483648", -2147483647 - 1},                 {"2147483648", 0},
                        {"\t5", 0}};
  for (const Case& c : cases) EXPECT_EQ(StrToIntDef0(c.text), c.value) << '"' << c.text << '"';
}

class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Install(&Host);
    ResetGlobals();
  }
  void TearDown() override { plat::Install(nullptr); }
  void Read(const std::vector<std::string>& lines) {
    SettingsFileName = Dir.Write("rilo.ini", Lines(lines));
    ReadSettings(Music);
  }
  plat::HeadlessPlatform Host;
  TempDir Dir;
  TVombrel Music;
};

TEST_F(Settings, MissingOrEmptyFileChangesNothing) {
  SettingsFileName = Dir.Path() + "/absent.ini";
  ReadSettings(Music);
  Read({});
  EXPECT_EQ(Music.BufferSize(), 3000);
  EXPECT_EQ(Music.Delay(), 1000);
  EXPECT_FALSE(CheatMode);
}

TEST_F(Settings, TheExampleFileSetsAllThree) {
  Read({"buffersize", "4000", "delay", "1500", "cheat", "1", "END"});
  EXPECT_EQ(Music.BufferSize(), 4000);
  EXPECT_EQ(Music.Delay(), 1500);
  EXPECT_TRUE(CheatMode);
}

TEST_F(Settings, KeysAreExactAndValuesAreRangeChecked) {
  struct Case { std::vector<std::string> lines; int32_t buffer, delay; bool cheat; };
  const Case cases[] = {
      {{"Cheat", "1"}, 3000, 1000, false},
      {{"delay", "2995"}, 3000, 1000, false},
      {{"buffersize", "4000", "delay", "2995"}, 4000, 2995, false},
      {{"buffersize", "30000"}, 3000, 1000, false},
      {{"buffersize", "256"}, 256, 1000, false},
      {{"buffersize", "255"}, 3000, 1000, false},
      {{"cheat", "1", "cheat", "1 "}, 3000, 1000, false},  // "1 " is not an integer: 0
      {{"cheat", "1", "END", "cheat", "0"}, 3000, 1000, true},
      {{"cheat"}, 3000, 1000, false},  // a key without its value line
      {{" delay", "10", "colour", "5", "delay", "20"}, 3000, 20, false},
      {{"delay", "-1"}, 3000, 1000, false},
      {{"\xEF\xBB\xBF" "cheat", "1"}, 3000, 1000, true},  // a byte-order mark before the first key
      {{"\xEF\xBB\xBF" "delay", "1500", "\xEF\xBB\xBF" "cheat", "1"}, 3000, 1500, false},  // only there
  };
  for (const Case& c : cases) {
    TVombrel music;
    CheatMode = false;
    SettingsFileName = Dir.Write("rilo.ini", Lines(c.lines));
    ReadSettings(music);
    EXPECT_EQ(music.BufferSize(), c.buffer) << c.lines[0];
    EXPECT_EQ(music.Delay(), c.delay) << c.lines[0];
    EXPECT_EQ(CheatMode, c.cheat) << c.lines[0];
  }
}

TEST_F(Settings, PlayerOptionsReachTheWindow) {
  Read({"scale", "2", "focuspause", "0", "framepacing", "1"});
  EXPECT_EQ(Host.WindowScale, 2);
  EXPECT_FALSE(Host.FocusPause);
  EXPECT_TRUE(Host.FramePacing);
  // Out of range: ignored, so the values read before stay.
  Read({"scale", "7", "focuspause", "1", "framepacing", "2"});
  EXPECT_EQ(Host.WindowScale, 2);
  EXPECT_TRUE(Host.FocusPause);
  EXPECT_TRUE(Host.FramePacing);
  Read({"framepacing", "0"});
  EXPECT_FALSE(Host.FramePacing);
}

TEST_F(Settings, TheWorkingDirectoryComesFirstThenTheSettingsFolder) {
  TempDir config;
  std::filesystem::create_directory(config.Path() + "/rilo");
  const std::string own = Dir.Path() + "/rilo.ini";
  const std::string desktop = config.Write("rilo/rilo.ini", Lines({"delay", "1500"}));
  SettingsFileName = own;
  EXPECT_EQ(SettingsFile(), "");  // neither, and no settings folder on this machine
  Host.ConfigHomeFolder = config.Path();
  EXPECT_EQ(SettingsFile(), desktop);
  ReadSettings(Music);
  EXPECT_EQ(Music.Delay(), 1500);
  Dir.Write("rilo.ini", Lines({"delay", "1200"}));
  EXPECT_EQ(SettingsFile(), own);
  ReadSettings(Music);
  EXPECT_EQ(Music.Delay(), 1200);
  // Anything named like the file is the settings file, and one that cannot be read stops
  // start-up: a folder, a pipe, a link to nothing, a loop of links.
  struct Case {
    const char* What;
    std::function<void()> Make;
    const char* Said;
  } const cases[] = {
      {"a folder", [&] { std::filesystem::create_directory(own); }, "it is a folder"},
      {"a pipe", [&] { ASSERT_EQ(mkfifo(own.c_str(), 0600), 0); }, "not a regular file"},
      {"a link to nothing", [&] { std::filesystem::create_symlink(own + ".gone", own); }, "a symbolic link to nothing"},
      {"a loop of links", [&] { std::filesystem::create_symlink(own, own); }, "a loop of symbolic links"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(own);
    c.Make();
    EXPECT_EQ(SettingsFile(), own) << c.What;
    try {
      ReadSettings(Music);
      ADD_FAILURE() << c.What << " was read";
    } catch (const std::exception& e) {
      EXPECT_THAT(e.what(), testing::AllOf(testing::HasSubstr(c.Said), testing::HasSubstr(own))) << c.What;
    }
  }
  std::filesystem::remove(own);
}

TEST_F(Settings, KeyBindingsTakeEffectAsAWholeOrFallBackToTheDefaults) {
  const TKeyBindings defaults;
  TKeyBindings wasd = defaults;
  wasd.Left = 'A', wasd.Right = 'D', wasd.Up = 'W', wasd.Down = 'S', wasd.Auto = 'T';
  wasd.Shot = 'K', wasd.Jump = 'L', wasd.Pause = plat::vk::Space, wasd.Quit = plat::vk::Escape;
  TKeyBindings pads = defaults;
  pads.PadShot = 3, pads.PadJump = 32;
  TKeyBindings wasdDefaultPads = wasd;
  wasdDefaultPads.PadShot = 1, wasdDefaultPads.PadJump = 2;
  TKeyBindings defaultKeysPads = defaults;
  defaultKeysPads.PadShot = 4;
  struct Case {
    std::vector<std::string> lines;
    TKeyBindings expected;
    std::string message;  // what standard error says, "" for nothing
  };
  const std::vector<std::string> wasdLines = {"keyleft", "65", "keyright", "68", "keyup", "87",
                                              "keydown", "83", "keyshot", "75", "keyjump", "76",
                                              "keypause", "32", "keyauto", "$54", "keyquit", "27"};
  const auto with = [&wasdLines](std::vector<std::string> more) {
    std::vector<std::string> lines = wasdLines;
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  const Case cases[] = {
      {wasdLines, wasd, ""},
      {{"padshot", "3", "padjump", "32"}, pads, ""},
      {with({"padshot", "3", "padjump", "3"}), wasdDefaultPads, "padshot and padjump are both button 3; the default buttons"},
      {with({"padjump", "33"}), wasdDefaultPads, "padjump: 33 is no button 1 ... 32"},
      {{"keyleft", "65"}, defaults, "keyleft and keyauto are both A; the default keys"},
      {{"keyshot", "7", "padshot", "4"}, defaultKeysPads, "keyshot: 7 is no key of the keyboard; the default keys"},
      {{"keyshot", "256"}, defaults, "keyshot: 256 is no key"},
      {{"keyjump", "-1"}, defaults, "keyjump: -1 is no key"},
      {{"keyquit", "123"}, defaults, "keyquit: F12 is the window's key"},
      {{"keyshot", "x"}, defaults, "keyshot: 0 is no key"},  // not a number: 0
      {with({"cheat", "1"}), defaults, "keydown: S is a cheat key"},  // only in cheat mode
      {{"KeyShot", "75", "keyshot", "88", "keyjump", "90"}, [] { TKeyBindings b; b.Shot = 'X', b.Jump = 'Z'; return b; }(), ""},
  };
  for (const Case& c : cases) {
    Bindings = defaults;
    CheatMode = false;
    testing::internal::CaptureStderr();
    Read(c.lines);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Bindings == c.expected) << c.lines[0] << " " << c.lines[1];
    if (c.message.empty()) {
      EXPECT_EQ(said, "") << c.lines[0];
    } else {
      EXPECT_NE(said.find(c.message), std::string::npos) << said;
      EXPECT_NE(said.find(SettingsFileName), std::string::npos) << said;  // names the file
      EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;   // in one line
    }
  }
}
