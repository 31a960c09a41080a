// Score pop-ups, the radar and falling remains.
#include <gtest/gtest.h>

#include "engine/render/SSprPnt.h"
#include "game/actors/SScore.h"
#include "game/core/Globals.h"
#include "game/shell/SRilo.h"
#include "support/TestSupport.h"

namespace {

// What one pop-up did, as Follow recorded it; DiedAt stays 0 if it outlived the 200 steps.
struct Timeline {
  std::vector<int32_t> PaymentSteps;  // steps (from 1) in which 100 was paid
  std::vector<int32_t> Patterns;      // pattern offset from PatJ after each step
  int32_t DiedAt = 0;
};

// Clears Score first, so each run's total stands alone, then steps the list until the pop-up has
// left it.
Timeline Follow(int32_t points) {
  Score = 0;
  auto* pop = new TScore(500, 300, points);
  Moves->Add(pop);
  Timeline t;
  for (int32_t step = 1; step <= 200 && Moves->IndexOf(pop) >= 0; ++step) {
    const int32_t before = Score;
    // Read before the step, because the step may free the pop-up.
    const int32_t hundreds = pop->Hundreds;
    Moves->Step();
    if (Score - before == 100) t.PaymentSteps.push_back(step);
    t.Patterns.push_back(hundreds);
    if (Moves->IndexOf(pop) < 0) t.DiedAt = step;
  }
  return t;
}

}  // namespace

// 250 points pay two hundreds, 8 steps apart, and the odd 50 is dropped; 1500 points are cut to
// ten payments.
TEST(ScorePopUp, PaysWholeHundredsOnItsTimeline) {
  TestGame game;
  const Timeline t = Follow(250);
  EXPECT_EQ(t.PaymentSteps, (std::vector<int32_t>{38, 46}));
  EXPECT_EQ(t.DiedAt, 46);
  EXPECT_EQ(Score, 200);
  const Timeline big = Follow(1500);
  EXPECT_EQ(big.PaymentSteps.size(), 10u);
  EXPECT_EQ(big.PaymentSteps.front(), 38);
  // Ten payments have nine gaps: 38 + 72 = step 110, within Follow's 200.
  EXPECT_EQ(big.DiedAt, 38 + 8 * 9);
  EXPECT_EQ(Score, 1000);
}

// The pop-up climbs one pixel a step until its first payment, and its pattern follows the hundreds
// still due.
TEST(ScorePopUp, ShowsItsHundredsAndRisesUntilItPays) {
  TestGame game;
  auto* pop = new TScore(500, 300, 250);
  Moves->Add(pop);
  EXPECT_EQ(pop->Pat, PatJ + 11);
  for (int i = 0; i < 37; ++i) Moves->Step();
  EXPECT_EQ(pop->Y, 300 - 37);
  Moves->Step();  // step 38 pays and stops
  EXPECT_EQ(pop->Y, 300 - 38);
  EXPECT_EQ(pop->VY, 0);
  Moves->Step();
  // One hundred of the two is left, so the pattern is one lower than at creation.
  EXPECT_EQ(pop->Pat, PatJ + 10);
  EXPECT_EQ(pop->TailAttr->X, pop->X + 8);
  EXPECT_EQ(pop->TailAttr->Y, pop->Y - 5);
}

// Under a hundred there is nothing to pay in steps: the constructor adds the 50 itself and puts
// the actor above the screen, and the first pass removes it.
TEST(ScorePopUp, SmallAmountsArePaidAtOnceAndNeverSeen) {
  TestGame game;
  Score = 0;
  auto* pop = new TScore(500, 300, 50);
  EXPECT_EQ(Score, 50);
  EXPECT_EQ(pop->Y, -100);
  Moves->Add(pop);
  Moves->Step();
  EXPECT_EQ(Moves->IndexOf(pop), -1);
  EXPECT_EQ(ScorePopCount, 1);  // counted in the pass that frees it
  EXPECT_EQ(Score, 50);
}

// A single hundred is paid in step 38, the last pass that counts the pop-up; the 39th finds none.
TEST(ScorePopUp, IsCountedUntilItsLastPayment) {
  TestGame game;
  Moves->Add(new TScore(500, 300, 100));
  for (int i = 0; i < 38; ++i) {
    Moves->Step();
    EXPECT_EQ(ScorePopCount, 1) << i;
  }
  Moves->Step();
  EXPECT_EQ(ScorePopCount, 0);
}

// Setting Dead bypasses Die, so both sprites, its own and the tail's, have to go when the list
// frees the actor.
TEST(ScorePopUp, FreedWithoutDieStillRemovesBothSprites) {
  TestGame game;
  const size_t sprites = Spr->Sprites.size();
  auto* pop = new TScore(500, 300, 300);
  Moves->Add(pop);
  EXPECT_EQ(Spr->Sprites.size(), sprites + 2);
  pop->Dead = true;  // marked dead directly, as the list sees it
  Moves->Step();
  EXPECT_EQ(Moves->IndexOf(pop), -1);
  EXPECT_EQ(Spr->Sprites.size(), sprites);
}

TEST(Radar, MessageWinsForAHundredStepsAndRestartsWhenReplaced) {
  TestGame game;
  Rador->SetMessage("oooooo");
  EXPECT_EQ(Rador->Text(), "oooooo");
  for (int i = 0; i < 50; ++i) Rador->Move();
  Rador->SetMessage("xx");
  // Without a restart the first message's hundred steps would end 50 moves into this loop; 99
  // moves keep the new text and the next one drops it.
  for (int i = 0; i < 99; ++i) Rador->Move();
  EXPECT_EQ(Rador->Text(), "xx");
  Rador->Move();
  EXPECT_EQ(Rador->Text(), Rador->Line);
}

TEST(Radar, PausedShowsThePauseLineOnlyWithoutAMessage) {
  TestGame game;
  Paused = true;
  game.Steps(1);
  EXPECT_EQ(game.Host.LabelCaption(FormRilo->LabelRador.Handle), "--PAUSED--");
  Rador->SetMessage("life");
  game.Steps(3);
  EXPECT_EQ(game.Host.LabelCaption(FormRilo->LabelRador.Handle), "life");
  EXPECT_EQ(Rador->MessageTime, 100);  // no countdown while paused
}

// The body drops onto flat ground, sinks in a little, rests, and is replaced by a score pop-up.
TEST(FallingRemains, FallRestAndTurnIntoAThousandPoints) {
  TestGame game;
  // Open air with ground from row 10 down; at 32 pixels a cell its top is y 320.
  for (int cx = 0; cx < 198; ++cx)
    for (int cy = 0; cy < 15; ++cy) Spr->SetCell(cx, cy, cy >= 10 ? PatMap + 5 : PatMap, false);
  Tick3 = 0;
  auto* body = new TTubu(300, 200, 1, 0, PatJ);
  Moves->Add(body);
  int32_t restedAt = 0, restY = 0, diedAt = 0;
  for (int step = 1; step < 400 && !diedAt; ++step) {
    Moves->Step();
    // The test steps the list alone, so it has to advance this counter by hand.
    Tick3 = (Tick3 + 1) % 3;
    // Tested before any field is read, since the body no longer exists once it has left the list.
    if (Moves->IndexOf(body) < 0) {
      diedAt = step;
    } else if (!restedAt && body->RestCount >= 3) {
      restedAt = step;
      restY = body->Y;
    }
  }
  ASSERT_GT(restedAt, 0);
  EXPECT_GT(restY, 320 - 32);  // it passed into the ground before resting
  EXPECT_EQ(diedAt, restedAt + 38);
  bool popUp = false;
  // The loop ended in the step the body vanished, before the pop-up's first payment, so all ten
  // hundreds are still due.
  for (const auto& actor : Moves->Items)
    if (auto* score = dynamic_cast<TScore*>(actor)) popUp = score->Hundreds == 10;
  EXPECT_TRUE(popUp);
}
