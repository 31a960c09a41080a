// Start-up to the first frame: the runner's start (the main form's creation: settings, the 25
// effects, the tone file, the ten sheets cut into patterns, the permanent actors, the title
// scene) and the frame routine's first step and frame, on the headless backend. The goal is
// under 150 ms.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/sim/Runner.h"

namespace {

void BM_StartUpToFirstFrame(benchmark::State& state) {
  const std::string none = std::string(RILO_GAME_DIR) + "/no-such-settings-file.ini";
  for (auto _ : state) {
    auto runner = std::make_unique<SimRunner>();
    SimOptions options;
    options.DataDir = RILO_GAME_DIR;
    options.IniFile = none;
    if (!runner->Start(options)) {
      state.SkipWithError("start-up failed");
      break;
    }
    runner->StepOnce();
    benchmark::DoNotOptimize(runner->Host.PresentCount);
    state.PauseTiming();  // the game's teardown is not part of start-up
    runner.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
