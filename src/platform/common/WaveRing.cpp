/*
 * Keeps the ring's state: Prepare or Unprepare sets the buffer, Start rewinds it and begins play,
 * and Take scales to the wanted volume what Play hands over.
 */
#include "platform/common/WaveRing.h"

#include <cstring>

namespace plat {

void CopyAtVolume(const uint8_t* from, uint32_t count, int volume, uint8_t* to) {
  if (volume == 100) {
    std::memcpy(to, from, count);
    return;
  }
  for (uint32_t i = 0; i < count; ++i) to[i] = AtVolume(from[i], volume);
}

void WaveRing::Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) {
  Buffer_ = buffer;
  Length_ = length;
  Loops_ = loops;
  Playing_ = false;
}

void WaveRing::Unprepare() {
  Buffer_ = nullptr;
  Length_ = 0;
  Playing_ = false;
}

void WaveRing::Start() {
  Pos_ = 0;
  LapsDone_ = 0;
  // With length 0 and LoopForever, Play would spin on empty runs.
  Playing_ = Length_ > 0;
}

void WaveRing::Reset() {
  Playing_ = false;
  Pos_ = 0;
  Played_ = 0;
}

uint32_t WaveRing::Take(uint8_t* out, uint32_t n, int volume) {
  return static_cast<uint32_t>(Play(n, [&](const uint8_t* from, uint32_t count) {
    CopyAtVolume(from, count, volume, out);
    // Play makes one call per run, so a wrap continues here.
    out += count;
  }));
}

}  // namespace plat
