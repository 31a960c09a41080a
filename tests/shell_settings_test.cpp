// The settings file: its line pairs, the integer rule and the setters' ranges.
#include <gtest/gtest.h>

#include "platform/headless/HeadlessPlatform.h"
#include "shell/Globals.h"
#include "shell/SIni.h"
#include "sound/SVombrel.h"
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
  Read({"scale", "2", "focuspause", "0"});
  EXPECT_EQ(Host.WindowScale, 2);
  EXPECT_FALSE(Host.FocusPause);
  Read({"scale", "7", "focuspause", "1"});
  EXPECT_EQ(Host.WindowScale, 2);
  EXPECT_TRUE(Host.FocusPause);
}
