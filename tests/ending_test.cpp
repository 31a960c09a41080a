// The ending sequence: the wreck's start, the fall's landing rule, the staff roll's cues and
// timers, and the whole sequence from the cheat key to the title.
#include <gtest/gtest.h>

#include "engine/render/SSprPnt.h"
#include "engine/sound/SEnv.h"
#include "engine/sound/SVombrel.h"
#include "game/actors/SLetter.h"
#include "game/core/Globals.h"
#include "game/core/SSound.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "game/stage/SAppear.h"
#include "game/stage/SEnd.h"
#include "support/TestSupport.h"

namespace {

// The texts of the staff-roll lines now in the actor list, in list order.
std::vector<std::string> StaffLines() {
  std::vector<std::string> lines;
  for (const auto& actor : Moves->Items)
    if (auto* line = dynamic_cast<TStaffR*>(actor)) lines.push_back(line->Text);
  return lines;
}

// A wreck placed at the start of the staff roll (the end of the pause).
TDBoss* AtStaffRoll() {
  auto* wreck = new TDBoss(Jiki->X, 100);
  wreck->EndStep = TDBoss::Pause;
  wreck->EndTimer = 200;
  Moves->Add(wreck);
  return wreck;
}

}  // namespace

TEST(Ending, TheWreckStartsFallingFromItsHeightAndClearsTheLowRows) {
  TestGame game;
  auto* high = new TDBoss(0, 100);
  auto* low = new TDBoss(0, 39);
  EXPECT_EQ(high->VY, -2);
  EXPECT_EQ(low->VY, 0);
  EXPECT_TRUE(EndingMode);
  for (int cy = 12; cy <= 14; ++cy)
    for (int cx = 0; cx < 198; ++cx) ASSERT_EQ(Spr->CellPat(cx, cy), PatMap) << cx << "," << cy;
  delete high;
  delete low;
}

TEST(Ending, WithoutCuesTheLinesComeOnTheTimers) {
  TestGame game;
  game.Host.WaveDevice.SetAvailable(false);  // no wave device: no song, no cue texts
  TDBoss* wreck = AtStaffRoll();
  game.Steps(1);  // the pause ends: the music would start
  ASSERT_EQ(wreck->EndStep, TDBoss::StaffRoll);
  EXPECT_TRUE(SoundComponent().Unavailable());
  std::vector<int> shownAt;
  size_t seen = 0;
  for (int step = 1; step <= 1000; ++step) {
    game.Steps(1);
    const size_t now = StaffLines().size();
    if (now != seen) shownAt.push_back(step);
    seen = now;
  }
  ASSERT_GE(shownAt.size(), 4u);
  EXPECT_EQ(shownAt[0], 601);
  EXPECT_EQ(shownAt[1], 702);
  EXPECT_EQ(shownAt[2], 803);
  EXPECT_EQ(StaffLines().front(), "congratulations");
}

TEST(Ending, CuesShowTheirLinesOnlyInOrder) {
  TestGame game;
  TDBoss* wreck = AtStaffRoll();
  game.Steps(1);
  TEnveloper& synth = *SoundComponent().Synth;
  const auto cue = [&](const char* text) {
    synth.Title = text;
    Moves->Step();  // the wreck reads the text in its own step
    synth.Title = text;
  };
  cue("A");
  EXPECT_EQ(StaffLines(), (std::vector<std::string>{"congratulations"}));
  cue("C");  // skips B: ignored
  cue("A");  // the same letter again: nothing new
  EXPECT_EQ(StaffLines().size(), 1u);
  cue("B and more");  // only the first character counts
  EXPECT_EQ(wreck->CueLetter, 'B');
  cue("C");
  cue("D");
  const std::vector<std::string> lines = StaffLines();
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "producer");
  EXPECT_EQ(lines[4], "zentrovaskalia");
}

TEST(Ending, TheLetterPEndsTheRollWithTheEnd) {
  TestGame game;
  TDBoss* wreck = AtStaffRoll();
  game.Steps(1);
  wreck->CueLetter = 'O';
  SoundComponent().Synth->Title = "P";
  Moves->Step();
  EXPECT_EQ(wreck->EndStep, TDBoss::Farewell);
  bool theEnd = false;
  for (const auto& actor : Moves->Items)
    if (auto* label = dynamic_cast<TZoneL*>(actor)) theEnd |= label->Text == "the end" && label->StopX == 267;
  EXPECT_TRUE(theEnd);
}

TEST(Ending, TheLandingCountsOnlyAfterTheFirstRowOfTheFall) {
  TestGame game;
  auto* wreck = new TDBoss(Jiki->X, 100);
  Moves->Add(wreck);
  wreck->EndStep = TDBoss::HeroFall;
  wreck->VY = 0;
  wreck->Y = 600;
  const int32_t heroY = Jiki->Y;
  wreck->LastHeroY = heroY;
  ScrollY = 0;
  Moves->Step();  // the hero did not move, but no row was written yet
  EXPECT_EQ(wreck->EndStep, TDBoss::HeroFall);
  ScrollY = wreck->NextRowY + 1;
  Jiki->Y = ScrollY + 308;
  wreck->LastHeroY = Jiki->Y;
  Jiki->VY = 0;
  Jiki->HitMap = false;
  Moves->Step();
  EXPECT_EQ(wreck->RowCount, 1);
  EXPECT_EQ(Spr->CellPat(FloorDiv(ScrollX, 32), FloorDiv(ScrollY - 32, 32)), PatM4 + 7);
}

TEST(Ending, TheCheatKeyRunsTheWholeSequenceBackToTheTitle) {
  TestGame game({"cheat", "1"});
  FormRilo->FormKeyDown('I');  // stage 1
  BossMode = true;  // as in the last boss fight: the empty stage calls no boss of its own
  game.Steps(300);
  FormRilo->FormKeyDown('E');
  FormRilo->FormKeyDown('S');  // the view stops following, as the last boss leaves it
  ASSERT_FALSE(ScrollFollow);
  std::vector<uint32_t> phases;
  bool ended = false;
  for (int step = 0; step < 20000 && !ended; ++step) {
    game.Steps(1);
    TDBoss* wreck = nullptr;
    for (const auto& actor : Moves->Items)
      if (auto* w = dynamic_cast<TDBoss*>(actor)) wreck = w;
    if (wreck && (phases.empty() || phases.back() != wreck->EndStep)) phases.push_back(wreck->EndStep);
    ended = !wreck && !phases.empty();
  }
  EXPECT_TRUE(ended) << "phases reached: " << phases.size() << " last " << (phases.empty() ? 99 : phases.back()) << " hero y " << Jiki->Y << " scrolly " << ScrollY;
  EXPECT_EQ(phases, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Stage, 0);
  EXPECT_FALSE(EndingMode);
  EXPECT_FALSE(EndingFlyOff);
}
