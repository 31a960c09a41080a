// The whole game played headless through the same code as rilo-sim, with cheat mode and the
// scripted keys of tests/data/playthrough.txt only: the title, the four stages with their
// mid-bosses and bosses, the ending with its whole staff roll, and back to the title.
#include <gtest/gtest.h>

#include <set>

#include "game/actors/SLetter.h"
#include "game/core/Globals.h"
#include "game/enemies/SBoss.h"
#include "game/shell/SReplay.h"
#include "game/stage/SEnd.h"
#include "support/TestSupport.h"

namespace {

template <class T>
bool Any() {
  for (const auto& actor : Moves->Items)
    if (dynamic_cast<T*>(actor)) return true;
  return false;
}

}  // namespace

TEST(PlayThrough, FromTheTitleThroughEveryStageAndTheEndingBackToTheTitle) {
  TScript script;
  std::string error;
  ASSERT_TRUE(ReadScript(RILO_SOURCE_DIR "/tests/data/playthrough.txt", script, error)) << error;

  TempDir dir;
  SimRunner runner;
  SimOptions options;
  options.DataDir = RILO_GAME_DIR;
  options.IniFile = dir.Write("rilo.ini", Lines({"cheat", "1"}));
  runner.SetScript(std::move(script));
  ASSERT_TRUE(runner.Start(options));

  // Milestones in the order they must come.
  std::vector<std::string> seen;
  const auto mark = [&seen](const std::string& what) {
    if (seen.empty() || seen.back() != what) seen.push_back(what);
  };
  std::set<std::string> staffLines;
  bool midBosses[5] = {}, bosses[5] = {};
  for (int step = 0; step < 14000; ++step) {
    runner.StepOnce();
    if (Stage >= 1 && Stage <= 4) {
      midBosses[Stage] |= MidBosCount == 10;
      bosses[Stage] |= Any<TBoss>() || Any<TBFlower>();
    }
    if (EndingMode)
      mark("ending");
    else if (Stage == 0)
      mark("title");
    else
      mark("stage " + std::to_string(Stage));
    for (const auto& actor : Moves->Items)
      if (auto* line = dynamic_cast<TStaffR*>(actor)) staffLines.insert(line->Text);
    if (seen.size() == 7 && seen.back() == "title") break;
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"title", "stage 1", "stage 2", "stage 3", "stage 4",
                                            "ending", "title"}));
  EXPECT_TRUE(midBosses[1] && midBosses[2] && midBosses[3]) << "stages 1 to 3 place ten mid-bosses";
  EXPECT_FALSE(midBosses[4]) << "with the drain key held stage 4 places none";
  EXPECT_TRUE(bosses[1] && bosses[2] && bosses[3] && bosses[4]);
  // Every line of the staff roll came.
  for (const char* text : {"congratulations", "you destroyed all enemies", "rilomon man staff",
                           "producer", "main program", "graphics program", "character design",
                           "sound program", "music compose", "se compose", "manual", "test play",
                           "everything is done by", "this staff roll is", "zentrovaskalia",
                           "pelorant .", "thank you for your playing"})
    EXPECT_TRUE(staffLines.count(text)) << text;
  EXPECT_FALSE(EndingMode);
  EXPECT_FALSE(EndingFlyOff);
  EXPECT_FALSE(Any<TDBoss>());
}
