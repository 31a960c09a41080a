// The wave-out device over an SDL audio device: 8-bit unsigned mono 22050 Hz (SDL converts
// where the hardware cannot). The audio callback takes WaveChunk(length) samples of the
// caller's buffer at a time, plays the buffer in a loop for the given number of laps and counts
// the bytes played. When the device disappears it is closed and reopened at once on the default
// device; while there is none, the count goes on with the clock, another opening is tried about
// once a second and whenever an output device appears, and play carries on where the count
// stands.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/Platform.h"
#include "platform/common/WaveRing.h"

namespace plat {

class SdlWaveOut : public WaveOut {
 public:
  ~SdlWaveOut() override;
  uint32_t Open() override;
  uint32_t Reset() override;
  uint32_t Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) override;
  uint32_t Write() override;
  uint32_t Restart() override;
  uint32_t GetPosition(uint32_t& bytesPlayed) override;
  uint32_t Unprepare() override;
  uint32_t Close() override;
  void SetVolume(int percent) override;

  // For the backend's event loop, on SDL_AUDIODEVICEADDED (added) and SDL_AUDIODEVICEREMOVED:
  // pass the event's `adevice.which` and whether `adevice.iscapture` is set.
  void OnAudioDeviceEvent(bool added, uint32_t which = 0, bool capture = false);

  bool IsOpen() const { return Open_; }
  // The device went away and has not come back yet.
  bool IsLost() const { return Lost_; }
  uint32_t DeviceId() const { return Device_; }
  uint32_t Chunk() const { return Chunk_; }

 private:
  static void Callback(void* self, uint8_t* stream, int length);
  void Play(uint8_t* out, int length);  // on the audio thread, under the device lock
  bool OpenDevice();
  void CloseDevice();
  void Lose();
  void PlayLost();  // while lost: moves play on by the time that passed
  bool TryReopen();
  void Lock();
  void Unlock();

  uint32_t Device_ = 0;
  bool StartedAudio_ = false;  // this object initialised SDL's audio subsystem
  bool Open_ = false;
  bool Lost_ = false;
  uint32_t Chunk_ = 512;        // samples per callback; Prepare chooses it from the length
  uint32_t LostTicks_ = 0;      // clock when play was last moved on while lost
  uint32_t RetryTicks_ = 0;     // clock of the last try to reopen while lost
  SampleClock LostClock_;

  // Shared with the audio callback: the ring is used under the device lock (while there is a
  // device), the volume, set at any time, is read once per callback.
  WaveRing Ring_;
  std::atomic<int> Volume_{100};
};

}  // namespace plat
