// One step of a busy field: the real game in stage 1 with its mid-bosses, filled up to 300
// actors with common enemies (butterflies, birds, penguins, squids with their bullets) around
// the hero, who shoots all the time. BM_MovesStep times `Moves.Step` alone; BM_FrameBusyField
// the whole frame routine as the headless runner calls it (the step, the scroll and input, the
// sound, the repaint and the head-up line). The "x_realtime" counter is steps of game time
// (17 ms each) per second of one core: a frame within 2 % of its 17 ms budget is 50.
// BM_MovesStepPerActor fills the same field to 100, 1000 and 10 000 actors; its "per_actor"
// counter is the processor time of `Moves.Step` per actor stepped (in seconds), which a list
// whose every operation costs the same at any length keeps flat (the goal: 10 000 within 1.3
// times the cost at 100).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/sim/Runner.h"
#include "game/actors/SMove.h"
#include "game/core/Globals.h"
#include "game/enemies/SEnemy.h"
#include "game/player/SJiki.h"
#include "game/shell/SRilo.h"

namespace {

constexpr int32_t FieldSize = 300;

// The game started in stage 1 with cheat mode, the hero made invulnerable and shooting.
class BusyField {
 public:
  explicit BusyField(int32_t size = FieldSize) : Size(size) {
    SimOptions options;
    options.DataDir = RILO_GAME_DIR;
    options.IniFile = Ini();
    if (!Runner.Start(options)) std::abort();
    TFormRilo& form = *Runner.Form();
    form.FormKeyDown('1');
    form.FormKeyDown('I');
    for (int i = 0; i < 300; ++i) Runner.StepOnce();  // the landscape is revealed, mid-bosses placed
    form.FormKeyDown('Z');
    form.FormKeyDown('A');  // auto-fire
    Fill();
  }

  // Tops the field up to its size.
  void Fill() {
    Jiki->Invincible = 1 << 30;
    Jiki->Power = 2000;
    int32_t k = Serial;
    while (Moves->Count() < Size) {
      k += 1;
      const int32_t side = k % 2 ? 1 : -1;
      const int32_t x = Jiki->X + side * (80 + (k * 37) % 180);
      const int32_t y = 40 + (k * 53) % 260;
      const int32_t vx = -side * (1 + k % 2);
      switch (k % 5) {
        case 0: Moves->Add(new TZButter(x, y, vx)); break;
        case 1: Moves->Add(new TFBird(x, y, vx, 0)); break;
        case 2: Moves->Add(new TPengi(x, y, vx, 0)); break;
        case 3: Moves->Add(new TSquid(x, y, vx, 0)); break;
        default: Moves->Add(new TETama(x, y, vx, 1, 0, 0)); break;
      }
    }
    Serial = k;
  }

  SimRunner Runner;
  const int32_t Size;

 private:
  // A settings file that turns cheat mode on, removed with the field.
  struct Settings {
    std::string Path = (std::filesystem::temp_directory_path() /
                        ("rilo-bench-" + std::to_string(getpid()) + ".ini")).string();
    Settings() { std::ofstream(Path) << "cheat\n1\n"; }
    ~Settings() { std::remove(Path.c_str()); }
  };
  static std::string Ini() {
    static Settings settings;
    return settings.Path;
  }
  int32_t Serial = 0;
};

// The counters every benchmark here reports (one program reports one set): the actors stepped
// on average, the processor time per actor stepped, and game time per second of one core.
void Count(benchmark::State& state, int64_t actors) {
  state.counters["actors"] = benchmark::Counter(double(actors) / double(state.iterations()));
  state.counters["per_actor"] =
      benchmark::Counter(double(actors), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x_realtime"] = benchmark::Counter(0.017, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_MovesStep(benchmark::State& state) {
  BusyField field;
  int64_t actors = 0;
  for (auto _ : state) {
    Moves->Step();
    actors += Moves->Count();
    if (Moves->Count() < FieldSize - 20) {
      state.PauseTiming();
      field.Fill();
      state.ResumeTiming();
    }
  }
  Count(state, actors);
}
BENCHMARK(BM_MovesStep)->Unit(benchmark::kMicrosecond);

void BM_MovesStepPerActor(benchmark::State& state) {
  const auto size = static_cast<int32_t>(state.range(0));
  BusyField field(size);
  int64_t actors = 0;
  for (auto _ : state) {
    actors += Moves->Count();
    Moves->Step();
    if (Moves->Count() < size - size / 15) {
      state.PauseTiming();
      field.Fill();
      state.ResumeTiming();
    }
  }
  Count(state, actors);
}
BENCHMARK(BM_MovesStepPerActor)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FrameBusyField(benchmark::State& state) {
  BusyField field;
  int64_t actors = 0;
  for (auto _ : state) {
    field.Runner.StepOnce();
    actors += Moves->Count();
    if (Moves->Count() < FieldSize - 20) {
      state.PauseTiming();
      field.Fill();
      state.ResumeTiming();
    }
  }
  Count(state, actors);
}
BENCHMARK(BM_FrameBusyField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
