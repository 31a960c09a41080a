// The wave-out device on Web Audio: a context at 22050 samples per second (the browser
// resamples it for the output). Browsers start a page's audio only after the player's first key
// or click, so until then the device stands still. Two kinds of node play it:
//
// - An AudioWorklet (sound.js), on the browser's audio thread. The device's position is the
//   context's own clock, so it moves on while the page is busy. After each frame the device
//   hands the worklet, through its message port, the whole lap of the buffer from the position
//   the game last asked for: that is what the device plays next, since the game rewrites only
//   the stretch just played. So the worklet keeps playing through a stall of the page for as
//   long as a lap lasts (the page sets a buffer of 8192 samples, 371 ms).
// - Where the browser has no AudioWorklet, a script node on the page's own thread, which takes
//   the next samples from the buffer WaveChunk(length) at a time (at least 256, the least a
//   node takes), as the desktop's audio callback does; the device counts the bytes it took.
//
// With the page's frame clock the device plays by that clock instead, one sample at a time like
// the headless device, and the node sounds what it played, in order.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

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

  // The script node wants `frames` samples (-1 ... 1) for the output: answers how many of them
  // the device played (the rest, silence, it had none for: stopped, or not yet played by the
  // frame clock). The volume applies to the 8-bit samples, as on the desktop, so that the node
  // sounds the very samples the desktop's device plays.
  int Pull(float* out, int frames);
  // Plays by the page's frame clock: Advance moves the device on.
  void SetFrameClock(bool on) { FrameClock_ = on; }
  void Advance(uint32_t ms);
  // After each animation frame: hands the worklet what it plays next.
  void Feed();

 private:
  // Whether the worklet plays the device (not yet known while it loads: the device stands).
  static bool Worklet();
  // The worklet: moves the buffer's position on to where the context's clock stands.
  void FollowClock();

  bool Open_ = false;
  bool FrameClock_ = false;
  WaveRing Ring_;                 // its count: the bytes played since Open (or the last Reset)
  SampleClock Clock_;             // frame clock
  std::deque<uint8_t> Sounding_;  // frame clock: played, at the volume, not yet handed to the node
  int Volume_ = 100;
  // The worklet's clock: its frame where the buffer's position stands (once it is known), and
  // whether the game asked for the position (or the volume changed) since the last feed.
  double Clocked_ = 0;
  bool Based_ = false;
  bool Refeed_ = false;
  double Head_ = 0;  // frame clock: the worklet's frame for the next sample played
  std::vector<uint8_t> Lap_;
};

}  // namespace plat
