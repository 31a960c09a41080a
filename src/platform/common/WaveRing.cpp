/*
 * Plays a caller's buffer in laps: Prepare, then Start, then Take, which moves the position
 * through Play, while Peek copies what comes next and moves nothing. Only the pointer is kept, so
 * the buffer must stay alive until Unprepare or another Prepare.
 */
#include "platform/common/WaveRing.h"

#include <algorithm>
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

// Played_ runs on across starts; Reset clears it.
void WaveRing::Start() {
  Pos_ = 0;
  LapsDone_ = 0;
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
    out += count;
  }));
}

uint32_t WaveRing::Peek(uint8_t* out, uint32_t n, int volume) const {
  if (!Playing_) return 0;
  uint64_t left = std::min(n, Length_);
  if (Loops_ != LoopForever) {  // a count of 0 plays one lap, as Play does
    // At least 1, since Play stops the ring once the laps are done. With 2 laps of 100, one done
    // and Pos_ at 30, 70 samples remain.
    const uint64_t laps = std::max<uint32_t>(Loops_, 1) - LapsDone_;
    left = std::min<uint64_t>(left, laps * Length_ - Pos_);
  }
  const uint32_t total = static_cast<uint32_t>(left);
  const uint32_t first = std::min(total, Length_ - Pos_);
  CopyAtVolume(Buffer_ + Pos_, first, volume, out);
  CopyAtVolume(Buffer_, total - first, volume, out + first);
  return total;
}

}  // namespace plat
