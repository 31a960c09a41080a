// Keys and their bindings, the per-step merge and the joystick calibration.
#include <gtest/gtest.h>

#include "game/core/Globals.h"
#include "game/player/SJiki.h"
#include "game/shell/SKeys.h"
#include "game/shell/SRilo.h"
#include "support/TestSupport.h"

// Input passes through three sets of flags: key events set the Kb flags, ReadJoy sets the Joy
// flags from the host's joystick, and InkeyDol merges both into the Key flags. The tests call
// these stages one at a time, or run whole steps where their order matters. Bindings read from the
// settings decide which key codes and pad buttons set which flag, and KeyLine turns them into the
// panel's text. Pause and auto-fire work differently from the held keys: they flip on key down and
// ignore the release.
TEST(Keys, DownAndUpFollowTheTable) {
  TestGame game;
  struct Case { int key; bool* flag; };
  const Case cases[] = {{plat::vk::Left, &KbLeft}, {plat::vk::Right, &KbRight},
                        {plat::vk::Up, &KbUp},     {plat::vk::Down, &KbDown},
                        {'X', &KbJump},            {'Z', &KbShot},
                        {'Q', &QuitKey}};
  for (const Case& c : cases) {
    FormRilo->FormKeyDown(c.key);
    EXPECT_TRUE(*c.flag) << c.key;
    FormRilo->FormKeyUp(c.key);
    EXPECT_FALSE(*c.flag) << c.key;
  }
}

TEST(Keys, ReturnAndAToggleWithEveryRepeat) {
  TestGame game;
  // The key goes down three times with no release between, as when it is held and repeats. Each
  // one flips the state: on, off, on.
  for (int i = 1; i <= 3; ++i) {
    FormRilo->FormKeyDown(plat::vk::Return);
    FormRilo->FormKeyDown('A');
    EXPECT_EQ(Paused, i % 2 == 1);
    EXPECT_EQ(AutoFire, i % 2 == 1);
  }
  FormRilo->FormKeyUp(plat::vk::Return);  // key up changes nothing
  EXPECT_TRUE(Paused);
}

TEST(Keys, CheatKeysNeedCheatModeButReleasingPAlwaysClearsDrain) {
  TestGame game;
  const int32_t score = Score;
  for (int key : {'1', '3', 'U', 'P', 'R', 'F', 'S'}) FormRilo->FormKeyDown(key);
  EXPECT_EQ(StartStage, 1);
  EXPECT_FALSE(EndingMode);
  EXPECT_FALSE(DrainKey);
  EXPECT_EQ(Score, score);
  // Set by hand, because P going down does not set it without cheat mode. The release is not tied
  // to that mode, so the drain cannot stay on.
  DrainKey = true;
  FormRilo->FormKeyUp('P');
  EXPECT_FALSE(DrainKey);
}

TEST(Keys, CheatKeysInCheatMode) {
  TestGame game({"cheat", "1"});
  FormRilo->FormKeyDown('3');
  EXPECT_EQ(StartStage, 3);
  FormRilo->FormKeyDown('U');
  EXPECT_TRUE(EndingMode);
  FormRilo->FormKeyDown('P');
  EXPECT_TRUE(DrainKey);
  // A low value first, so that the refill to 2000, a full gauge, shows.
  Jiki->Power = 5;
  FormRilo->FormKeyDown('R');
  EXPECT_EQ(Jiki->Power, 2000);
  const int32_t score = Score;
  FormRilo->FormKeyDown('F');
  EXPECT_EQ(Score, score + 50000);
  const bool follow = ScrollFollow;
  FormRilo->FormKeyDown('S');
  EXPECT_EQ(ScrollFollow, !follow);
}

TEST(InkeyDol, CopiesKeysAndRemembersTheJumpOfTheLastStep) {
  TestGame game;
  KbJump = true;
  KbLeft = true;
  FormRilo->InkeyDol();
  EXPECT_TRUE(KeyJump);
  EXPECT_FALSE(KeyJumpPrev);
  EXPECT_TRUE(KeyLeft);
  // KeyJump is saved to KeyJumpPrev before the new key state is copied over it. A held jump
  // therefore has both set from the second call on, and a fresh press has only KeyJump. On release
  // KeyJumpPrev stays set for one more call.
  FormRilo->InkeyDol();
  EXPECT_TRUE(KeyJumpPrev);
  KbJump = false;
  FormRilo->InkeyDol();
  EXPECT_FALSE(KeyJump);
  EXPECT_TRUE(KeyJumpPrev);
}

TEST(InkeyDol, MergesTheJoystickOnlyWhenUsed) {
  TestGame game;
  JoyRight = JoyShot = true;
  // The joystick flags are set but UseJoystick is still off, so the merge must pass them over.
  FormRilo->InkeyDol();
  EXPECT_FALSE(KeyRight);
  EXPECT_FALSE(KeyShot);
  UseJoystick = true;
  FormRilo->InkeyDol();
  EXPECT_TRUE(KeyRight);
  EXPECT_TRUE(KeyShot);
  EXPECT_FALSE(KeyLeft);
}

TEST(ReadJoy, WithoutAJoystickEveryFlagKeepsItsValue) {
  TestGame game;
  game.Host.SetJoystick(std::nullopt);
  JoyLeft = true;
  FormRilo->ReadJoy();
  EXPECT_TRUE(JoyLeft);
  // The range starts inside out, the minimum at the top and the maximum at the bottom, so that the
  // first reading replaces both. These values show that no reading was taken in.
  EXPECT_EQ(JoyMinX, 2147483647);
  EXPECT_EQ(JoyMaxX, -2147483647);
}

TEST(ReadJoy, CalibratesOnTheRangeSeenAndPressesOutsideItsMiddleHalf) {
  TestGame game;
  game.Host.SetJoystick(plat::JoyInfo{32768, 32768, 0, 0});
  FormRilo->ReadJoy();  // a single point: nothing pressed
  EXPECT_FALSE(JoyLeft || JoyRight || JoyUp || JoyDown);
  // One reading at each end widens the range to its full width. Until then the thresholds lie
  // closer together.
  for (uint32_t x : {0u, 65535u}) {
    game.Host.SetJoystick(plat::JoyInfo{x, x, 0, 0});
    FormRilo->ReadJoy();
  }
  struct Case { uint32_t x, y; bool left, right, up, down; };
  // Range 0 ... 65535: mid 32767, left below 16383, right above 49151.
  const Case cases[] = {{32768, 32768, false, false, false, false},
                        {16382, 49152, true, false, false, true},
                        {16383, 49151, false, false, false, false},
                        {49152, 100, false, true, true, false}};
  // The thresholds lie halfway between the middle and each end: (0 + 32767) / 2 = 16383 and (32767
  // + 65535) / 2 = 49151. A reading exactly on one does not press, so 16383 is neutral and 16382
  // is left. Small y values are up.
  for (const Case& c : cases) {
    game.Host.SetJoystick(plat::JoyInfo{c.x, c.y, 0, 3});
    FormRilo->ReadJoy();
    EXPECT_EQ(JoyLeft, c.left) << c.x;
    EXPECT_EQ(JoyRight, c.right) << c.x;
    EXPECT_EQ(JoyUp, c.up) << c.y;
    EXPECT_EQ(JoyDown, c.down) << c.y;
    EXPECT_TRUE(JoyShot && JoyJump);
  }
}

TEST(ReadJoy, AJoystickChangeReachesTheActorsOneStepAfterAKeyChange) {
  TestGame game;
  UseJoystick = true;
  // The range is still a single point here, so position 0, 0 presses no direction.
  game.Host.SetJoystick(plat::JoyInfo{0, 0, 0, 0});
  game.Steps(1);
  game.Host.SetJoystick(plat::JoyInfo{0, 0, 0, 1});
  FormRilo->FormKeyDown(plat::vk::Left);
  game.Steps(1);  // the merge ran before the joystick was read in this step
  EXPECT_TRUE(KeyLeft);
  EXPECT_FALSE(KeyShot);
  // This merge picks up the button that the previous step read after its own merge.
  game.Steps(1);
  EXPECT_TRUE(KeyShot);
}

TEST(Bindings, BoundKeysAndButtonsActAndTheDefaultOnesNoLonger) {
  // Settings come as name and value pairs. Keys are decimal codes, such as 65 for A, 32 for Space
  // and 27 for Escape, and pad buttons are numbered from 1.
  TestGame game({"keyleft", "65", "keyright", "68", "keyup", "87", "keydown", "83", "keyshot", "75",
                 "keyjump", "76", "keypause", "32", "keyauto", "84", "keyquit", "27", "padshot", "4",
                 "padjump", "1"});
  struct Case { int key; bool* flag; };
  const Case cases[] = {{'A', &KbLeft}, {'D', &KbRight}, {'W', &KbUp},  {'S', &KbDown},
                        {'L', &KbJump}, {'K', &KbShot},  {27, &QuitKey}};
  for (const Case& c : cases) {
    FormRilo->FormKeyDown(c.key);
    EXPECT_TRUE(*c.flag) << c.key;
    FormRilo->FormKeyUp(c.key);
    EXPECT_FALSE(*c.flag) << c.key;
  }
  // The default keys that are bound to nothing now (A moves left).
  for (int key : {plat::vk::Left, plat::vk::Right, plat::vk::Up, plat::vk::Down, int('X'), int('Z'),
                  int('Q'), plat::vk::Return})
    FormRilo->FormKeyDown(key);
  EXPECT_FALSE(KbLeft || KbRight || KbUp || KbDown || KbJump || KbShot || QuitKey || Paused || AutoFire);
  FormRilo->FormKeyDown(plat::vk::Space);
  FormRilo->FormKeyDown('T');
  EXPECT_TRUE(Paused && AutoFire);
  FormRilo->FormKeyDown(plat::vk::PadStart);  // the gamepad's start button pauses whatever the keys
  EXPECT_FALSE(Paused);
  // Button 4 shoots and button 1 jumps.
  game.Host.SetJoystick(plat::JoyInfo{0, 0, 0, 8});
  FormRilo->ReadJoy();
  EXPECT_TRUE(JoyShot && !JoyJump);
  game.Host.SetJoystick(plat::JoyInfo{0, 0, 0, 1 | 2});
  FormRilo->ReadJoy();
  EXPECT_TRUE(!JoyShot && JoyJump);
  EXPECT_EQ(game.Host.PanelCaption, "K:Shot   L:Jump  A/D/W/S:Move   Space:Pause  Escape:Quit");
}

TEST(Bindings, TheKeyLineNamesOnlyWhatDiffersFromTheDefaults) {
  TKeyBindings b;
  EXPECT_EQ(KeyLine(b), "Z:Shot   X:Jump  Cursor:Move   Return:Pause  Q:Quit");
  b.PadShot = 5;
  b.Auto = 'T';  // auto-fire is not on the line
  EXPECT_EQ(KeyLine(b), "Z:Shot   X:Jump  Cursor:Move   Return:Pause  Q:Quit");
  b.Shot = 97, b.Jump = 186, b.Pause = 19, b.Quit = 123 - 3;  // Keypad1, ";", Pause, F9
  // One changed direction is enough to replace "Cursor" with all four names, in the order left,
  // right, up, down.
  b.Up = 'Z';
  EXPECT_EQ(KeyLine(b), "Keypad1:Shot   ;:Jump  Left/Right/Z/Down:Move   Pause:Pause  F9:Quit");
  // An action without a key is left out; a direction without one is "none".
  b.Jump = 0, b.Quit = 0, b.Up = 0;
  EXPECT_EQ(KeyLine(b), "Keypad1:Shot   Left/Right/none/Down:Move   Pause:Pause");
  // With no direction left the whole Move entry goes, rather than showing "none" four times.
  b.Left = b.Right = b.Down = 0, b.Shot = 0;
  EXPECT_EQ(KeyLine(b), "Pause:Pause");
}

TEST(Bindings, TheDefaultKeyLineShowsWithoutASettingsFile) {
  TestGame game;
  // The same text as KeyLine gives for untouched bindings, here as it reaches the window.
  EXPECT_EQ(game.Host.PanelCaption, "Z:Shot   X:Jump  Cursor:Move   Return:Pause  Q:Quit");
}
