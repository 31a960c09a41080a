// A headless host whose sound device's play position the benchmark moves itself, so that the
// synthesizer renders exactly the samples the benchmark asks for.
#pragma once

#include <cstdint>

#include "platform/headless/HeadlessPlatform.h"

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
