// The looping buffer the wave devices share: its count wraps at 2^32 as a device's does, and
// what it plays is the buffer in order across its end, at the volume. (The laps, the loop
// without end and the volume's rounding are pinned through the devices' own tests.)
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/common/WaveRing.h"

TEST(WaveRing, CountsOnPastTwoToThe32AndPlaysTheBufferInOrderAcrossItsEnd) {
  std::vector<uint8_t> buffer(65536);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(i * 7);
  plat::WaveRing ring;
  ring.Prepare(buffer.data(), 65536, plat::LoopForever);
  ring.Start();
  const uint64_t skipped = (uint64_t{1} << 32) - 10;
  ASSERT_EQ(ring.Skip(skipped), skipped);  // 65536 laps less 10 samples
  EXPECT_EQ(ring.Played(), 0xFFFFFFF6u);
  uint8_t out[20];
  ASSERT_EQ(ring.Take(out, 20, 50), 20u);
  EXPECT_EQ(ring.Played(), 10u);
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(out[i], plat::AtVolume(buffer[(65526 + i) % 65536], 50)) << i;
  EXPECT_TRUE(ring.Playing());
}

// What the ring plays next, seen without playing it: the samples a copy of the ring then plays,
// across the buffer's end, for at most one lap, and no further than the laps that are left.
TEST(WaveRing, PeeksWhatItPlaysNext) {
  std::vector<uint8_t> buffer(100);
  for (size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<uint8_t>(200 - i);
  struct Case { uint32_t loops; uint64_t skip; uint32_t n; uint32_t peeked; };
  const Case cases[] = {
      {plat::LoopForever, 0, 40, 40},   {plat::LoopForever, 70, 60, 60},  // across the end
      {plat::LoopForever, 250, 500, 100},                                 // one lap at most
      {3, 230, 100, 70},                {3, 299, 10, 1},                  // the last lap's end
      {0, 0, 150, 100},                                                   // 0 plays one lap
  };
  for (const Case& c : cases) {
    plat::WaveRing ring;
    ring.Prepare(buffer.data(), 100, c.loops);
    ring.Start();
    ASSERT_EQ(ring.Skip(c.skip), c.skip);
    std::vector<uint8_t> peeked(c.n), played(c.n);
    const uint32_t count = ring.Peek(peeked.data(), c.n, 70);
    EXPECT_EQ(count, c.peeked) << c.skip;
    EXPECT_EQ(ring.Played(), static_cast<uint32_t>(c.skip)) << "peeking plays nothing";
    plat::WaveRing copy = ring;
    ASSERT_EQ(copy.Take(played.data(), count, 70), count);
    peeked.resize(count);
    played.resize(count);
    EXPECT_EQ(peeked, played) << c.skip;
  }
  plat::WaveRing stopped;
  uint8_t out[4];
  EXPECT_EQ(stopped.Peek(out, 4, 100), 0u);
}
