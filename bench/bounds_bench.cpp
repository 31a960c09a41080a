// The most work one step can take, whatever the input: crafted songs played as the frame routine
// plays a stage song (a render per 17 ms frame; the slowest render counts) and crafted input
// scripts' heaviest steps. Each figure is the worst of its run ("worst_ms", processor time of
// this thread), against the 17 ms of a frame.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/sim/Runner.h"
#include "engine/sound/SVombrel.h"
#include "game/core/Globals.h"
#include "game/shell/SRilo.h"
#include "game/shell/SScript.h"
#include "platform/headless/HeadlessPlatform.h"

#include "BenchHost.h"

namespace {

double ThreadMs() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

using Bytes = std::vector<uint8_t>;

void Add32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A track that runs `body`, a note of one tick and a jump back to the body, for ever.
Bytes Loop(const Bytes& body) {
  Bytes t = {0x64, 100};
  const int32_t start = static_cast<int32_t>(t.size());
  t.insert(t.end(), body.begin(), body.end());
  t.insert(t.end(), {36, 1, 0});
  const int32_t jump = static_cast<int32_t>(t.size());
  t.push_back(0x68);
  Add32(t, static_cast<uint32_t>(start - jump));
  return t;
}

Bytes Song(const std::vector<Bytes>& tracks) {
  Bytes file;
  Add32(file, 0);
  file.push_back(10);
  for (int v = 0; v < VoiceCount; ++v) {
    const Bytes& t = tracks[static_cast<size_t>(v) % tracks.size()];
    Add32(file, static_cast<uint32_t>(t.size()));
    file.insert(file.end(), t.begin(), t.end());
  }
  return file;
}

Bytes Wav(size_t count) {
  Bytes file = Text("RIFF");
  Add32(file, static_cast<uint32_t>(36 + count));
  const Bytes fmt = Text("WAVEfmt ");
  file.insert(file.end(), fmt.begin(), fmt.end());
  Add32(file, 16);
  for (const uint8_t b : {1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0, 1, 0, 8, 0}) file.push_back(b);
  const Bytes data = Text("data");
  file.insert(file.end(), data.begin(), data.end());
  Add32(file, static_cast<uint32_t>(count));
  for (size_t i = 0; i < count; ++i) file.push_back(static_cast<uint8_t>(64 + (i * 7) % 128));
  return file;
}

// The sampled-tone command for `name` and tone `tone`.
Bytes Load(const std::string& name, uint8_t tone) {
  Bytes c(name.size() + 3, 0);
  c[0] = 0x75;
  std::copy(name.begin(), name.end(), c.begin() + 1);
  c.back() = tone;
  return c;
}

// A folder of its own, the working folder's files for the music component.
struct Folder {
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rilo-bench-XXXXXX").string();
    Path = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~Folder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  void Put(const std::string& name, const Bytes& bytes) const {
    std::ofstream(Path + "/" + name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                             static_cast<std::streamsize>(bytes.size()));
  }
  std::string Path;
};

enum class Crafted { SampleLoads, SampleLoadsMissing, NewNameEachLoad, NewLargeFileEachLoad, LongCueTexts, CommandChurn };

// Writes the song (and the files it names) into `folder`.
void MakeSong(Crafted kind, const Folder& folder) {
  std::vector<Bytes> tracks;
  for (int v = 0; v < VoiceCount; ++v) {
    Bytes body;
    switch (kind) {
      case Crafted::SampleLoads:  // the same file loaded 62 times before each note
      case Crafted::SampleLoadsMissing:
        for (int i = 0; i < 62; ++i) {
          const Bytes c = Load("sample.wav", 96);
          body.insert(body.end(), c.begin(), c.end());
        }
        break;
      case Crafted::NewNameEachLoad:  // 62 names of files that are not there, each voice its own
        for (int i = 0; i < 62; ++i) {
          const Bytes c = Load('n' + std::to_string(v) + "-" + std::to_string(i) + ".wav", 96);
          body.insert(body.end(), c.begin(), c.end());
        }
        break;
      case Crafted::NewLargeFileEachLoad:  // four of 40 files of 1 MiB each, the most a tone takes
        for (int i = 0; i < 4; ++i) {
          const Bytes c = Load("big" + std::to_string((v * 4 + i) % 40) + ".wav", static_cast<uint8_t>(96 + i));
          body.insert(body.end(), c.begin(), c.end());
        }
        break;
      case Crafted::LongCueTexts:  // a cue text of 400 000 bytes before each note
        body = {0x6D};
        body.insert(body.end(), 400000, 'A');
        body.push_back(0);
        break;
      case Crafted::CommandChurn:  // 63 wave definitions before each note
        for (int i = 0; i < 63; ++i) {
          body.insert(body.end(), {0x71, static_cast<uint8_t>(i)});
          body.insert(body.end(), 32, static_cast<uint8_t>(i * 4));
        }
        break;
    }
    tracks.push_back(Loop(body));
  }
  folder.Put("song.vbm", Song(tracks));
  if (kind == Crafted::SampleLoads) folder.Put("sample.wav", Wav(700));
  if (kind == Crafted::NewLargeFileEachLoad)
    for (int i = 0; i < 40; ++i) folder.Put("big" + std::to_string(i) + ".wav", Wav((size_t{1} << 20) - 44));
}

// A crafted song played for 20 s as a stage song: one render per 17 ms frame, the slowest
// counted.
void BM_CraftedSongSlowestRender(benchmark::State& state) {
  const auto kind = static_cast<Crafted>(state.range(0));
  Folder folder;
  MakeSong(kind, folder);
  BenchHost host;
  plat::Install(&host);
  const std::string previous = plat::DataFolder();
  plat::SetDataFolder(folder.Path);
  double worst = 0;
  for (auto _ : state) {
    TVombrel music;
    music.LoadMusic(folder.Path + "/song.vbm");
    music.StartSong();
    music.Render();
    for (int frame = 0; frame < 20 * 1000 / 17; ++frame) {
      host.Device.Bytes += 375;
      const double from = ThreadMs();
      music.Render();
      worst = std::max(worst, ThreadMs() - from);
    }
    music.SetActive(false);
  }
  state.counters["worst_ms"] = worst;
  plat::SetDataFolder(previous);
  plat::Install(nullptr);
}
BENCHMARK(BM_CraftedSongSlowestRender)
    ->ArgName("song")
    ->DenseRange(0, 5)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The game's own songs the same way, for comparison.
void BM_GameSongsSlowestRender(benchmark::State& state) {
  static const char* const songs[] = {"Title.vbm", "Stage1.vbm", "Stage2.vbm", "Stage3.vbm", "Stage4.vbm",
                                      "boss.vbm",  "Cont.vbm",   "Gov.vbm",    "Ending.vbm"};
  BenchHost host;
  plat::Install(&host);
  const std::string previous = plat::DataFolder();
  plat::SetDataFolder(RILO_GAME_DIR);
  double worst = 0;
  for (auto _ : state) {
    TVombrel music;
    for (const char* song : songs) {
      music.LoadMusic(plat::DataFile(song));
      music.StartSong();
      for (int frame = 0; frame < 60 * 1000 / 17; ++frame) {
        host.Device.Bytes += 375;
        const double from = ThreadMs();
        music.Render();
        worst = std::max(worst, ThreadMs() - from);
      }
    }
  }
  state.counters["worst_ms"] = worst;
  plat::SetDataFolder(previous);
  plat::Install(nullptr);
}
BENCHMARK(BM_GameSongsSlowestRender)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

// Crafted scripts through the runner: every step as full as a script may make it. The argument:
// 0, lines of every kind up to the cap (keys lines, the slowest to deliver); 1, the most idle
// calls; 2, both kinds at once.
std::string HeavyScript(int kind, int steps) {
  std::string text;
  for (int step = 200; step < 200 + steps; ++step) {
    const std::string at = std::to_string(step);
    const int64_t lines = kind == 1 ? 1 : MaxEventsPerStep - (kind == 2 ? 1 : 0);
    for (int64_t i = 0; i < lines && kind != 1; ++i) text += at + (i % 2 ? " keys 65 68 87 83 75 76 32 84 27 3 4\n" : " keys 37 39 38 40 90 88 13 65 81 1 2\n");
    if (kind != 0) text += at + " idle " + std::to_string(MaxIdleCalls) + "\n";
  }
  return text;
}

void BM_CraftedScriptSlowestStep(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string text = HeavyScript(kind, 50);
  double worst = 0;
  for (auto _ : state) {
    TScript script;
    std::string error;
    if (!script.Parse(text, error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    SimRunner runner;
    SimOptions options;
    options.DataDir = RILO_GAME_DIR;
    runner.SetScript(std::move(script));
    if (!runner.Start(options)) {
      state.SkipWithError("start-up failed");
      return;
    }
    while (runner.Step < 260) {
      const double from = ThreadMs();
      runner.StepOnce();
      worst = std::max(worst, ThreadMs() - from);
    }
  }
  state.counters["worst_ms"] = worst;
}
BENCHMARK(BM_CraftedScriptSlowestStep)
    ->ArgName("script")
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
