// What the wave devices share: the caller's buffer played in a loop for a number of laps, with
// its play position and the count of samples played; the volume as the devices apply it; and
// the clock that turns milliseconds into samples. Each device adds how its samples leave: an
// audio callback, a recording, a Web Audio node.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/Platform.h"

namespace plat {

// Samples the wave devices play a second.
constexpr uint32_t WaveRate = 22050;

// A sample at `volume` percent (0 ... 100) around the centre, 128; 100 changes nothing.
constexpr uint8_t AtVolume(uint8_t sample, int volume) {
  return static_cast<uint8_t>(128 + (sample - 128) * volume / 100);
}
// `count` samples of `from` at `volume` into `to`.
void CopyAtVolume(const uint8_t* from, uint32_t count, int volume, uint8_t* to);

// One buffer played in a loop: `loops` laps of it, or LoopForever.
class WaveRing {
 public:
  // The buffer to play (at least one sample); play stops until the next Start.
  void Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops);
  // Forgets the buffer; play stops.
  void Unprepare();
  bool Prepared() const { return Buffer_ != nullptr; }
  // Plays the prepared buffer from its start, with no laps done.
  void Start();
  // Play stops; the position and the count return to 0.
  void Reset();
  bool Playing() const { return Playing_; }
  // Samples played since the ring was made or reset, wrapping at 2^32.
  uint32_t Played() const { return Played_; }

  // Plays up to `n` samples in runs up to the buffer's end, handing each run to
  // `run(const uint8_t* from, uint32_t count)` as it is played; stops early when the laps are
  // used up (or when not playing). Answers how many it played.
  template <class Run>
  uint64_t Play(uint64_t n, Run&& run);
  // Plays up to `n` samples into `out` at `volume`; answers how many.
  uint32_t Take(uint8_t* out, uint32_t n, int volume);
  // Plays up to `n` samples that sound nowhere: the position and the count move as if they
  // did. Answers how many.
  uint64_t Skip(uint64_t n) { return Play(n, [](const uint8_t*, uint32_t) {}); }
  // Copies into `out` at `volume` the samples the ring would play next, up to `n` and at most
  // one lap (less when the laps run out first), without playing them. Answers how many.
  uint32_t Peek(uint8_t* out, uint32_t n, int volume) const;

 private:
  const uint8_t* Buffer_ = nullptr;
  uint32_t Length_ = 0;
  uint32_t Loops_ = 0;
  uint32_t LapsDone_ = 0;
  uint32_t Pos_ = 0;     // next sample to play; below Length_ while playing
  uint32_t Played_ = 0;
  bool Playing_ = false;
};

template <class Run>
uint64_t WaveRing::Play(uint64_t n, Run&& run) {
  uint64_t done = 0;
  while (done < n && Playing_) {
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(n - done, Length_ - Pos_));
    run(Buffer_ + Pos_, count);
    Pos_ += count;
    Played_ += count;  // wraps at 2^32 like a real device's count
    done += count;
    if (Pos_ == Length_) {
      Pos_ = 0;
      if (Loops_ != LoopForever && ++LapsDone_ >= Loops_) Playing_ = false;  // the laps are used up
    }
  }
  return done;
}

// A clock in milliseconds as samples at WaveRate, the fractions of a sample carried from one
// reading to the next so that none is lost to rounding.
class SampleClock {
 public:
  // The samples due for `ms` more milliseconds.
  uint64_t Samples(uint32_t ms) {
    Fraction_ += uint64_t{ms} * WaveRate;
    const uint64_t due = Fraction_ / 1000;
    Fraction_ %= 1000;
    return due;
  }
  void Restart() { Fraction_ = 0; }

 private:
  uint64_t Fraction_ = 0;  // in 1/1000 of a sample
};

}  // namespace plat
