// The SDL wave-out device, on SDL's disk audio driver: it writes what the device plays to a file.
// The streamer on it in real time plays what it plays on the headless device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound/SVombrel.h"
#include "platform/sdl/SdlWaveOut.h"
#include "support/SoundSupport.h"

using namespace soundtest;

namespace {

// Waits (up to two seconds) until the device has played `bytes`.
bool WaitPlayed(plat::SdlWaveOut& wave, uint32_t bytes) {
  for (int i = 0; i < 400; ++i) {
    uint32_t played = 0;
    wave.GetPosition(played);
    if (played >= bytes) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

class SdlDevice : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", dir.File("out.raw").c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // as fast as it goes
    for (int i = 0; i < 1000; ++i) ring[i] = static_cast<uint8_t>(1 + i % 250);
  }
  ScratchDir dir;
  uint8_t ring[1000];
};

}  // namespace

TEST_F(SdlDevice, PlaysTheRingInALoopForItsLapsAndCountsTheBytes) {
  plat::SdlWaveOut wave;
  ASSERT_EQ(wave.Open(), 0u);
  EXPECT_EQ(wave.Open(), plat::mm::MMSYSERR_ALLOCATED);
  wave.Reset();
  ASSERT_EQ(wave.Prepare(ring, 1000, 3), 0u);
  ASSERT_EQ(wave.Write(), 0u);
  ASSERT_EQ(wave.Restart(), 0u);
  ASSERT_TRUE(WaitPlayed(wave, 3000));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  uint32_t played = 0;
  wave.GetPosition(played);
  EXPECT_EQ(played, 3000u);  // three laps, then it stops by itself
  wave.Unprepare();
  wave.Close();
  EXPECT_EQ(wave.Close(), plat::mm::MMSYSERR_INVALHANDLE);
  // The file holds silence until the write, then the ring three times, then silence.
  const Bytes out = ReadFile(dir.File("out.raw"));
  size_t start = 0;
  while (start < out.size() && out[start] == 128) ++start;
  ASSERT_GE(out.size(), start + 3000);
  for (size_t i = 0; i < 3000; ++i) ASSERT_EQ(out[start + i], ring[i % 1000]) << i;
  for (size_t i = start + 3000; i < out.size(); ++i) ASSERT_EQ(out[i], 128) << i;
}

TEST_F(SdlDevice, ALoopWithoutEndPlaysOnPastAnyLapCount) {
  plat::SdlWaveOut wave;
  ASSERT_EQ(wave.Open(), 0u);
  uint8_t one = 128;
  ASSERT_EQ(wave.Prepare(&one, 1, plat::LoopForever), 0u);
  ASSERT_EQ(wave.Write(), 0u);
  // Laps of one sample, past the 163840 a looped buffer was once limited to.
  uint32_t played = 0;
  for (int i = 0; i < 2000 && played <= 200000; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    wave.GetPosition(played);
  }
  EXPECT_GT(played, 200000u);
  wave.Close();
}

TEST_F(SdlDevice, VolumeScalesAroundTheCentre) {
  plat::SdlWaveOut wave;
  wave.SetVolume(50);
  ASSERT_EQ(wave.Open(), 0u);
  wave.Prepare(ring, 1000, 1);
  wave.Write();
  ASSERT_TRUE(WaitPlayed(wave, 1000));
  wave.Close();
  const Bytes out = ReadFile(dir.File("out.raw"));
  size_t start = 0;
  while (start < out.size() && out[start] == 128) ++start;
  ASSERT_GE(out.size(), start + 1000);
  for (size_t i = 0; i < 1000; ++i) {
    if (ring[i] == 128) continue;  // scaled to 128 as well: where the silence ends is unclear
    ASSERT_EQ(out[start + i], 128 + (ring[i] - 128) * 50 / 100) << i;
  }
}

TEST_F(SdlDevice, ANewBufferStopsPlayUntilTheNextWrite) {
  plat::SdlWaveOut wave;
  ASSERT_EQ(wave.Open(), 0u);
  wave.Prepare(ring, 1000, plat::LoopForever);
  wave.Write();
  ASSERT_TRUE(WaitPlayed(wave, 2000));
  ASSERT_EQ(wave.Prepare(ring, 600, plat::LoopForever), 0u);
  uint32_t stopped = 0, later = 0;
  wave.GetPosition(stopped);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  wave.GetPosition(later);
  EXPECT_EQ(later, stopped);
  ASSERT_EQ(wave.Write(), 0u);
  EXPECT_TRUE(WaitPlayed(wave, stopped + 2000));
  wave.Close();
}

TEST_F(SdlDevice, TakesChunksOfAQuarterOfTheRingOrLess) {
  struct Case { uint32_t length, chunk; };
  const Case cases[] = {{1, 128},    {503, 128},  {1023, 128},  {1024, 256}, {2047, 256},
                        {3000, 512}, {4096, 1024}, {8191, 1024}, {8192, 2048}, {29999, 2048}};
  for (const Case& c : cases) EXPECT_EQ(plat::WaveChunk(c.length), c.chunk) << c.length;
  // The callback takes the chunk of the ring prepared: the count moves in whole chunks.
  for (const uint32_t length : {1000u, 3000u, 8192u}) {
    std::vector<uint8_t> big(length, 128);
    plat::SdlWaveOut wave;
    ASSERT_EQ(wave.Open(), 0u);
    ASSERT_EQ(wave.Prepare(big.data(), length, plat::LoopForever), 0u);
    ASSERT_EQ(wave.Write(), 0u);
    EXPECT_EQ(wave.Chunk(), plat::WaveChunk(length));
    ASSERT_TRUE(WaitPlayed(wave, 5 * wave.Chunk()));
    for (int i = 0; i < 20; ++i) {
      uint32_t played = 0;
      wave.GetPosition(played);
      ASSERT_EQ(played % wave.Chunk(), 0u) << length;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    wave.Close();
  }
}

TEST_F(SdlDevice, ALostDeviceIsReopenedAtOnceOrRetriedEverySecondAndKeepsCounting) {
  plat::SdlWaveOut wave;
  ASSERT_EQ(wave.Open(), 0u);
  wave.Prepare(ring, 1000, plat::LoopForever);
  wave.Write();
  ASSERT_TRUE(WaitPlayed(wave, 2000));
  wave.OnAudioDeviceEvent(false, wave.DeviceId() + 1000);  // another device: nothing happens
  EXPECT_FALSE(wave.IsLost());
  wave.OnAudioDeviceEvent(false, wave.DeviceId(), true);   // a capture device: nothing either
  EXPECT_FALSE(wave.IsLost());
  // Another default device is there: play goes on on it at once.
  uint32_t before = 0, after = 0;
  wave.GetPosition(before);
  wave.OnAudioDeviceEvent(false, wave.DeviceId());
  EXPECT_FALSE(wave.IsLost());
  EXPECT_NE(wave.DeviceId(), 0u);
  EXPECT_TRUE(WaitPlayed(wave, before + 5000));

  // No device can be opened (the disk driver's file cannot be made): the count follows the
  // clock, 22.05 samples a millisecond, while nothing plays.
  const std::string file = dir.File("out.raw");
  setenv("SDL_DISKAUDIOFILE", dir.File("missing/out.raw").c_str(), 1);
  wave.OnAudioDeviceEvent(false, wave.DeviceId());
  EXPECT_TRUE(wave.IsLost());
  wave.GetPosition(before);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  wave.GetPosition(after);
  EXPECT_NEAR(after - before, ms * 22.05, 3 * 22.05);
  EXPECT_TRUE(wave.IsLost());
  // A device to be had again: the polls try it about once a second, without any event.
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  wave.GetPosition(after);
  const bool tooSoon = !wave.IsLost();
  for (int i = 0; i < 300 && wave.IsLost(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    wave.GetPosition(after);
  }
  const double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_FALSE(wave.IsLost());
  if (waited < 900) {
    EXPECT_FALSE(tooSoon) << "reopened before a second had passed";
  }
  EXPECT_TRUE(WaitPlayed(wave, after + 5000));
  // An output device that arrives is tried at once.
  setenv("SDL_DISKAUDIOFILE", dir.File("missing/out.raw").c_str(), 1);
  wave.OnAudioDeviceEvent(false, wave.DeviceId());
  EXPECT_TRUE(wave.IsLost());
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  wave.OnAudioDeviceEvent(true);
  EXPECT_FALSE(wave.IsLost());
  wave.Close();
}

TEST(SdlDeviceMissing, NoDriverGivesTheNoDriverCode) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  plat::SdlWaveOut wave;
  EXPECT_EQ(wave.Open(), plat::mm::MMSYSERR_NODRIVER);
  uint32_t played = 7;
  EXPECT_EQ(wave.GetPosition(played), plat::mm::MMSYSERR_INVALHANDLE);
  EXPECT_EQ(played, 0u);
}

namespace {

// A headless host whose wave device is the SDL one.
class SdlSoundHost : public plat::HeadlessPlatform {
 public:
  SdlSoundHost() { plat::Install(this); }
  ~SdlSoundHost() override { plat::Install(nullptr); }
  plat::WaveOut& Wave() override { return Device; }
  plat::SdlWaveOut Device;
};

// The game's stage song and, every 30 frames, its shot effect, rendered once per 17 ms frame
// for `seconds`: in real time on the SDL device, or on the virtual clock of the headless one.
// Answers what the headless device played and counts the effects started in `effects`.
Bytes PlayFrames(plat::HeadlessPlatform& host, bool realTime, bool song, size_t* effects, double seconds) {
  TVombrel vb;
  TWavLoader* shot = vb.LoadEffect("shot.wav");
  if (song) vb.LoadMusic("Stage1.vbm");
  vb.StartSong();
  vb.Render();
  const auto start = std::chrono::steady_clock::now();
  const int frames = static_cast<int>(seconds * 1000 / 17);
  for (int f = 1; f <= frames; ++f) {
    if (realTime)
      std::this_thread::sleep_until(start + std::chrono::milliseconds(17 * f));
    else
      host.Advance(17);
    if (effects && f % 30 == 0 && f + 30 < frames) {
      vb.PlayEffect(shot, 128);
      *effects += 1;
    }
    vb.Render();
  }
  vb.SetActive(false);
  return host.WaveDevice.Recorded();
}

// From the first sample that is not silence on.
Bytes FromFirstSound(const Bytes& b) {
  const auto first = std::find_if(b.begin(), b.end(), [](uint8_t x) { return x != 128; });
  return Bytes(first, b.end());
}

size_t CountWhole(const Bytes& played, const Bytes& effect) {
  size_t n = 0;
  for (size_t i = 0; i + effect.size() <= played.size(); ++i)
    if (std::memcmp(&played[i], effect.data(), effect.size()) == 0) {
      ++n;
      i += effect.size() - 1;
    }
  return n;
}

}  // namespace

TEST(SdlStreamer, InRealTimeTheDevicePlaysWhatTheHeadlessDevicePlays) {
  ScratchDir dir;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", dir.File("out.raw").c_str(), 1);
  unsetenv("SDL_DISKAUDIODELAY");  // real time
  // The song: the same samples in the same order (the device plays them a chunk at a time
  // from its own clock, the frames come when the sleeps end).
  Bytes reference;
  {
    plat::HeadlessPlatform host;
    plat::Install(&host);
    host.WaveDevice.SetRecording(true);
    reference = FromFirstSound(PlayFrames(host, false, true, nullptr, 3));
    plat::Install(nullptr);
  }
  {
    SdlSoundHost host;
    PlayFrames(host, true, true, nullptr, 3);
  }
  const Bytes real = FromFirstSound(ReadFile(dir.File("out.raw")));
  const size_t common = std::min(real.size(), reference.size());
  ASSERT_GT(common, 22050u * 2);
  size_t equal = 0;
  for (size_t i = 0; i < common; ++i) equal += real[i] == reference[i];
  EXPECT_EQ(equal, common);

  // The effect over silence: every one whole.
  size_t started = 0;
  {
    SdlSoundHost host;
    PlayFrames(host, true, false, &started, 3);
  }
  const TWavLoader shot("shot.wav");
  const Bytes effect(shot.Data, shot.Data + shot.Count);
  EXPECT_GT(started, 2u);
  EXPECT_EQ(CountWhole(ReadFile(dir.File("out.raw")), effect), started);
}
