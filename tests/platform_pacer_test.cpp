// Frame pacing: on a display of 57 ... 61 frames a second the clock moves 17 ms a frame, so the
// frame routine's rule (a step whenever the clock has passed the step time, up to five) runs
// exactly one step in every frame; elsewhere, and until the rate is known, the clock is real
// time, and it never jumps back when pacing starts or stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/common/FramePacer.h"

namespace {

// The frame routine's clock rule, for counting the steps a frame runs.
struct Steps {
  int32_t StepTime = 0;
  bool Started = false;
  int Run(uint32_t now) {
    if (!Started) {
      StepTime = static_cast<int32_t>(now);
      Started = true;
    }
    int steps = 0;
    while (static_cast<int32_t>(now - static_cast<uint32_t>(StepTime)) > 0 && steps < 5) {
      StepTime = static_cast<int32_t>(static_cast<uint32_t>(StepTime) + 17u);
      if (++steps == 5) StepTime = static_cast<int32_t>(now);
    }
    return steps;
  }
};

// `frames` display frames of `period` ms from `start` (real time in ms, also the pacer's
// steady clock): the steps each frame ran.
std::vector<int> Play(plat::FramePacer& pacer, int frames, double period, double start = 1000.0,
                      Steps* steps = nullptr) {
  Steps own;
  Steps& rule = steps ? *steps : own;
  std::vector<int> ran;
  for (int i = 0; i < frames; ++i) {
    const double at = start + i * period;
    const uint32_t real = static_cast<uint32_t>(at);
    pacer.Frame(at, real);
    ran.push_back(rule.Run(pacer.Clock(real)));
  }
  return ran;
}

int Count(const std::vector<int>& ran, int steps, size_t from = 0) {
  int n = 0;
  for (size_t i = from; i < ran.size(); ++i) n += ran[i] == steps;
  return n;
}

}  // namespace

TEST(FramePacer, At60HzEveryFrameRunsOneStepOnceTheRateIsKnown) {
  plat::FramePacer pacer;
  pacer.SetEnabled(true);
  const std::vector<int> ran = Play(pacer, 600, 1000.0 / 60);
  EXPECT_TRUE(pacer.Pacing());
  EXPECT_NEAR(pacer.Rate(), 60.0, 0.01);
  // From the frame after the rate was known on, one step a frame, none left out or doubled.
  EXPECT_EQ(Count(ran, 1, 20), 580);
  EXPECT_EQ(Count(ran, 2), 0);
  // The 17 ms clock alone leaves one frame in about fifty without a step.
  plat::FramePacer off;
  const std::vector<int> clock = Play(off, 600, 1000.0 / 60);
  EXPECT_FALSE(off.Pacing());
  EXPECT_GE(Count(clock, 0), 10);
}

TEST(FramePacer, PacesOnlyDisplaysOf57To61Hz) {
  struct Case { double hz; bool paced; };
  const Case cases[] = {{50, false}, {56.5, false}, {57.2, true}, {59.94, true}, {60, true},
                        {60.9, true}, {61.5, false}, {75, false}, {120, false}, {144, false}};
  for (const Case& c : cases) {
    plat::FramePacer pacer;
    pacer.SetEnabled(true);
    const std::vector<int> ran = Play(pacer, 200, 1000.0 / c.hz);
    EXPECT_EQ(pacer.Pacing(), c.paced) << c.hz;
    if (c.paced) {
      EXPECT_EQ(Count(ran, 1, 20), 180) << c.hz;
    }
  }
}

TEST(FramePacer, ALateFrameCountsTheFramesTheDisplayShowedUpToFive) {
  plat::FramePacer pacer;
  pacer.SetEnabled(true);
  const double period = 1000.0 / 60;
  Play(pacer, 40, period);
  ASSERT_TRUE(pacer.Pacing());
  struct Case { double late; uint32_t moved; };
  const Case cases[] = {{1, 17}, {2, 34}, {3, 51}, {12, 85}, {1.3, 17}};  // 12 frames: a 200 ms stall
  double at = 1000.0 + 39 * period;
  for (const Case& c : cases) {
    const uint32_t before = pacer.Clock(static_cast<uint32_t>(at));
    at += c.late * period;
    pacer.Frame(at, static_cast<uint32_t>(at));
    EXPECT_EQ(pacer.Clock(static_cast<uint32_t>(at)) - before, c.moved) << c.late;
    EXPECT_TRUE(pacer.Pacing()) << c.late;  // one late frame does not change the rate
  }
}

TEST(FramePacer, StartingAndStoppingNeverMovesTheClockBack) {
  plat::FramePacer pacer;
  pacer.SetEnabled(true);
  Steps steps;
  const double period = 1000.0 / 60;
  // Real time near the end of 32 bits: the clock wraps as the millisecond clock does.
  const double start = 4294967295.0 - 3000.0;
  std::vector<int> ran = Play(pacer, 120, period, start, &steps);
  EXPECT_EQ(Count(ran, 2), 0) << "pacing starts without a double step";
  uint32_t last = pacer.Clock(static_cast<uint32_t>(start + 119 * period));
  // Off: real time from where the paced clock stood, which ran ahead of it.
  pacer.SetEnabled(false);
  for (int i = 120; i < 400; ++i) {
    const double at = start + i * period;
    const uint32_t real = static_cast<uint32_t>(static_cast<uint64_t>(at));
    pacer.Frame(at, real);
    const uint32_t now = pacer.Clock(real);
    EXPECT_LT(static_cast<int32_t>(last - now), 0) << i;  // always on, across the wrap
    last = now;
  }
  EXPECT_FALSE(pacer.Pacing());
  // And on again, from there.
  pacer.SetEnabled(true);
  const double at = start + 400 * period;
  pacer.Frame(at, static_cast<uint32_t>(static_cast<uint64_t>(at)));
  EXPECT_TRUE(pacer.Pacing());
  EXPECT_EQ(pacer.Clock(0), pacer.Clock(12345)) << "the paced clock does not follow real time";
  EXPECT_LE(static_cast<int32_t>(last - pacer.Clock(0)), 0);
}

TEST(FramePacer, RemeasuringForgetsTheRateButNotTheClock) {
  plat::FramePacer pacer;
  pacer.SetEnabled(true);
  Play(pacer, 100, 1000.0 / 144);  // a display of another rate: the clock is real time
  ASSERT_FALSE(pacer.Pacing());
  ASSERT_GT(pacer.Rate(), 100.0);
  pacer.Remeasure();
  EXPECT_EQ(pacer.Rate(), 0.0);
  // On a 60 Hz display now: the new frames alone tell its rate.
  const std::vector<int> ran = Play(pacer, 60, 1000.0 / 60, 3000.0);
  EXPECT_TRUE(pacer.Pacing());
  EXPECT_NEAR(pacer.Rate(), 60.0, 0.01);
  EXPECT_EQ(Count(ran, 1, 20), 40);
}

TEST(FramePacer, ResetForgetsTheRateAndTheOffset) {
  plat::FramePacer pacer;
  pacer.SetEnabled(true);
  Play(pacer, 600, 1000.0 / 60);
  ASSERT_TRUE(pacer.Pacing());
  pacer.Reset();
  EXPECT_FALSE(pacer.Pacing());
  EXPECT_EQ(pacer.Rate(), 0.0);
  EXPECT_EQ(pacer.Clock(5000), 5000u);
}
