// The headless runner's whole-game speed: each stage started with the cheat keys and played by
// a fixed pattern (walk and fly back and forth, shoot, throw the propeller now and then) with
// the hero made invulnerable, so the stage runs its script with its ten mid-bosses, the waves
// they send and, once they are beaten, its boss. One iteration is one call of the frame routine
// as rilo-sim makes it: a 17 ms step, the sound, the repaint and the head-up line. The
// "x_realtime" counter is game time per second of one core (the goal is 500). Stage 4, the
// busiest, is also measured against a copy of the surface (the goal is at most 1.2 copies).
// BM_MortalStage plays each stage as a player does: the same pattern with the shot key tapped
// instead of auto-fire, and a hero who can be hit, loses its lives, and continues the stage
// from the game-over countdown (with the shot key) every time. Every stage's step is measured
// against the copy (the goal is at most 1.2 copies for each).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "SurfaceCopy.h"
#include "app/sim/Runner.h"
#include "game/actors/SMove.h"
#include "game/core/Globals.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"

namespace {

std::string CheatIni() {
  struct Settings {
    std::string Path = (std::filesystem::temp_directory_path() /
                        ("rilo-bench-" + std::to_string(getpid()) + ".ini")).string();
    Settings() { std::ofstream(Path) << "cheat\n1\n"; }
    ~Settings() { std::remove(Path.c_str()); }
  };
  static Settings settings;
  return settings.Path;
}

// The fixed player: a pattern of 240 steps, repeated.
void Play(TFormRilo& form, int64_t step) {
  const int64_t t = step % 240;
  if (t == 0) form.FormKeyDown(plat::vk::Right);
  if (t == 100) form.FormKeyUp(plat::vk::Right);
  if (t == 120) form.FormKeyDown(plat::vk::Left);
  if (t == 220) form.FormKeyUp(plat::vk::Left);
  if (t == 30) form.FormKeyDown(plat::vk::Up);
  if (t == 60) form.FormKeyUp(plat::vk::Up);
  if (t == 150) form.FormKeyDown('X');
  if (t == 152) form.FormKeyUp('X');
  if (t == 200) form.FormKeyDown('X');
  if (t == 202) form.FormKeyUp('X');
}

void BM_Stage(benchmark::State& state) {
  SimRunner runner;
  SimOptions options;
  options.DataDir = RILO_GAME_DIR;
  options.IniFile = CheatIni();
  if (!runner.Start(options)) {
    state.SkipWithError("start-up failed");
    return;
  }
  TFormRilo& form = *runner.Form();
  const int stage = static_cast<int>(state.range(0));
  form.FormKeyDown('0' + stage);
  form.FormKeyDown('I');
  form.FormKeyDown('Z');
  form.FormKeyDown('A');  // auto-fire
  int64_t step = 0, actors = 0, midBosses = 0;
  for (auto _ : state) {
    if (Jiki) Jiki->Invincible = 1 << 30;
    Play(form, step++);
    runner.StepOnce();
    actors += Moves->Count();
    midBosses += MidBosCount;
  }
  state.counters["actors"] = benchmark::Counter(double(actors) / double(state.iterations()));
  state.counters["midbosses"] = benchmark::Counter(double(midBosses) / double(state.iterations()));
  state.counters["x_realtime"] = benchmark::Counter(0.017, benchmark::Counter::kIsIterationInvariantRate);
}
// 6000 steps: the first 100 seconds of game time of each stage.
BENCHMARK(BM_Stage)->DenseRange(1, 4)->Iterations(6000)->Unit(benchmark::kMicrosecond);

void BM_MortalStage(benchmark::State& state) {
  SimRunner runner;
  SimOptions options;
  options.DataDir = RILO_GAME_DIR;
  options.IniFile = CheatIni();  // for the key that picks the stage; nothing else is used
  if (!runner.Start(options)) {
    state.SkipWithError("start-up failed");
    return;
  }
  TFormRilo& form = *runner.Form();
  const int stage = static_cast<int>(state.range(0));
  form.FormKeyDown('0' + stage);
  form.FormKeyUp('0' + stage);
  for (int i = 0; i < 120; ++i) runner.StepOnce();  // the title takes the shot key after 100 steps
  int64_t step = 0, actors = 0, midBosses = 0, continues = 0;
  bool over = false;
  for (auto _ : state) {
    Play(form, step);
    // The shot key tapped: held for 8 steps of every 12. It also starts the game and takes
    // each continue.
    if (step % 12 == 0) form.FormKeyDown('Z');
    if (step % 12 == 8) form.FormKeyUp('Z');
    step += 1;
    runner.StepOnce();
    actors += Moves->Count();
    midBosses += MidBosCount;
    if (Stage == -1 && !over) continues += 1;
    over = Stage == -1;
  }
  // The counters of BM_Stage (one program reports one set); how often the hero lost its last
  // life goes into the label.
  state.SetLabel(std::to_string(continues) + " game overs");
  state.counters["actors"] = benchmark::Counter(double(actors) / double(state.iterations()));
  state.counters["midbosses"] = benchmark::Counter(double(midBosses) / double(state.iterations()));
  state.counters["x_realtime"] = benchmark::Counter(0.017, benchmark::Counter::kIsIterationInvariantRate);
}
// 12000 steps: over three minutes of game time, through several lost lives and continues.
BENCHMARK(BM_MortalStage)->DenseRange(1, 4)->Iterations(12000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpySurface)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
