#include "platform/web/WebWaveOut.h"

#include <algorithm>

#include "platform/web/Page.h"

namespace plat {

namespace {

// Frame clock: how much played sound is kept for the node before the oldest is dropped (the
// node does not run until the player's first key).
constexpr size_t kMaxSounding = 22050 * 10;

}  // namespace

uint32_t WebWaveOut::Open() {
  if (Open_) return mm::MMSYSERR_ALLOCATED;
  if (!rilo_audio_open()) return mm::MMSYSERR_NODRIVER;  // no Web Audio: the game runs silent
  Open_ = true;
  Playing_ = false;
  Buffer_ = nullptr;
  Length_ = 0;
  Played_ = 0;
  Fraction_ = 0;
  Sounding_.clear();
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Reset() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Playing_ = false;
  Played_ = 0;
  RingPos_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!buffer || length == 0) return mm::MMSYSERR_NOTSUPPORTED;
  Buffer_ = buffer;
  Length_ = length;
  Loops_ = loops;
  rilo_audio_node(static_cast<int>(std::max<uint32_t>(256, WaveChunk(length))));
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Write() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!Buffer_) return mm::WAVERR_UNPREPARED;
  Playing_ = true;
  RingPos_ = 0;
  LapsDone_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Restart() { return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE; }

uint32_t WebWaveOut::GetPosition(uint32_t& bytesPlayed) {
  bytesPlayed = Played_;
  return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE;
}

uint32_t WebWaveOut::Unprepare() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Playing_ = false;
  Buffer_ = nullptr;
  Length_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Close() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  rilo_audio_close();
  Open_ = false;
  Playing_ = false;
  Buffer_ = nullptr;
  Length_ = 0;
  Sounding_.clear();
  return mm::MMSYSERR_NOERROR;
}

void WebWaveOut::SetVolume(int percent) { Volume_ = std::clamp(percent, 0, 100); }

float WebWaveOut::Take() {
  if (!Playing_) return 0.0f;
  const uint8_t sample = Buffer_[RingPos_];
  ++Played_;
  if (++RingPos_ == Length_) {
    RingPos_ = 0;
    if (Loops_ != LoopForever && ++LapsDone_ >= Loops_) Playing_ = false;  // the laps are used up
  }
  return (static_cast<float>(sample) - 128.0f) / 128.0f * static_cast<float>(Volume_) / 100.0f;
}

int WebWaveOut::Pull(float* out, int frames) {
  int played = 0;
  for (int i = 0; i < frames; ++i) {
    out[i] = 0.0f;
    if (!FrameClock_ && Open_ && Playing_) {
      out[i] = Take();
      ++played;
    } else if (FrameClock_ && !Sounding_.empty()) {
      out[i] = Sounding_.front();
      Sounding_.pop_front();
      ++played;
    }
  }
  return played;
}

void WebWaveOut::Advance(uint32_t ms) {
  if (!Open_ || !FrameClock_) return;
  Fraction_ += uint64_t{ms} * 22050;
  uint64_t due = Fraction_ / 1000;
  Fraction_ %= 1000;
  for (; Playing_ && due > 0; --due) Sounding_.push_back(Take());
  while (Sounding_.size() > kMaxSounding) Sounding_.pop_front();
}

}  // namespace plat
