// The wave-out device on Web Audio: a context at 22050 samples per second (the browser
// resamples it for the output) whose script node asks for the next samples of the looping
// buffer, WaveChunk(length) at a time (at least 256, the least a node takes), as the desktop's
// audio callback does; the device counts the bytes it has taken. Browsers start a page's audio
// only after the player's first key or click, so until then the device stands still.
//
// With the page's frame clock the device plays by that clock instead, one sample at a time like
// the headless device, and the node sounds what it played, in order.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/Platform.h"
#include "platform/common/WaveRing.h"

namespace plat {

class WebWaveOut : public WaveOut {
 public:
  uint32_t Open() override;
  uint32_t Reset() override;
  uint32_t Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) override;
  uint32_t Write() override;
  uint32_t Restart() override;
  uint32_t GetPosition(uint32_t& bytesPlayed) override;
  uint32_t Unprepare() override;
  uint32_t Close() override;
  void SetVolume(int percent) override;

  // The node wants `frames` samples (-1 ... 1) for the output: answers how many of them the
  // device played (the rest, silence, it had none for: stopped, or not yet played by the frame
  // clock). The volume applies to the 8-bit samples, as on the desktop, so that the node sounds
  // the very samples the desktop's device plays.
  int Pull(float* out, int frames);
  // Plays by the page's frame clock: Advance moves the device on.
  void SetFrameClock(bool on) { FrameClock_ = on; }
  void Advance(uint32_t ms);

 private:
  bool Open_ = false;
  bool FrameClock_ = false;
  WaveRing Ring_;                 // its count: the bytes taken since Open (or the last Reset)
  SampleClock Clock_;             // frame clock
  std::deque<uint8_t> Sounding_;  // frame clock: played, at the volume, not yet handed to the node
  int Volume_ = 100;
};

}  // namespace plat
