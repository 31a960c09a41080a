// The settings file: where it is looked for, its line pairs, the integer rule, the setters'
// ranges, the key bindings and the table of settings.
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
#include "game/shell/SSettings.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/TestSupport.h"

// Anything StrToIntDef0 rejects comes back as 0, so a caller cannot tell a bad text from a written
// zero. Leading spaces are skipped but a leading tab is not, and one trailing space spoils the
// number. The two bases overflow differently: hexadecimal after $ fills all 32 bits, so $FFFFFFFF
// is -1, while decimal 2147483648 is one too many and gives 0.
TEST(StrToIntDef0, AcceptsOnlyTheIntegerForms) {
  struct Case { const char* text; int value; };
  // The lowest value is spelled -2147483647 - 1 because 2147483648 does not fit a 32-bit int, even
  // before the minus sign is applied to it.
  const Case cases[] = {{"4000", 4000}, {"  12", 12},  {"-7", -7},         {"+7", 7},
                        {"$1F", 31},    {"$ff", 255}, {"$FFFFFFFF", -1},  {"1 ", 0},
                        {"", 0},        {"abc", 0},   {"12a", 0},         {"$", 0},
                        {"-", 0},       {"0x10", 0},  {"2147483647", 2147483647},
                        {"-2147483648", -2147483647 - 1},                 {"2147483648", 0},
                        {"\t5", 0}};
  for (const Case& c : cases) EXPECT_EQ(StrToIntDef0(c.text), c.value) << '"' << c.text << '"';
}

// Fixture that puts a headless platform under the settings code. TearDown runs before the members
// are destroyed, so Host is still alive when the installed platform is replaced by nullptr.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::Install(&Host);
    ResetGlobals();
  }
  void TearDown() override { plat::Install(nullptr); }
  // Overwrites the same rilo.ini and reads it into the same Music, without resetting anything.
  // Calls in one test therefore build on each other: a value taken by one call stands until a
  // later file replaces it.
  void Read(const std::vector<std::string>& lines) {
    SettingsFileName = Dir.Write("rilo.ini", Lines(lines));
    ReadSettings(Music);
  }
  plat::HeadlessPlatform Host;
  TempDir Dir;
  TVombrel Music;
};

// Both reads run before the checks, first a path with no file behind it and then an empty file.
// 3000 and 1000 are what Music holds when no setting was taken.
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

// Lines are consumed in pairs, so an unknown key still uses up its value line: " delay" and
// "colour" are passed over with their numbers, and the following "delay", "20" is still read as a
// pair. The delay is limited by the buffer size: 2995 is refused with a buffer of 3000 but taken
// once 4000 has been set. A buffer of 256 is accepted and leaves the delay at 1000.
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
  // A fresh TVombrel and a cleared CheatMode keep one case from feeding the next; CheatMode is a
  // global and would otherwise stay on after a case that sets it.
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
  Read({"scale", "2", "focuspause", "0", "framepacing", "1", "fullscreen", "1"});
  EXPECT_EQ(Host.WindowScale, 2);
  EXPECT_FALSE(Host.FocusPause);
  EXPECT_TRUE(Host.FramePacing);
  EXPECT_TRUE(Host.Fullscreen);
  // Out of range: ignored, so the values read before stay.
  Read({"scale", "7", "focuspause", "1", "framepacing", "2", "fullscreen", "2"});
  EXPECT_EQ(Host.WindowScale, 2);
  // A refused value does not spoil the rest of its file: focuspause 1 is taken from among three
  // lines that are out of range.
  EXPECT_TRUE(Host.FocusPause);
  EXPECT_TRUE(Host.FramePacing);
  EXPECT_TRUE(Host.Fullscreen);
  Read({"framepacing", "0", "fullscreen", "0", "scale", "0"});  // scale 0: the largest that fits
  EXPECT_FALSE(Host.FramePacing);
  EXPECT_FALSE(Host.Fullscreen);
  EXPECT_EQ(Host.WindowScale, 0);
  // What was taken is in force; what the file left out keeps its value.
  Read({"volume", "40", "delay", "99999", "fullscreen", "1"});
  // Starting from the defaults of TSettings, only volume and fullscreen are changed, so the
  // comparison also proves that the refused delay of 99999 left no trace in SettingsInForce.
  TSettings expected;
  expected.Volume = 40, expected.Fullscreen = 1;
  EXPECT_TRUE(SettingsInForce == expected);
}

// SettingsFileName stays at the working directory's path throughout; SettingsFile decides on each
// call which file that leads to. The file in the settings folder serves only while nothing exists
// at the first path.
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
  // Both files exist from here on, so the change from 1500 to 1200 shows that the nearer one wins
  // and that the lookup is made afresh.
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
    // Clears the ini file written above, then what the previous case made. std::filesystem::remove
    // deletes a symbolic link itself and does not follow it, so this also works for the dangling
    // and the looping link.
    std::filesystem::remove(own);
    c.Make();
    // The readable file in the settings folder is still there, yet a broken entry at the first
    // path must not be skipped in its favour.
    EXPECT_EQ(SettingsFile(), own) << c.What;
    try {
      // Opening a pipe for reading normally waits for a writer, and there is none here, so a plain
      // blocking open would hang the test instead of failing it.
      ReadSettings(Music);
      ADD_FAILURE() << c.What << " was read";
    } catch (const std::exception& e) {
      EXPECT_THAT(e.what(), testing::AllOf(testing::HasSubstr(c.Said), testing::HasSubstr(own))) << c.What;
    }
  }
  std::filesystem::remove(own);
}

// Lines are judged together once the file is read, not one by one. A named key takes its code away
// from an action that only had it by default, and that action is left with 0, no key. A problem
// among the key lines puts all keys back to their defaults but leaves the buttons as read, and a
// problem among the button lines does the reverse.
TEST_F(Settings, NamedKeysWinOverDefaultsAndOnlyTheirOwnProblemsFallBack) {
  const TKeyBindings defaults;
  // Builds the expected bindings from the defaults plus the listed changes. The pointers to
  // members let a case name just the fields that differ.
  const auto keys = [](std::initializer_list<std::pair<int TKeyBindings::*, int>> changes) {
    TKeyBindings b;
    for (const auto& [field, code] : changes) b.*field = code;
    return b;
  };
  using B = TKeyBindings;
  // Auto's default key is A, which Left has claimed, hence the 0.
  const TKeyBindings wasd = keys({{&B::Left, 'A'}, {&B::Right, 'D'}, {&B::Up, 'W'}, {&B::Down, 'S'}, {&B::Auto, 0}});
  const TKeyBindings full = keys({{&B::Left, 'A'}, {&B::Right, 'D'}, {&B::Up, 'W'}, {&B::Down, 'S'}, {&B::Shot, 'K'},
                                  {&B::Jump, 'L'}, {&B::Pause, plat::vk::Space}, {&B::Auto, 'T'},
                                  {&B::Quit, plat::vk::Escape}});
  // Same values as full, under a name that says what the case expects: the named keys survive
  // while the buttons fall back.
  TKeyBindings fullDefaultPads = full;
  TKeyBindings pads = defaults;
  pads.PadShot = 3, pads.PadJump = 32;
  TKeyBindings defaultKeysPads = defaults;
  defaultKeysPads.PadShot = 4;
  struct Case {
    std::vector<std::string> lines;
    TKeyBindings expected;
    std::string message;  // what standard error says after the file's name, "" for nothing
  };
  // The same bindings as full, written as codes: 65 is A, 32 is Space, and $54 is 84, which is T.
  const std::vector<std::string> codes = {"keyleft", "65", "keyright", "68", "keyup", "87",
                                          "keydown", "83", "keyshot", "75", "keyjump", "76",
                                          "keypause", "32", "keyauto", "$54", "keyquit", "27"};
  const auto with = [&codes](std::vector<std::string> more) {
    std::vector<std::string> lines = codes;
    lines.insert(lines.end(), more.begin(), more.end());
    return lines;
  };
  // Several cases fix the moment of checking. Shot on X with jump on Z passes as a swap although X
  // is jump's default, and S for down is refused because of a cheat line that comes after it.
  // Messages use key names even for codes, so 123 is reported as F12. Key lines with the wrong
  // capitals, such as KeyShot, are ignored, whereas key names may be in either case.
  const Case cases[] = {
      // WASD alone: auto-fire's A is taken, so auto-fire has no key; nothing else moves.
      {{"keyleft", "A", "keyright", "D", "keyup", "W", "keydown", "S"}, wasd, ""},
      {{"keyleft", "65", "keyright", "68", "keyup", "87", "keydown", "83"}, wasd, ""},  // the same by code
      {codes, full, ""},                                                                  // an old file
      {{"keyleft", "a", "keyright", "68", "keyup", "W", "keydown", " s", "keyshot", "$4B", "keyjump", "l",
        "keypause", "SPACE", "keyauto", "T", "keyquit", "escape"},
       full, ""},  // names in any case, codes decimal and hexadecimal, mixed
      {{"keyshot", "X"}, keys({{&B::Shot, 'X'}, {&B::Jump, 0}}), ""},  // takes jump's key
      {{"keyshot", "X", "keyjump", "Z"}, keys({{&B::Shot, 'X'}, {&B::Jump, 'Z'}}), ""},  // a swap
      {{"keypause", "Keypad4", "keyquit", "-", "keyshot", "F5"},
       keys({{&B::Pause, 100}, {&B::Quit, 189}, {&B::Shot, 116}}), ""},
      {{"KeyShot", "K", "keyshot", "K", "keyshot", "L"}, keys({{&B::Shot, 'L'}}), ""},  // the last line
      // Two named actions on one key, a key of the window, a cheat key in cheat mode, no key.
      {{"keyshot", "K", "keyjump", "k"}, defaults, "keyshot and keyjump are both K; the default keys are used"},
      {{"keyleft", "A", "keyauto", "A"}, defaults, "keyleft and keyauto are both A; the default keys are used"},
      {{"keyquit", "F11"}, defaults, "keyquit: F11 is the window's key (fullscreen, screenshot); the default keys"},
      {{"keyquit", "123"}, defaults, "keyquit: F12 is the window's key"},
      {{"keyshot", "F1"}, defaults, "keyshot: F1 opens the options; the default keys"},
      {{"keydown", "s", "cheat", "1"}, defaults, "keydown: S is a cheat key; the default keys"},
      {{"keydown", "s", "cheat", "0"}, keys({{&B::Down, 'S'}}), ""},
      {{"keyshot", "Kx", "padshot", "4"}, defaultKeysPads, "keyshot: \"Kx\" is no key name or code; the default keys are used"},
      {{"keyshot", "7"}, defaults, "keyshot: \"7\" is no key name or code"},
      {{"keyshot", "256"}, defaults, "keyshot: \"256\" is no key name or code"},
      {{"keyjump", "-1"}, defaults, "keyjump: \"-1\" is no key name or code"},
      {{"keyjump", "0"}, defaults, "keyjump: \"0\" is no key name or code"},  // a named key is a key
      {{"keyjump", "K "}, defaults, "keyjump: \"K \" is no key name or code"},
      {{"keyjump", "\x1b[2J"}, defaults, "keyjump: \"\\x1b[2J\" is no key name or code"},  // escaped
      // The buttons.
      {{"padshot", "3", "padjump", "32"}, pads, ""},
      {with({"padshot", "3", "padjump", "3"}), fullDefaultPads, "padshot and padjump are both button 3; the default buttons"},
      {with({"padjump", "33"}), fullDefaultPads, "padjump: \"33\" is no button 1 ... 32; the default buttons"},
      {{"padshot", "x", "padjump", "3"}, defaults, "padshot: \"x\" is no button 1 ... 32; the default buttons"},
      {{"padshot", "2", "padjump", "1"}, [] { TKeyBindings b; b.PadShot = 2, b.PadJump = 1; return b; }(), ""},
  };
  for (const Case& c : cases) {
    // ReadSettings changes these globals. CheatMode left on by one case would make S a forbidden
    // key in another.
    Bindings = defaults;
    CheatMode = false;
    // The capture must surround ReadSettings alone; GetCapturedStderr ends it and hands over the
    // text.
    testing::internal::CaptureStderr();
    SettingsFileName = Dir.Write("rilo.ini", Lines(c.lines));
    const std::vector<std::string> problems = ReadSettings(Music);
    const std::string said = testing::internal::GetCapturedStderr();
    // The text form comes first so that a failure prints readable key lines; the comparison of the
    // structs then covers the fields themselves.
    EXPECT_EQ(KeyLine(Bindings), KeyLine(c.expected)) << c.lines[0] << " " << c.lines[1];
    EXPECT_TRUE(Bindings == c.expected) << c.lines[0] << " " << c.lines[1];
    // The cast narrows the comparison to the bindings, since other settings, such as cheat, may
    // rightly differ from case to case.
    EXPECT_TRUE(static_cast<const TKeyBindings&>(SettingsInForce) == c.expected) << c.lines[0];
    if (c.message.empty()) {
      EXPECT_EQ(said, "") << c.lines[0];
      EXPECT_TRUE(problems.empty());
    } else {
      // Stops the test before problems[0] is touched when the list is empty. Just one problem is
      // expected, even where a file has other lines in order.
      ASSERT_EQ(problems.size(), 1u) << said;
      // c.message is only the beginning of the text, so a case may stop early, as the one for F12
      // does.
      EXPECT_THAT(problems[0], testing::StartsWith(SettingsFileName + ": " + c.message));  // names the file
      EXPECT_EQ(said, "rilo: " + problems[0] + "\n");                                     // in one line
    }
  }
}

// Every key name reads back as its code, in any case, and each setting's value is written in a
// form it reads back from.
TEST(SettingsTable, NamesAndValuesReadBackAsWritten) {
  // Runs past 255 on purpose, so that a name handed out for a larger code would have to read back
  // too. Codes without a name are skipped.
  for (int code = 0; code <= 300; ++code) {
    const std::string name = plat::vk::KeyName(code);
    if (name.empty()) continue;
    std::string lower = name;
    // std::tolower is undefined for negative values, which a plain char may hold, hence the cast
    // to unsigned char first.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(plat::vk::KeyCode(name), code) << name;
    EXPECT_EQ(plat::vk::KeyCode(lower), code) << lower;
  }
  EXPECT_EQ(plat::vk::KeyCode(""), -1);
  EXPECT_EQ(plat::vk::KeyCode("Num1"), -1);
  // The loop variable has to be a reference: FindSetting is checked by address, so a copy would
  // never match. The address also exposes a duplicated key, because the search could return only
  // one of the two entries.
  for (const TSetting& s : SettingsTable) {
    ASSERT_EQ(FindSetting(s.Key), &s);
    const int value = DefaultOf(s);
    EXPECT_EQ(ParseValue(s, FormatValue(s, value)), value) << s.Key;
    EXPECT_EQ(Accepts(s, value, TSettings{}), value) << s.Key;
  }
  // A key with a name is written by that name, not as the code 90.
  EXPECT_EQ(FormatValue(*FindSetting("keyshot"), 'Z'), "Z");
  EXPECT_EQ(FindSetting("Scale"), nullptr);
  // Out of range: not taken; the delay against the buffer size in the values given.
  TSettings big;
  // The third argument of Accepts supplies the buffer size to judge by, so the same 2995 is
  // refused against the default settings and taken against 4000.
  big.BufferSize = 4000;
  EXPECT_EQ(Accepts(*FindSetting("delay"), 2995, TSettings{}), std::nullopt);
  EXPECT_EQ(Accepts(*FindSetting("delay"), 2995, big), 2995);
  EXPECT_EQ(Accepts(*FindSetting("scale"), 7, big), std::nullopt);
  // Switches may turn a value into another instead of refusing it: 5 counts as on for focuspause
  // but as off for cheat.
  EXPECT_EQ(Accepts(*FindSetting("focuspause"), 5, big), 1);
  EXPECT_EQ(Accepts(*FindSetting("cheat"), 5, big), 0);
}
