// The wave-out device over an SDL audio device (8-bit unsigned mono 22050 Hz; SDL converts
// where the hardware cannot). The audio callback plays the caller's buffer in a loop and
// counts the bytes played.
#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace plat {

class SdlWaveOut : public WaveOut {
 public:
  ~SdlWaveOut() override;
  uint32_t Open() override;
  uint32_t Reset() override;
  uint32_t Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) override;
  uint32_t Write() override;
  uint32_t Restart() override;
  uint32_t GetPosition(uint32_t& bytesPlayed) override;
  uint32_t Unprepare() override;
  uint32_t Close() override;
  void SetVolume(int percent) override;
};

}  // namespace plat
