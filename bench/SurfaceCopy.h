// The reference the drawing and the headless step are measured against, in the same process:
// one plain copy of a surface of the game's size (768 x 448 bytes).
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

inline void BM_MemcpySurface(benchmark::State& state) {
  std::vector<uint8_t> from(768 * 448, 1), to(768 * 448, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 768 * 448);
}
