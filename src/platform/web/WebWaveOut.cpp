/*
 * Moves samples from the shared ring to the audio node by one of two routes. Without the frame
 * clock, Pull takes them straight from the ring; with it, Advance plays the ring into a queue and
 * Pull only drains that queue. The calls that manage the device answer with an error code until
 * Open has succeeded, and Write also needs a prepared buffer.
 */
#include "platform/web/WebWaveOut.h"

#include <algorithm>

#include "platform/web/Page.h"

namespace plat {

namespace {

// Frame clock: how much played sound is kept for the node before the oldest is dropped (the
// node does not run until the player's first key).
constexpr size_t kMaxSounding = WaveRate * 10;

// A sample as the node's output, -1 ... 1.
float Output(uint8_t sample) { return (static_cast<float>(sample) - 128.0f) / 128.0f; }

}  // namespace

uint32_t WebWaveOut::Open() {
  if (Open_) return mm::MMSYSERR_ALLOCATED;
  if (!rilo_audio_open()) return mm::MMSYSERR_NODRIVER;  // no Web Audio: the game runs silent
  Open_ = true;
  Ring_ = WaveRing{};
  Clock_.Restart();
  Sounding_.clear();
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Reset() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Ring_.Reset();
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!buffer || length == 0) return mm::MMSYSERR_NOTSUPPORTED;
  Ring_.Prepare(buffer, length, loops);
  // A chunk of 100 samples asks for a node of 256; a chunk of 512 stays 512.
  rilo_audio_node(static_cast<int>(std::max<uint32_t>(256, WaveChunk(length))));
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Write() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!Ring_.Prepared()) return mm::WAVERR_UNPREPARED;
  Ring_.Start();
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Restart() { return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE; }

uint32_t WebWaveOut::GetPosition(uint32_t& bytesPlayed) {
  // With the frame clock this counts at Advance, so it can run ahead of what the node has sounded.
  bytesPlayed = Open_ ? Ring_.Played() : 0;
  return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE;
}

uint32_t WebWaveOut::Unprepare() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Ring_.Unprepare();
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Close() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  rilo_audio_close();
  Open_ = false;
  Ring_.Unprepare();
  Sounding_.clear();
  return mm::MMSYSERR_NOERROR;
}

void WebWaveOut::SetVolume(int percent) { Volume_ = std::clamp(percent, 0, 100); }

int WebWaveOut::Pull(float* out, int frames) {
  if (frames <= 0) return 0;
  int played = 0;
  if (!FrameClock_) {
    float* to = out;
    played = static_cast<int>(Ring_.Play(uint32_t(frames), [&](const uint8_t* from, uint32_t count) {
      // The ring may hand over its samples in several pieces, so the write position lives outside
      // the callback. A scaled byte of 128 becomes 0.0, and 0 becomes -1.0.
      for (uint32_t i = 0; i < count; ++i) *to++ = Output(AtVolume(from[i], Volume_));
    }));
  } else {
    for (; played < frames && !Sounding_.empty(); ++played) {
      out[played] = Output(Sounding_.front());
      Sounding_.pop_front();
    }
  }
  // If 100 of 256 frames were played, the last 156 are zeroed, so no stale output sounds.
  std::fill(out + played, out + frames, 0.0f);
  return played;
}

void WebWaveOut::Advance(uint32_t ms) {
  if (!Open_ || !FrameClock_) return;
  Ring_.Play(Clock_.Samples(ms), [this](const uint8_t* from, uint32_t count) {
    // Volume is applied on queueing, so a later SetVolume leaves waiting samples as they are.
    for (uint32_t i = 0; i < count; ++i) Sounding_.push_back(AtVolume(from[i], Volume_));
  });
  while (Sounding_.size() > kMaxSounding) Sounding_.pop_front();
}

}  // namespace plat
