// The mid-boss base: the wrap around the hero, the radar mark, the hit-point line, the death.
#include "support/MidBosFixture.h"

namespace {

using MidBosBase = MidBosTest;

TEST_F(MidBosBase, KeepsWithinHalfAWorldOfTheHero) {
  struct Case {
    int32_t dx, after;
  } cases[] = {
      {-3169, -3169 + 6336}, {-3168, -3168}, {0, 0}, {3168, 3168}, {3169, 3169 - 6336},
  };
  for (const Case& c : cases) {
    auto* m = Make<TMidBos>(Jiki->X + c.dx, 100, 0, 0, false);
    StepOne(m);
    EXPECT_EQ(m->X - Jiki->X, c.after) << "offset " << c.dx;
    m->Die();
  }
}

TEST_F(MidBosBase, MarksItsRadarStripWithFloorDivision) {
  struct Case {
    int32_t dx;
    const char* line;
  } cases[] = {
      {-1, "----o-----"},    {0, "-----o----"},     {632, "-----o----"},
      {633, "------o---"},   {-633, "----o-----"},  {-634, "---o------"},
      {-3165, "o---------"}, {3164, "---------o"},  {-3166, "----------"},
      {-3168, "----------"}, {3165, "----------"},  {3168, "----------"},
  };
  for (const Case& c : cases) {
    auto* m = Make<TMidBos>(Jiki->X + c.dx, 100, 0, 0, false);
    StepOne(m);
    EXPECT_EQ(Rador->Line, c.line) << "offset " << c.dx;
    m->Die();
  }
  EXPECT_EQ(RadarSlot(-1), 5);
  EXPECT_EQ(RadarSlot(-3166), 0);
  EXPECT_EQ(RadarSlot(3165), 11);
}

TEST_F(MidBosBase, HitPointLineShowsOnlyBetweenOneAndOneHundred) {
  EXPECT_EQ(LifeLine(55), "||||||....");
  EXPECT_EQ(LifeLine(2), "|.........");
  EXPECT_EQ(LifeLine(99), "||||||||||");
  // Life before a shot of damage 8, and the message expected afterwards ("" for none).
  struct Case {
    int32_t life;
    const char* message;
  } cases[] = {
      {63, "||||||...."}, {108, ""}, {107, "||||||||||"}, {9, ""}, {10, "|........."},
  };
  for (const Case& c : cases) {
    Rador->MessageTime = 0;
    auto* m = Make<TMidBos>(Jiki->X + 100, 100, 0, 0, false);
    m->Life = c.life;
    ShotAt(*m);
    StepOne(m);
    EXPECT_EQ(m->Life, c.life - 8);
    EXPECT_EQ(m->KilledBy, HitByShot);
    EXPECT_EQ(Rador->MessageTime > 0 ? Rador->Message : std::string(), c.message)
        << "life " << c.life;
    for (TMove* shot : Live("TNTama")) shot->Die();
    m->Die();
    Sweep();
  }
}

TEST_F(MidBosBase, UnhurtStepsShowNoLine) {
  Rador->MessageTime = 0;
  auto* m = Make<TMidBos>(Jiki->X + 100, 100, 0, 0, false);
  m->Life = 50;
  StepOne(m);
  EXPECT_EQ(Rador->MessageTime, 0);
}

TEST_F(MidBosBase, DeathExplodesPaysAndGivesTheRadarBack) {
  auto* m = Make<TMidBos>(Jiki->X + 100, 100, 0, 0, false);
  EXPECT_FALSE(m->OutKill);
  EXPECT_EQ(m->ScoreValue, 1000);
  m->Life = 5;
  ShotAt(*m);
  StepOne(m);  // the hit leaves Life -3: no line below 2
  Rador->SetMessage("||||......");
  StageTime = 5000;
  StepOne(m);  // dies at the start of its step
  EXPECT_TRUE(m->Dead);
  EXPECT_EQ(StageTime, 0);
  EXPECT_EQ(Rador->MessageTime, 0);
  EXPECT_EQ(Count("TBigPon"), 1);
  // Killed by a shot in the step before: half of 1000.
  ASSERT_EQ(Count("TScore"), 1);
  EXPECT_EQ(static_cast<TScore*>(Live("TScore")[0])->Hundreds, 5);
  // Dying once more changes nothing.
  m->Die();
  EXPECT_EQ(Count("TBigPon"), 1);
  EXPECT_EQ(Count("TScore"), 1);
}

TEST_F(MidBosBase, LeavingTheScreenNeverEndsAMidBoss) {
  auto* m = Make<TMidBos>(Jiki->X + 2000, -500, 0, 0, false);
  StepOne(m);
  EXPECT_FALSE(m->Dead);
}

}  // namespace
