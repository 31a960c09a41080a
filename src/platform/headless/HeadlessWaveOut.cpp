#include "platform/headless/HeadlessWaveOut.h"

#include <algorithm>

namespace plat {

uint32_t HeadlessWaveOut::Open() {
  // A replay's opening answers what the recorded one did; a recorded success opens even a
  // device set unavailable, and then the recording moves the count.
  const bool recorded = NextOpen_ < Answers_.Opens.size();
  const uint32_t result = recorded ? Answers_.Opens[NextOpen_++] : mm::MMSYSERR_NOERROR;
  if (result != mm::MMSYSERR_NOERROR) return result;
  if (!recorded && !Available_) return mm::MMSYSERR_NODRIVER;
  if (Open_) return mm::MMSYSERR_ALLOCATED;
  Following_ = recorded;
  Open_ = true;
  Playing_ = false;
  Buffer_ = nullptr;
  Length_ = 0;
  Played_ = 0;
  Fraction_ = 0;
  Owed_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Reset() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Playing_ = false;
  Played_ = 0;
  RingPos_ = 0;
  Owed_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!buffer || length == 0) return mm::MMSYSERR_NOTSUPPORTED;
  Buffer_ = buffer;
  Length_ = length;
  Loops_ = loops;
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Write() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!Buffer_) return mm::WAVERR_UNPREPARED;
  Playing_ = true;
  RingPos_ = 0;
  LapsDone_ = 0;
  Owed_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Restart() {
  return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE;
}

uint32_t HeadlessWaveOut::GetPosition(uint32_t& bytesPlayed) {
  if (Open_ && Following_) Take(NextPoll_ < Answers_.Played.size() ? Answers_.Played[NextPoll_++] : 0);
  bytesPlayed = Played_;
  return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE;
}

uint32_t HeadlessWaveOut::Unprepare() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Playing_ = false;
  Buffer_ = nullptr;
  Length_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Close() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Open_ = false;
  Following_ = false;
  Playing_ = false;
  Buffer_ = nullptr;
  Length_ = 0;
  return mm::MMSYSERR_NOERROR;
}

void HeadlessWaveOut::SetVolume(int percent) {
  Volume_ = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
}

void HeadlessWaveOut::SetChunk(uint32_t samples) {
  Chunk_ = samples < 1 ? 1 : (samples > 32768 ? 32768 : samples);
}

void HeadlessWaveOut::Replay(const WaveAnswers* answers) {
  Answers_ = answers ? *answers : WaveAnswers{};
  NextOpen_ = NextPoll_ = 0;
  if (!answers && Following_) {  // the recording is over: the clock takes the count on from here
    Following_ = false;
    Owed_ = 0;
  }
}

void HeadlessWaveOut::Advance(uint32_t ms) {
  if (!Open_ || Following_) return;
  Fraction_ += uint64_t{ms} * 22050;
  Owed_ += static_cast<int64_t>(Fraction_ / 1000);
  Fraction_ %= 1000;
  if (!Playing_ || Owed_ <= 0) return;
  // The chunks due; a chunk the laps end in counts whole.
  const uint64_t chunk = Chunk_;
  const uint64_t done = Take((uint64_t(Owed_) + chunk - 1) / chunk * chunk);
  Owed_ -= static_cast<int64_t>((done + chunk - 1) / chunk * chunk);
}

uint64_t HeadlessWaveOut::Take(uint64_t samples) {
  // In runs up to the ring's end.
  uint64_t left = samples, done = 0;
  while (left > 0 && Playing_) {
    if (RingPos_ >= Length_) RingPos_ = 0;  // a shorter buffer prepared while playing
    const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(left, Length_ - RingPos_));
    if (Recording_) {
      const uint8_t* from = Buffer_ + RingPos_;
      if (Volume_ == 100) {
        Recorded_.insert(Recorded_.end(), from, from + run);
      } else {
        for (uint32_t i = 0; i < run; ++i)
          Recorded_.push_back(static_cast<uint8_t>(128 + (from[i] - 128) * Volume_ / 100));
      }
    }
    Played_ += run;  // wraps at 2^32 like a real device's count
    RingPos_ += run;
    left -= run;
    done += run;
    if (RingPos_ == Length_) {
      RingPos_ = 0;
      if (Loops_ != LoopForever && ++LapsDone_ >= Loops_) Playing_ = false;  // the laps are used up
    }
  }
  return done;
}

}  // namespace plat
