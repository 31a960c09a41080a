#include "platform/web/WebWaveOut.h"

#include <algorithm>

#include "platform/web/Page.h"

namespace plat {

namespace {

// Frame clock: how much played sound is kept for the node before the oldest is dropped (the
// node does not run until the player's first key).
constexpr size_t kMaxSounding = WaveRate * 10;
// Frame clock and worklet: how far ahead of the worklet's clock the played sound is placed when
// it runs dry (so that it arrives in time), and how much it is handed ahead of its clock at most
// (its store holds 65536 samples).
constexpr double kLead = WaveRate / 10;
constexpr double kAhead = 32768;

// A sample as the node's output, -1 ... 1.
float Output(uint8_t sample) { return (static_cast<float>(sample) - 128.0f) / 128.0f; }

}  // namespace

bool WebWaveOut::Worklet() { return rilo_audio_kind() == 1; }

uint32_t WebWaveOut::Open() {
  if (Open_) return mm::MMSYSERR_ALLOCATED;
  if (!rilo_audio_open()) return mm::MMSYSERR_NODRIVER;  // no Web Audio: the game runs silent
  Open_ = true;
  Ring_ = WaveRing{};
  Clock_.Restart();
  Sounding_.clear();
  Based_ = false;
  Refeed_ = false;
  Head_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Reset() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Ring_.Reset();
  Based_ = false;
  Refeed_ = true;  // the worklet stops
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
  Based_ = false;  // the worklet's clock counts from the next poll
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Restart() { return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE; }

void WebWaveOut::FollowClock() {
  const double frame = rilo_audio_frame();
  if (!Based_) {
    Clocked_ = frame;
    Based_ = true;
  } else if (frame > Clocked_) {
    Ring_.Skip(static_cast<uint64_t>(frame - Clocked_));  // stops where the laps run out
    Clocked_ = frame;
  }
}

uint32_t WebWaveOut::GetPosition(uint32_t& bytesPlayed) {
  if (!Open_) {
    bytesPlayed = 0;
    return mm::MMSYSERR_INVALHANDLE;
  }
  if (!FrameClock_ && Worklet()) {
    FollowClock();
    Refeed_ = true;  // the game renders up to here: the lap from here is what plays next
  }
  bytesPlayed = Ring_.Played();
  return mm::MMSYSERR_NOERROR;
}

uint32_t WebWaveOut::Unprepare() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Ring_.Unprepare();
  Refeed_ = true;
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

void WebWaveOut::SetVolume(int percent) {
  Volume_ = std::clamp(percent, 0, 100);
  Refeed_ = true;  // the lap handed to the worklet is at the volume
}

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

void WebWaveOut::Feed() {
  if (!Open_ || !Worklet()) return;
  if (FrameClock_) {
    // What the frame clock played, in order, placed after what the worklet has.
    const double now = rilo_audio_frame();
    Head_ = std::max(Head_, now + kLead);
    const size_t room = static_cast<size_t>(std::max(0.0, now + kAhead - Head_));
    const size_t count = std::min(Sounding_.size(), room);
    if (count == 0) return;
    Lap_.assign(Sounding_.begin(), Sounding_.begin() + static_cast<ptrdiff_t>(count));
    Sounding_.erase(Sounding_.begin(), Sounding_.begin() + static_cast<ptrdiff_t>(count));
    rilo_audio_feed(Head_, Lap_.data(), static_cast<int>(count));
    Head_ += static_cast<double>(count);
    return;
  }
  if (!Refeed_) return;
  Refeed_ = false;
  if (!Based_) FollowClock();
  // The lap from the position: a stopped device hands over nothing, which stops the worklet.
  Lap_.resize(std::max<size_t>(Lap_.size(), 32768));
  const uint32_t count = Ring_.Peek(Lap_.data(), 32768, Volume_);
  rilo_audio_feed(Clocked_, Lap_.data(), static_cast<int>(count));
}

}  // namespace plat
