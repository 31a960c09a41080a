// The virtual wave device: its play position follows the virtual clock (22050 samples per
// second, fractions carried) and it can record every sample it plays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"

namespace plat {

class HeadlessWaveOut : public WaveOut {
 public:
  uint32_t Open() override;
  uint32_t Reset() override;
  uint32_t Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) override;
  uint32_t Write() override;
  uint32_t Restart() override;
  uint32_t GetPosition(uint32_t& bytesPlayed) override;
  uint32_t Unprepare() override;
  uint32_t Close() override;

  // The virtual clock moved on by `ms`: the device plays what is due, recording it.
  void Advance(uint32_t ms);
  // When false, Open fails with MMSYSERR_NODRIVER (a machine without a sound device).
  void SetAvailable(bool available) { Available_ = available; }
  void SetRecording(bool on) { Recording_ = on; }
  const std::vector<uint8_t>& Recorded() const { return Recorded_; }

 private:
  bool Available_ = true;
  bool Recording_ = false;
  std::vector<uint8_t> Recorded_;
};

}  // namespace plat
