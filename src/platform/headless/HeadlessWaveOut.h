// The virtual wave device: its play position follows the virtual clock (22050 samples per
// second, fractions carried), it plays the caller's buffer in a loop for the given number of
// laps and it can record every sample it plays, in order, as played. By default it takes one
// sample at a time; with a chunk of n it takes n samples at once whenever it has played the
// ones it took before, as real devices do, so its position moves in steps of n and runs up to
// n - 1 samples ahead of the clock. In a replay it answers what the recorded device answered
// (see WaveOut::Replay): its count then moves by the recorded amounts at the polls, and it plays
// (and records) the samples up to each count as the poll asks for it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/Platform.h"
#include "platform/common/WaveRing.h"

namespace plat {

class HeadlessWaveOut : public WaveOut {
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
  void Replay(const WaveAnswers* answers) override;

  // The virtual clock moved on by `ms`: the device plays what is due, recording it.
  void Advance(uint32_t ms);
  // When false, Open fails with MMSYSERR_NODRIVER (a machine without a sound device).
  void SetAvailable(bool available) { Available_ = available; }
  void SetRecording(bool on) { Recording_ = on; }
  // Samples taken at a time (1 ... 32768; 1 by default).
  void SetChunk(uint32_t samples);
  uint32_t Chunk() const { return Chunk_; }
  const std::vector<uint8_t>& Recorded() const { return Recorded_; }
  void ClearRecorded() { Recorded_.clear(); }

  bool IsOpen() const { return Open_; }
  bool IsPlaying() const { return Ring_.Playing(); }
  // Opened by a replay's recorded opening: the count moves only as the recording says.
  bool IsFollowing() const { return Following_; }
  int Volume() const { return Volume_; }

 private:
  // Plays up to `samples` of the ring while playing; answers how many it played.
  uint64_t Take(uint64_t samples);

  bool Available_ = true;
  bool Recording_ = false;
  std::vector<uint8_t> Recorded_;
  bool Open_ = false;
  WaveRing Ring_;           // its count: the bytes played since Open (or the last Reset)
  SampleClock Clock_;
  uint32_t Chunk_ = 1;
  int64_t Owed_ = 0;        // samples due by the clock and not yet taken (below 0: taken ahead)
  int Volume_ = 100;
  WaveAnswers Answers_;  // the recorded answers for the call now running
  size_t NextOpen_ = 0, NextPoll_ = 0;
  bool Following_ = false;
};

}  // namespace plat
