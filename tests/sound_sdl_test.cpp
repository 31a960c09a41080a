// The SDL wave-out device, on SDL's disk audio driver: it writes what the device plays to a file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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

TEST_F(SdlDevice, ALostDeviceKeepsCountingAndComesBackWithTheSameRing) {
  plat::SdlWaveOut wave;
  ASSERT_EQ(wave.Open(), 0u);
  wave.Prepare(ring, 1000, 1000000);
  wave.Write();
  ASSERT_TRUE(WaitPlayed(wave, 2000));
  wave.OnAudioDeviceEvent(false, wave.DeviceId() + 1000);  // another device: nothing happens
  EXPECT_FALSE(wave.IsLost());
  wave.OnAudioDeviceEvent(false, wave.DeviceId(), true);   // a capture device: nothing either
  EXPECT_FALSE(wave.IsLost());
  wave.OnAudioDeviceEvent(false, wave.DeviceId());
  EXPECT_TRUE(wave.IsLost());
  uint32_t before = 0, after = 0;
  wave.GetPosition(before);
  const auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  wave.GetPosition(after);
  // The count follows the clock while no device plays: 22.05 samples a millisecond.
  EXPECT_NEAR(after - before, ms * 22.05, 3 * 22.05);
  wave.OnAudioDeviceEvent(true);
  EXPECT_FALSE(wave.IsLost());
  EXPECT_NE(wave.DeviceId(), 0u);
  EXPECT_TRUE(WaitPlayed(wave, after + 5000));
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
