// Ten busy voices (notes all the time, detune, vibrato and slides, a noise drum, a sound effect
// every second) rendered for 60 s of sound in frame-sized renders, and the game's own songs,
// against a plain wave-table loop of ten voices in the same process. The "x_realtime" counter
// is seconds of sound made per second of one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/sound/SEnv.h"
#include "platform/headless/HeadlessPlatform.h"

#include "BenchHost.h"

namespace {

void Put16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// A looping phrase for voice v: notes of a sixteenth to a quarter, a slide (or a note), a tie, a
// rest; with or without vibrato. Voice 9 plays the noise wave.
std::vector<uint8_t> BusyTrack(int v, bool vibratoAndSlide) {
  std::vector<uint8_t> t = {0x64, static_cast<uint8_t>(40 + 8 * v), 0x65, static_cast<uint8_t>(3 + v),
                            0x66, static_cast<uint8_t>(v == 9 ? 95 : v * 7), 0x6B, static_cast<uint8_t>(v),
                            0x6E, static_cast<uint8_t>(v * 5 - 20)};
  if (vibratoAndSlide) t.insert(t.end(), {0x73, 1, static_cast<uint8_t>(10 + v), static_cast<uint8_t>(4 + 3 * v)});
  const int loop = static_cast<int>(t.size());
  const int base = 24 + 4 * v;
  for (int i = 0; i < 8; ++i) {
    t.push_back(static_cast<uint8_t>(base + (i * 5) % 12));
    Put16(t, 2756 * (1 + i % 3));
  }
  if (vibratoAndSlide) {
    t.push_back(0x6A);
    t.push_back(static_cast<uint8_t>(base));
  }
  t.push_back(static_cast<uint8_t>(base + 7));
  Put16(t, 5512);
  t.push_back(0x69);
  t.push_back(static_cast<uint8_t>(base + 12));
  Put16(t, 2756);
  t.push_back(0x63);
  Put16(t, 1378);
  const int jump = static_cast<int>(t.size());
  const int32_t offset = loop - jump;
  t.push_back(0x68);
  for (int i = 0; i < 4; ++i) t.push_back(static_cast<uint8_t>(static_cast<uint32_t>(offset) >> (8 * i)));
  return t;
}

// The argument: how many voices have vibrato and slides (10: all of them, the worst case; 4: a
// lead, a counter-melody and two pads over bass, chords and drums).
void BM_TenVoicesSixtySeconds(benchmark::State& state) {
  BenchHost host;
  plat::Install(&host);
  std::vector<uint8_t> tracks[VoiceCount];
  for (int v = 0; v < VoiceCount; ++v) tracks[v] = BusyTrack(v, v < state.range(0));
  std::vector<uint8_t> effect(8000);
  for (size_t i = 0; i < effect.size(); ++i) effect[i] = static_cast<uint8_t>(128 + ((i / 20) % 2 ? 60 : -60));
  const int64_t total = 60 * 22050;
  const int32_t frame = 375;  // one 17 ms step of the game
  uint64_t checksum = 0;
  for (auto _ : state) {
    TEnveloper env;
    env.SetBufferLength(3000);
    env.Start();
    env.Render();
    for (int v = 0; v < VoiceCount; ++v)
      env.SetTrack(v, tracks[v].data(), static_cast<int32_t>(tracks[v].size()));
    for (int64_t done = 0; done < total; done += frame) {
      if (done % 22050 < frame) env.MixEffect(effect.data(), 128, static_cast<int32_t>(effect.size()));
      host.Device.Bytes += frame;
      env.Render();
      checksum += env.Buffer[env.WriteEnd];
    }
    env.Close();
  }
  benchmark::DoNotOptimize(checksum);
  state.counters["x_realtime"] = benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
  plat::Install(nullptr);
}
BENCHMARK(BM_TenVoicesSixtySeconds)
    ->ArgName("vibrato_voices")
    ->Arg(10)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

// The reference: ten voices of the plainest wave-table loop (each a 32-sample wave at its own
// steady pitch and level: one table read, one add and one phase step per voice and sample), the
// sum clamped into a ring of 3000 samples, in the same frame-sized blocks for 60 s of sound.
// Everything else the synthesizer does (envelopes, vibrato, slides, the byte-code, the noise
// drum, the effect) is what the ten busy voices cost beyond this.
void BM_PlainWaveTable(benchmark::State& state) {
  int32_t levels[VoiceCount][WaveSize];
  uint32_t phase[VoiceCount], step[VoiceCount];
  for (int v = 0; v < VoiceCount; ++v) {
    for (int i = 0; i < WaveSize; ++i) levels[v][i] = ((i * 37 + v * 11) % 256 - 128) * (v + 3) / 64;
    phase[v] = static_cast<uint32_t>(v) * 0x1234567u;
    step[v] = 0x01000000u + static_cast<uint32_t>(v) * 0x00123457u;  // about 1 ... 2.5 kHz
  }
  std::vector<uint8_t> ring(3000);
  size_t cursor = 0;
  const int64_t total = 60 * 22050;
  const int32_t frame = 375;
  int32_t sum[frame];
  for (auto _ : state) {
    for (int64_t done = 0; done < total; done += frame) {
      std::fill_n(sum, frame, 0);
      for (int v = 0; v < VoiceCount; ++v) {
        const int32_t* level = levels[v];
        uint32_t p = phase[v];
        const uint32_t by = step[v];
        for (int32_t k = 0; k < frame; ++k) {
          sum[k] += level[p >> 27];
          p += by;
        }
        phase[v] = p;
      }
      for (int32_t k = 0; k < frame; ++k) {
        ring[cursor] = static_cast<uint8_t>(std::clamp(128 + sum[k], 0, 255));
        if (++cursor == ring.size()) cursor = 0;
      }
    }
    benchmark::DoNotOptimize(ring.data());
    benchmark::ClobberMemory();
  }
  state.counters["x_realtime"] = benchmark::Counter(60.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_PlainWaveTable)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// The game's own songs from the game folder (when built), 60 s each as the game plays them.
void BM_GameSongs(benchmark::State& state) {
  static const char* const songs[] = {"Title.vbm", "Stage1.vbm", "Stage2.vbm", "Stage3.vbm", "Stage4.vbm",
                                      "boss.vbm",  "Cont.vbm",   "Gov.vbm",    "Ending.vbm"};
  BenchHost host;
  plat::Install(&host);
  std::vector<std::vector<uint8_t>> files;
  for (const char* song : songs) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (plat::ReadFile(std::string(RILO_GAME_DIR) + "/" + song, plat::FileKind::Song, bytes, error) ==
        plat::ReadResult::Ok)
      files.push_back(bytes);
  }
  if (files.empty()) {
    state.SkipWithError("no songs in the game folder");
    plat::Install(nullptr);
    return;
  }
  TEnveloper env;
  env.LoadTones(std::string(RILO_GAME_DIR) + "/tones.wdt");
  env.SetBufferLength(3000);
  env.Start();
  env.Render();
  const int64_t total = 60 * 22050;
  for (auto _ : state) {
    for (const std::vector<uint8_t>& file : files) {
      // The tracks as the music component hands them over: after the 5-byte header, each
      // track's length and bytes.
      size_t at = 5;
      for (int v = 0; v < VoiceCount && at + 4 <= file.size(); ++v) {
        int32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= int32_t{file[at + i]} << (8 * i);
        at += 4;
        if (length > 0) {
          env.SetTrack(v, file.data() + at, length);
          at += static_cast<size_t>(length);
        } else {
          env.DropTrack(v);
        }
      }
      for (int64_t done = 0; done < total; done += 375) {
        host.Device.Bytes += 375;
        env.Render();
      }
    }
  }
  state.counters["x_realtime"] =
      benchmark::Counter(60.0 * static_cast<double>(files.size()), benchmark::Counter::kIsIterationInvariantRate);
  env.Close();
  plat::Install(nullptr);
}
BENCHMARK(BM_GameSongs)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
