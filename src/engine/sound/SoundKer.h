// The wave output streamer: one ring of 8-bit samples that the wave-out device plays in a loop.
// Whenever the program gets the chance it asks how far the device has played and overwrites the
// stretch just played with new samples, which then sound one lap later. The synthesizer derives
// from it.
#pragma once

#include <cstdint>
#include <string>

#include "engine/sound/SFormat.h"
#include "platform/Platform.h"

constexpr int32_t RingCapacity = 32768;
// The ring is rendered once per 17 ms frame. Between two renders the device must not play it
// round: it plays up to a frame's samples (two frames' when a frame comes a step late) plus the
// chunk it takes at a time, 128 for a ring this short. A shorter length is raised to this one
// when the device opens.
constexpr int32_t FrameSamples = (17 * SampleRate + 999) / 1000;  // 375
constexpr int32_t MinRingLength = 2 * FrameSamples + 128;         // 878 samples, 40 ms
static_assert(plat::WaveChunk(MinRingLength) == 128);

// The sample format: PCM, mono, 22050 samples per second, 8 bits unsigned (128 is silence).
struct TWaveFormat {
  uint16_t FormatTag = 1;
  uint16_t Channels = 1;
  uint32_t SamplesPerSec = SampleRate;
  uint32_t AvgBytesPerSec = SampleRate;
  uint16_t BlockAlign = 1;
  uint16_t BitsPerSample = 8;
  uint16_t ExtraSize = 0;
};

// The device's buffer descriptor: the one buffer is a loop by itself.
struct TWaveHeader {
  static constexpr uint32_t BeginLoop = 4, EndLoop = 8;
  const uint8_t* Data = nullptr;
  uint32_t BufferLength = 0;
  uint32_t Flags = 0;
  uint32_t Loops = 0;
};

// Told what the device answered the streamer, as it answers: a recording keeps it, because what
// the game does next (how far the music moves) follows from it.
class TDeviceListener {
 public:
  virtual ~TDeviceListener() = default;
  // An opening of the device ended with `result` (0: it opened and plays).
  virtual void DeviceOpened(uint32_t result) = 0;
  // A poll of the position found the device `played` bytes on from the poll before (from the
  // opening, for the first).
  virtual void DevicePolled(uint32_t played) = 0;
};

class TSoundGenerator {
 public:
  TSoundGenerator();
  virtual ~TSoundGenerator();
  TSoundGenerator(const TSoundGenerator&) = delete;
  TSoundGenerator& operator=(const TSoundGenerator&) = delete;

  uint32_t LastResult = 0;
  std::string LastError;
  plat::WaveOut* Handle = nullptr;  // the device while open
  TWaveFormat Format;
  TWaveHeader Header;
  uint32_t Position = 0;      // the device's count of bytes played at the last poll
  uint32_t RenderedAt = 0;    // that count at the last render
  uint8_t Buffer[RingCapacity];
  int32_t BufferLength = 11025;
  int32_t NewBufferLength = 11025;
  int32_t PlayPos = 0;
  int32_t WriteEnd = 0;
  int32_t Cursor = 0;
  bool IsOpen = false;
  bool Unavailable = false;
  TDeviceListener* Listener = nullptr;

  // Takes n for the next Open when 256 <= n < 30000; ignores any other value. Open uses at
  // least MinRingLength.
  void SetBufferLength(int32_t n);
  void Open();
  void Close();
  void Silence();
  // The device position inside the ring (0 while closed): the bytes played since Open modulo
  // BufferLength, followed from poll to poll so that it stays right when the count wraps.
  int32_t PollPosition();
  // Bytes the device has played since the last render (after a poll; wraps safely).
  uint32_t PlayedSinceRender() const { return Position - RenderedAt; }
  static std::string ErrorName(uint32_t code);

 private:
  // Keeps a failing result code and its name; answers whether the call failed.
  bool Failed(uint32_t result);
  int32_t RingPos_ = 0;  // the device position inside the ring at the last poll
};
