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
