// The kept best score: its file, when a game keeps it, and the title that shows it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <sstream>

#include "game/actors/SLetter.h"
#include "game/core/Globals.h"
#include "game/core/SNotices.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "game/stage/SAppear.h"
#include "game/stage/SBest.h"
#include "game/stage/SEnd.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The text of a file, or "(none)" when there is no regular file of that name.
std::string Contents(const std::string& file) {
  if (!fs::is_regular_file(file)) return "(none)";
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The best-score line the title shows, or "(none)".
std::string TitleLine() {
  auto* title = dynamic_cast<TTitle*>(Appear);
  return title && title->BestLabel ? title->BestLabel->Text : "(none)";
}

// The title's notice line, or "(none)".
std::string TitleNotice() {
  auto* title = dynamic_cast<TTitle*>(Appear);
  return title && title->NoticeLine ? title->NoticeLine->Text : "(none)";
}

// A game on the headless backend that keeps its best score in a folder of its own.
class BestScoreTest : public ::testing::Test {
 public:
  std::string File() const { return Home.Path() + "/rilo/best"; }
  void Keep(const std::string& text) {
    fs::create_directories(Home.Path() + "/rilo");
    std::ofstream(File(), std::ios::binary) << text;
  }
  void Start(const std::vector<std::string>& settings = {}) {
    Game = std::make_unique<TestGame>(settings, Home.Path());
    ASSERT_TRUE(Game->Started());
  }
  // From the title into stage 1 with the shot key.
  void StartPlaying() {
    Game->Steps(120);
    FormRilo->FormKeyDown('Z');
    Game->Steps(2);
    FormRilo->FormKeyUp('Z');
    ASSERT_EQ(Stage, 1);
  }
  // The hero loses its last life with `score`; answers the game-over scene.
  TGameOver* LoseWith(int32_t score) {
    for (int i = 0; i < 1000 && Jiki->DieCount > 0; ++i) Game->Steps(1);  // back after a continue
    Score = score;
    Rest = 0;
    Jiki->Invincible = 0;
    Jiki->LoseLife();
    for (int i = 0; i < 400 && !dynamic_cast<TGameOver*>(Appear); ++i) Game->Steps(1);
    return dynamic_cast<TGameOver*>(Appear);
  }
  // Runs the game-over scene to its continue countdown (scene time 300).
  void ToCountdown(TGameOver* over) {
    while (Appear == over && over->SceneTime < 300) Game->Steps(1);
  }

  TempDir Home;
  std::unique_ptr<TestGame> Game;
};

}  // namespace

TEST(BestScoreFile, HoldsOneNonNegativeNumber) {
  struct Case {
    const char* text;
    std::optional<int32_t> score;
  };
  const Case cases[] = {
      {"12345\n", 12345},   {"0012345", 12345}, {"0\n", 0},          {"7\r\n", 7},
      {"2147483647", 2147483647},               {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},            {"-5\n", std::nullopt}, {"", std::nullopt},
      {"\n", std::nullopt}, {" 12", std::nullopt}, {"12a", std::nullopt}, {"1\n2\n", std::nullopt},
      {"12\n\n", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseBestScore(c.text), c.score) << '"' << c.text << '"';
}

TEST_F(BestScoreTest, TheTitleShowsTheKeptScoreBetweenItsTexts) {
  Keep("12345\n");
  Start();
  EXPECT_EQ(BestScore, 12345);
  EXPECT_EQ(TitleLine(), "best 0012345");
  auto* title = dynamic_cast<TTitle*>(Appear);
  ASSERT_NE(title, nullptr);
  // Below the blinking invitation, above the credit line, 16-pixel glyphs clear of both.
  EXPECT_GE(title->BestLabel->Y - 8, title->PressLabel->Y + 8 + 16);
  EXPECT_LE(title->BestLabel->Y + 8, title->MakerLabel->Y - 8 - 16);
  EXPECT_EQ(title->BestLabel->Blink, 0);
  const TLetter* label = title->BestLabel;
  StartPlaying();  // the title's texts go with the title (and the title itself)
  EXPECT_TRUE(!Moves->Contains(label) || label->Dead);
}

TEST_F(BestScoreTest, ABrokenFileCountsAsZeroAndIsReplacedByTheNextWrite) {
  struct Case {
    const char* what;
    std::function<void(BestScoreTest&)> make;
  };
  const Case cases[] = {
      {"missing", [](BestScoreTest&) {}},
      {"no folder", [](BestScoreTest& t) { fs::remove_all(t.Home.Path()); }},
      {"not a number", [](BestScoreTest& t) { t.Keep("many\n"); }},
      {"negative", [](BestScoreTest& t) { t.Keep("-300\n"); }},
      {"huge", [](BestScoreTest& t) { t.Keep(std::string(100000, '9')); }},
      {"binary", [](BestScoreTest& t) { t.Keep(std::string("\0\xff\x12", 3)); }},
      {"empty", [](BestScoreTest& t) { t.Keep(""); }},
      {"a folder", [](BestScoreTest& t) { fs::create_directories(t.File()); }},
  };
  for (const Case& c : cases) {
    fs::remove_all(Home.Path() + "/rilo");
    c.make(*this);
    Start();
    EXPECT_EQ(BestScore, 0) << c.what;
    EXPECT_EQ(TitleLine(), "best 0000000") << c.what;
    GameEnded(1234);
    EXPECT_EQ(Contents(File()), "1234\n") << c.what;
    EXPECT_EQ(BestScore, 1234) << c.what;
    Game.reset();
  }
}

TEST_F(BestScoreTest, AFileThatCannotBeReadIsLeftAsItIsAndTheTitleSaysSo) {
  struct Case {
    const char* What;
    std::function<void(BestScoreTest&)> Make;
    const char* Reason;
    std::function<bool(BestScoreTest&)> Intact;
  };
  std::vector<Case> cases = {
      {"a read error", [](BestScoreTest& t) { fs::create_symlink("/proc/self/mem", t.File()); }, "Input/output error",
       [](BestScoreTest& t) { return fs::read_symlink(t.File()) == "/proc/self/mem"; }},
  };
  // Without the power to read any file (root has it; the runner's test takes it away).
  if (geteuid() != 0)
    cases.push_back({"no permission",
                     [](BestScoreTest& t) {
                       t.Keep("999999\n");
                       fs::permissions(t.File(), fs::perms::none);
                     },
                     "Permission denied",
                     [](BestScoreTest& t) {
                       fs::permissions(t.File(), fs::perms::owner_read);
                       return Contents(t.File()) == "999999\n";
                     }});
  for (const Case& c : cases) {
    fs::remove_all(Home.Path() + "/rilo");
    fs::create_directories(Home.Path() + "/rilo");
    c.Make(*this);
    testing::internal::CaptureStderr();
    Start();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "rilo: Cannot read \"" + File() + "\": " + c.Reason + "; the best score there is left as it is\n") << c.What;
    EXPECT_EQ(TitleNotices(), std::vector<std::string>{"best score unreadable"}) << c.What;
    EXPECT_EQ(TitleNotice(), "best score unreadable") << c.What;
    EXPECT_EQ(BestScore, 0) << c.What;
    testing::internal::CaptureStderr();
    GameEnded(5100);
    const std::string ended = testing::internal::GetCapturedStderr();
    EXPECT_NE(ended.find("rilo: the best score is not kept: Cannot read"), std::string::npos) << ended;
    EXPECT_NE(ended.find("; it is left as it is"), std::string::npos) << ended;
    EXPECT_EQ(BestScore, 5100) << c.What;  // the best of this run, shown on the title
    EXPECT_TRUE(c.Intact(*this)) << c.What;
    Game.reset();
  }
  // A readable file again: no notice.
  fs::remove_all(Home.Path() + "/rilo");
  Keep("300\n");
  Start();
  EXPECT_TRUE(TitleNotices().empty());
  EXPECT_EQ(TitleNotice(), "(none)");
}

TEST_F(BestScoreTest, WhatAGameKilledWhileWritingLeftIsRemovedAtStart) {
  Keep("100\n");
  const std::string folder = Home.Path() + "/rilo/";
  const std::string gone = folder + ".best." + std::to_string(GonePid()) + ".0.part";
  const std::string live = folder + ".best." + std::to_string(getpid()) + ".3.part";
  std::ofstream(gone) << "12";
  std::ofstream(live) << "34";
  Start();
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(fs::exists(live));  // a game writing it now
  EXPECT_EQ(Contents(File()), "100\n");
}

TEST_F(BestScoreTest, AGameWaitsForAnotherHoldingTheFolderOnlySoLong) {
  Keep("100\n");
  Start();
  plat::FolderLock other;
  std::string error;
  ASSERT_TRUE(other.Take(Home.Path() + "/rilo", 0, error)) << error;
  testing::internal::CaptureStderr();
  GameEnded(700);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("rilo: the best score is not kept: Cannot lock the folder"), std::string::npos) << said;
  EXPECT_NE(said.find("another process has held it for 1000 ms"), std::string::npos) << said;
  EXPECT_EQ(Contents(File()), "100\n");
  other.Release();
  GameEnded(200);  // the next game's end keeps the best of the run
  EXPECT_EQ(Contents(File()), "700\n");
}

TEST_F(BestScoreTest, AFailedWriteIsSaidAndTriedAgainWhenTheNextGameEnds) {
  fs::create_directories(File() + "/kept-by-someone");  // a folder with something in it stays
  Start();
  testing::internal::CaptureStderr();
  GameEnded(500);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("the best score is not kept"), std::string::npos) << said;
  EXPECT_NE(said.find(File()), std::string::npos) << said;
  EXPECT_TRUE(fs::is_directory(File() + "/kept-by-someone"));
  EXPECT_EQ(BestScore, 500);  // still the best of this run
  fs::remove_all(File());
  GameEnded(200);  // lower, but the best of the run is not kept yet
  EXPECT_EQ(Contents(File()), "500\n");
  // A file where the folder should be.
  fs::remove_all(Home.Path() + "/rilo");
  std::ofstream(Home.Path() + "/rilo") << "x";
  testing::internal::CaptureStderr();
  GameEnded(600);
  const std::string folder = testing::internal::GetCapturedStderr();
  EXPECT_NE(folder.find("Cannot make the folder"), std::string::npos) << folder;
  EXPECT_EQ(Contents(Home.Path() + "/rilo"), "x");
}

TEST_F(BestScoreTest, AGameOverWithoutContinuingKeepsTheHighestScoreOfTheWholeGame) {
  Keep("100\n");
  Start();
  StartPlaying();
  TGameOver* over = LoseWith(900);
  ASSERT_NE(over, nullptr);
  ToCountdown(over);
  EXPECT_EQ(Contents(File()), "100\n");  // the player may still continue: the game goes on
  FormRilo->FormKeyDown('Z');
  Game->Steps(2);
  FormRilo->FormKeyUp('Z');
  ASSERT_EQ(Stage, 1);
  EXPECT_EQ(Score, 0);
  over = LoseWith(300);
  ASSERT_NE(over, nullptr);
  // No continue this time: the countdown runs out, and the game ends with 900 as its best.
  while (Appear == over && over->GameOverCount == 0) Game->Steps(1);
  EXPECT_EQ(Contents(File()), "900\n");
  while (Appear == over) Game->Steps(1);
  EXPECT_EQ(TitleLine(), "best 0000900");
  // A lower game changes nothing.
  StartPlaying();
  over = LoseWith(50);
  ASSERT_NE(over, nullptr);
  while (Appear == over && over->GameOverCount == 0) Game->Steps(1);
  EXPECT_EQ(Contents(File()), "900\n");
}

TEST_F(BestScoreTest, TheEndingKeepsTheScoreAsItBeginsAndAsItEnds) {
  Start();
  StartPlaying();
  Score = 70000;
  Moves->Add(new TDBoss(Jiki->X, 100));  // what the last boss leaves when it dies
  EXPECT_EQ(Contents(File()), "70000\n");
  Score = 70500;  // score pop-ups still paying out
  for (int i = 0; i < 20000 && Stage != 0; ++i) Game->Steps(1);
  ASSERT_EQ(Stage, 0) << "the ending did not return to the title";
  EXPECT_EQ(Contents(File()), "70500\n");
  EXPECT_EQ(TitleLine(), "best 0070500");
}

TEST_F(BestScoreTest, ACheatModeGameNeverChangesIt) {
  Keep("100\n");
  Start({"cheat", "1"});
  EXPECT_EQ(TitleLine(), "best 0000100");
  StartPlaying();
  TGameOver* over = LoseWith(5000);
  ASSERT_NE(over, nullptr);
  while (Appear == over) Game->Steps(1);
  EXPECT_EQ(Contents(File()), "100\n");
  EXPECT_EQ(BestScore, 100);
  Moves->Add(new TDBoss(Jiki->X, 100));
  EXPECT_EQ(Contents(File()), "100\n");
}

TEST_F(BestScoreTest, AHigherScoreKeptByAnotherWindowMeanwhileStays) {
  Keep("100\n");
  Start();
  Keep("8000\n");
  GameEnded(3000);
  EXPECT_EQ(Contents(File()), "8000\n");
  EXPECT_EQ(BestScore, 8000);
}

TEST(BestScoreNowhere, WithoutADataFolderNothingIsKeptOrShown) {
  TestGame game;  // the runner keeps nothing unless given --data-home
  ASSERT_TRUE(game.Started());
  EXPECT_EQ(BestScoreFile(), "");
  EXPECT_EQ(TitleLine(), "(none)");
  GameEnded(5000);
  EXPECT_EQ(BestScore, 5000);  // known for the run, kept nowhere
}

// Two runners ending their games at about the same moment on one data folder, again and again:
// the higher score is always the one kept. (Without the lock, a few in a hundred kept the lower.)
TEST(BestScoreRace, TheHigherOfTwoGamesEndingAtOnceIsKept) {
  TempDir dir;
  // Two plays that end (the continue countdown runs out) at about step 3550, with 1150 and 750.
  const std::string high = dir.Write("high.txt", Lines({"120 down Z", "122 up Z", "130 down A", "131 up A", "140 down UP"}));
  const std::string low = dir.Write("low.txt", Lines({"120 down Z", "122 up Z", "140 down UP", "1500 down A", "1501 up A"}));
  const std::string sim = std::string(RILO_GAME_DIR) + "/rilo-sim";
  const std::string none = dir.Write("none.ini", "");
  const auto start = [&](const std::string& home, const std::string& script) {
    const char* argv[] = {sim.c_str(), "--data", RILO_GAME_DIR, "--ini", none.c_str(), "--data-home", home.c_str(),
                          "--input", script.c_str(), "--steps", "3600", nullptr};
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, sim.c_str(), &quiet, nullptr, const_cast<char* const*>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&quiet);
    return pid;
  };
  std::vector<std::string> kept;
  for (int trial = 0; trial < 150; ++trial) {
    const std::string home = dir.Path() + "/home" + std::to_string(trial);
    const pid_t a = start(home, trial % 2 ? high : low), b = start(home, trial % 2 ? low : high);
    for (const pid_t pid : {a, b}) {
      int status = -1;
      waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << trial << ": status " << status;
    }
    kept.push_back(Contents(home + "/rilo/best"));
  }
  EXPECT_EQ(std::count(kept.begin(), kept.end(), "1150\n"), 150) << testing::PrintToString(kept);
}
