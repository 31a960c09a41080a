/*
 * Plays a WaveRing, driven in one of two ways: Advance turns clock time into samples, or, after an
 * opening answered by a recording, GetPosition moves the count by the recorded amounts. Both go
 * through Take, which also does the recording. Open comes first, then Prepare, then Write, which
 * starts the play.
 */
#include "platform/headless/HeadlessWaveOut.h"

namespace plat {

uint32_t HeadlessWaveOut::Open() {
  // A replay's opening answers what the recorded one did; a recorded success opens even a
  // device set unavailable, and then the recording moves the count.
  const bool recorded = NextOpen_ < Answers_.Opens.size();
  // The recorded answer is used up even if the opening fails below, so later openings stay in step
  // with the recording.
  const uint32_t result = recorded ? Answers_.Opens[NextOpen_++] : mm::MMSYSERR_NOERROR;
  if (result != mm::MMSYSERR_NOERROR) return result;
  if (Open_) return mm::MMSYSERR_ALLOCATED;
  if (!recorded && !Available_) return mm::MMSYSERR_NODRIVER;
  Following_ = recorded;
  Open_ = true;
  Ring_ = WaveRing{};
  Clock_.Restart();
  Owed_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Reset() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Ring_.Reset();
  Owed_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!buffer || length == 0) return mm::MMSYSERR_NOTSUPPORTED;
  Ring_.Prepare(buffer, length, loops);
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Write() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!Ring_.Prepared()) return mm::WAVERR_UNPREPARED;
  Ring_.Start();
  // Advance adds to Owed_ even while nothing plays; without this the new play would begin with a
  // jump.
  Owed_ = 0;
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Restart() {
  return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE;
}

uint32_t HeadlessWaveOut::GetPosition(uint32_t& bytesPlayed) {
  if (!Open_) {
    bytesPlayed = 0;
    return mm::MMSYSERR_INVALHANDLE;
  }
  // A poll past the end of the recording takes 0 samples, so the count stands still.
  if (Following_) Take(NextPoll_ < Answers_.Played.size() ? Answers_.Played[NextPoll_++] : 0);
  bytesPlayed = Ring_.Played();
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Unprepare() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Ring_.Unprepare();
  return mm::MMSYSERR_NOERROR;
}

uint32_t HeadlessWaveOut::Close() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Open_ = false;
  Following_ = false;
  Ring_.Unprepare();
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
  Owed_ += static_cast<int64_t>(Clock_.Samples(ms));
  if (!Ring_.Playing() || Owed_ <= 0) return;
  // The chunks due; a chunk the laps end in counts whole.
  const uint64_t chunk = Chunk_;
  // Rounds up to whole chunks: with a chunk of 512 and 600 samples owed it asks for 1024. Owed_
  // then falls to -424, and nothing is taken until more than 424 further samples are due. If the
  // laps end after 700 samples, those still count as 1024.
  const uint64_t done = Take((uint64_t(Owed_) + chunk - 1) / chunk * chunk);
  Owed_ -= static_cast<int64_t>((done + chunk - 1) / chunk * chunk);
}

uint64_t HeadlessWaveOut::Take(uint64_t samples) {
  // Skip moves the position and the count just as Play does, so recording does not change the
  // timing.
  if (!Recording_) return Ring_.Skip(samples);
  return Ring_.Play(samples, [this](const uint8_t* from, uint32_t count) {
    if (Volume_ == 100) {  // as it is, without filling the room first
      Recorded_.insert(Recorded_.end(), from, from + count);
      return;
    }
    const size_t at = Recorded_.size();
    Recorded_.resize(at + count);
    CopyAtVolume(from, count, Volume_, Recorded_.data() + at);
  });
}

}  // namespace plat
