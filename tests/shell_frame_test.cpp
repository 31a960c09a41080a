// The frame routine's clock rules, the view shake, the head-up line and the cheat tile.
#include <gtest/gtest.h>

#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"
#include "game/stage/SAppear.h"
#include "support/TestSupport.h"

namespace {

// The tests play a headless game and read its globals, its view and the captions its labels hold
// on the host. Call moves the host clock by some milliseconds and makes one frame call, so it
// shows which calls make a step due, while Steps runs whole steps. Globals such as Quake, ScrollX
// and Power are set directly before a call, and the next step works from them. Label texts change
// only with a step, so a step must come between a new value and a look at its caption.
std::string Caption(TestGame& game, const TLabel& label) { return game.Host.LabelCaption(label.Handle); }

}  // namespace

TEST(FrameRoutine, FirstCallOnlyStartsTheClockThenOneStepPerDueInterval) {
  TestGame game;
  ASSERT_TRUE(game.Started());
  // Start-up made the first call: the clock runs, nothing was stepped or drawn.
  EXPECT_TRUE(ClockStarted);
  EXPECT_EQ(FrameCount, 0);
  EXPECT_EQ(game.Host.PresentCount, 0);
  game.Call(0);  // no time has passed: no step is due
  EXPECT_EQ(FrameCount, 0);
  game.Call(1);  // any time past StepTime makes a step due
  EXPECT_EQ(FrameCount, 1);
  EXPECT_EQ(Tick2, 1);
  game.Call(16);  // StepTime moved 17 ahead: 16 ms later nothing is due yet
  EXPECT_EQ(FrameCount, 1);
  // With the clock at T when it started, the step at T+1 set StepTime to T+17. The call at T+17
  // was not past it, and this one at T+18 is.
  game.Call(1);
  EXPECT_EQ(FrameCount, 2);
  EXPECT_EQ(Tick3, 2);
}

TEST(FrameRoutine, AStallRunsFiveStepsDrawsOneFrameAndDropsTheBacklog) {
  TestGame game;
  game.Steps(3);
  const int32_t tick4 = Tick4, frames = FrameCount, presents = game.Host.PresentCount;
  // At 17 ms a step, 500 ms would be about 29 steps. Five are run and the rest are dropped.
  game.Call(500);
  // Tick4 counts steps and wraps at 4, so five steps move it on by one: from 3 it goes to 0.
  // FrameCount counts drawn frames, so it rises by one only.
  EXPECT_EQ(Tick4, (tick4 + 5) % 4);
  EXPECT_EQ(FrameCount, frames + 1);
  EXPECT_EQ(game.Host.PresentCount, presents + 1);
  EXPECT_EQ(static_cast<uint32_t>(StepTime), game.Host.Clock);  // restarts from the call's time
  game.Call(0);
  EXPECT_EQ(FrameCount, frames + 1);
}

TEST(FrameRoutine, ACallWithoutAStepStillShakesTheView) {
  TestGame game;
  game.Steps(2);
  Quake = 6;
  const uint32_t seed = RandSeed;
  const int32_t presents = game.Host.PresentCount;
  const std::string score = Caption(game, FormRilo->LabelScore);
  Score = 1234;
  // No step is due, so the new Score must not reach its label yet. The shake still uses up random
  // numbers, so calls between steps change what later draws give.
  game.Call(0);
  EXPECT_NE(RandSeed, seed);  // two draws for the offsets
  EXPECT_EQ(Quake, 6);        // only steps count it down
  EXPECT_EQ(game.Host.PresentCount, presents);
  EXPECT_EQ(Caption(game, FormRilo->LabelScore), score);
  // An amplitude of 6 gives six offsets, 0 to 5 less half the amplitude: -3 to 2.
  EXPECT_GE(Spr->ViewX - ScrollX, -3);
  EXPECT_LE(Spr->ViewX - ScrollX, 2);
}

TEST(FrameRoutine, ShakeOffsetsFollowTheAmplitude) {
  TestGame game;
  game.Steps(1);
  // The offsets are random, hence the repeats. Half the amplitude is rounded down: 1 leaves only 0
  // - 0, and 2 gives 0 or 1 less 1, so -1 or 0.
  for (int i = 0; i < 50; ++i) {
    Quake = 1;
    game.Call(0);
    EXPECT_EQ(Spr->ViewX, ScrollX);
    EXPECT_EQ(Spr->ViewY, ScrollY);
    Quake = 2;
    game.Call(0);
    EXPECT_TRUE(Spr->ViewX - ScrollX == -1 || Spr->ViewX - ScrollX == 0);
    EXPECT_TRUE(Spr->ViewY - ScrollY == -1 || Spr->ViewY - ScrollY == 0);
  }
}

TEST(FrameRoutine, PauseFreezesActorsButNotTicksFramesOrTheFollow) {
  TestGame game;
  game.Steps(5);
  Paused = true;
  // Quake and ScrollVX give an unpaused step something to change, so values that stand still show
  // that the work was skipped.
  Quake = 10;
  ScrollVX = 3;
  const int32_t scroll = ScrollX, frames = FrameCount, tick2 = Tick2;
  const int32_t sceneTime = Appear->SceneTime;
  game.Steps(1);
  EXPECT_EQ(Quake, 10);
  EXPECT_EQ(ScrollX, scroll);
  EXPECT_EQ(Appear->SceneTime, sceneTime);
  EXPECT_EQ(FrameCount, frames + 1);
  // Tick2 alternates between 0 and 1, so one step turns it into 1 minus its old value.
  EXPECT_EQ(Tick2, 1 - tick2);
  EXPECT_EQ(Caption(game, FormRilo->LabelRador), "--PAUSED--");
}

TEST(FrameRoutine, ViewFollowsTheHeroBySpeedPlusOneAndSnapsWithinFive) {
  TestGame game;
  game.Steps(1);
  ScrollFollow = true;
  Jiki->X = 1000;
  Jiki->VX = 0;
  ScrollX = 0;
  Paused = true;  // the hero stands still; the follow still runs
  game.Steps(1);
  EXPECT_EQ(ScrollX, 1);
  // The target is 744, the hero's 1000 less half the 512-pixel view. Four pixels short of it the
  // view jumps there, where speed plus one would only reach 741.
  ScrollX = 744 - 4;
  game.Steps(1);
  EXPECT_EQ(ScrollX, 744);
}

TEST(HeadUpLine, PowerGaugeMarksAndColourSwitch) {
  TestGame game;
  struct Case { int32_t power; const char* gauge; };
  // Each of the ten places stands for 200 of the full 2000, and a begun 200 counts as a whole one:
  // 201 shows two marks and 1999 all ten. Zero and negative power show none.
  const Case cases[] = {{0, ".........."}, {200, ">........."}, {201, ">>........"},
                        {2000, ">>>>>>>>>>"}, {-50, ".........."}, {1999, ">>>>>>>>>>"}};
  for (const Case& c : cases) {
    Jiki->Power = c.power;
    game.Steps(1);
    EXPECT_EQ(Caption(game, FormRilo->LabelPow), c.gauge) << c.power;
  }
  const plat::Rgb red{255, 0, 0}, yellow{255, 255, 0};
  // The colours meet at one gauge mark, red from 201 and yellow up to 200. The powers cross that
  // point in both directions, since each change must set the colour anew.
  Jiki->Power = 201;
  game.Steps(1);
  EXPECT_EQ(game.Host.LabelColor(FormRilo->LabelPow.Handle), red);
  Jiki->Power = 200;
  game.Steps(1);
  EXPECT_EQ(game.Host.LabelColor(FormRilo->LabelPow.Handle), yellow);
  Jiki->Power = 100;  // stays yellow while low
  game.Steps(1);
  EXPECT_EQ(game.Host.LabelColor(FormRilo->LabelPow.Handle), yellow);
  Jiki->Power = 201;
  game.Steps(1);
  EXPECT_EQ(game.Host.LabelColor(FormRilo->LabelPow.Handle), red);
}

TEST(HeadUpLine, ScoreAndLivesLabels) {
  TestGame game;
  Score = 4200;
  NextExtend = 1000000;  // no extra life from the hero's step
  Rest = 3;
  game.Steps(1);
  EXPECT_EQ(Caption(game, FormRilo->LabelScore), "SC:4200");
  EXPECT_EQ(Caption(game, FormRilo->LabelRest), "=3");
  Rest = -1;  // below 0 the last value stays
  game.Steps(1);
  EXPECT_EQ(Caption(game, FormRilo->LabelRest), "=3");
}

TEST(CheatMode, MouseClickPlacesAFlatTopCellAtTheWrappedCell) {
  TestGame game({"cheat", "1"});
  ASSERT_TRUE(CheatMode);
  // The negative scroll puts the click left of the map's first column, so the column wraps round
  // to the far end, here 185.
  ScrollX = -400;
  ScrollY = 0;
  FormRilo->OnMouseDown(0, 0);  // the play field's top-left corner
  int32_t pat = 0;
  // The start values differ from the expected ones, so GetCell must really have written both.
  bool flag = true;
  Spr->GetCell(185, 0, pat, flag);
  EXPECT_EQ(pat, PatMap + 3);
  EXPECT_FALSE(flag);
}

TEST(CheatMode, MouseClickDoesNothingWithoutCheatMode) {
  TestGame game;
  const int32_t before = Spr->CellPat(185, 0);
  ScrollX = -400;
  FormRilo->OnMouseDown(0, 0);
  EXPECT_EQ(Spr->CellPat(185, 0), before);
}

TEST(StartUp, BuildsTheWindowAndThePermanentActors) {
  TestGame game;
  ASSERT_TRUE(game.Started());
  EXPECT_EQ(game.Host.WindowCaption, "りろもんマン");
  EXPECT_EQ(game.Host.WaitCaption, "おまちください..");
  EXPECT_FALSE(game.Host.WaitShown);
  EXPECT_EQ(game.Host.WaitMax, 10);
  EXPECT_EQ(game.Host.WaitPosition, 10);
  EXPECT_EQ(game.Host.Client().Width(), 512);
  EXPECT_EQ(game.Host.Client().Height(), 466);
  EXPECT_EQ(game.Host.Client().PlayTop(), 41);
  game.Steps(1);  // the surface takes its final size at the first paint
  EXPECT_EQ(Spr->SurfW, 768);
  EXPECT_EQ(Spr->SurfH, 448);
  // The surface is larger than the view by this margin on each side: 512 + 2 * 128 = 768 across,
  // and 448 - 2 * 32 leaves 384 rows.
  EXPECT_EQ(Spr->AdjustX, 128);
  EXPECT_EQ(Spr->AdjustY, 32);
  EXPECT_EQ(PatMap, PatM1);
  // Patterns are numbered in the order the sheets are loaded, so the hero's come before the first
  // map's, and the font's before the title's.
  EXPECT_LT(PatJ, PatM1);
  EXPECT_LT(PatFont, PatTitle);
  EXPECT_FALSE(Paused);
  EXPECT_EQ(Stage, 0);
}
