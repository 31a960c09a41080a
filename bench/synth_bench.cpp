// Ten busy voices (notes, vibrato, slides, detune, a sampled-style effect every second) rendered
// for 60 s of sound in frame-sized renders. The "x_realtime" counter is seconds of sound made
// per second of one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "sound/SEnv.h"

namespace {

// A device whose play position the benchmark moves itself.
class BenchWave : public plat::WaveOut {
 public:
  uint32_t Open() override { return 0; }
  uint32_t Reset() override { return 0; }
  uint32_t Prepare(const uint8_t*, uint32_t, uint32_t) override { return 0; }
  uint32_t Write() override { return 0; }
  uint32_t Restart() override { return 0; }
  uint32_t GetPosition(uint32_t& bytes) override {
    bytes = Bytes;
    return 0;
  }
  uint32_t Unprepare() override { return 0; }
  uint32_t Close() override { return 0; }
  uint32_t Bytes = 0;
};

class BenchHost : public plat::HeadlessPlatform {
 public:
  plat::WaveOut& Wave() override { return Device; }
  BenchWave Device;
};

void Put16(std::vector<uint8_t>& b, int v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}

// A looping phrase for voice v: notes of a sixteenth to a quarter, a slide, a tie, a rest.
std::vector<uint8_t> BusyTrack(int v) {
  std::vector<uint8_t> t = {0x64, static_cast<uint8_t>(40 + 8 * v), 0x65, static_cast<uint8_t>(3 + v),
                            0x66, static_cast<uint8_t>(v == 9 ? 95 : v * 7), 0x6B, static_cast<uint8_t>(v),
                            0x6E, static_cast<uint8_t>(v * 5 - 20),
                            0x73, 1, static_cast<uint8_t>(10 + v), static_cast<uint8_t>(4 + 3 * v)};
  const int loop = static_cast<int>(t.size());
  const int base = 24 + 4 * v;
  for (int i = 0; i < 8; ++i) {
    t.push_back(static_cast<uint8_t>(base + (i * 5) % 12));
    Put16(t, 2756 * (1 + i % 3));
  }
  t.push_back(0x6A);
  t.push_back(static_cast<uint8_t>(base));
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

void BM_TenVoicesSixtySeconds(benchmark::State& state) {
  BenchHost host;
  plat::Install(&host);
  std::vector<uint8_t> tracks[VoiceCount];
  for (int v = 0; v < VoiceCount; ++v) tracks[v] = BusyTrack(v);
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
BENCHMARK(BM_TenVoicesSixtySeconds)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace

BENCHMARK_MAIN();
