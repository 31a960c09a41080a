// The streamer on a device that takes its samples in chunks, as real devices do: the game's
// stage song and shot effect rendered once per frame, for every chunk size and frame interval,
// against the same run on the device that plays one sample at a time.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/sound/SVombrel.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Output {
  Bytes Played;       // what the device played
  int32_t Tick = 0;   // the sequencer's clock at the end
  size_t Effects = 0; // effects requested
};

constexpr int kSeconds = 12;
constexpr int kEffectEvery = 30;  // frames

// As the frame routine: the device opens, then one render per frame; with `effects`, the shot
// every 30 frames (requested before that frame's render, as the game hands it over).
Output Play(uint32_t chunk, int intervalMs, int32_t bufferSize, bool song, bool effects) {
  plat::HeadlessPlatform host;
  plat::Install(&host);
  host.WaveDevice.SetChunk(chunk);
  host.WaveDevice.SetRecording(true);
  Output run;
  {
    TVombrel vb;  // the game folder's tones.wdt
    vb.SetBufferSize(bufferSize);
    vb.SetDelay(1000);
    TWavLoader* shot = vb.LoadEffect("shot.wav");
    EXPECT_NE(shot, nullptr);
    if (song) {
      EXPECT_EQ(vb.LoadMusic("Stage1.vbm"), vstatus::Ok);
    }
    vb.StartSong();
    vb.Render();
    const int frames = kSeconds * 1000 / intervalMs;
    for (int f = 1; f <= frames; ++f) {
      host.Advance(static_cast<uint32_t>(intervalMs));
      // The last second only plays out what was started.
      if (effects && f % kEffectEvery == 0 && (f + kEffectEvery) * intervalMs < (kSeconds - 1) * 1000) {
        vb.PlayEffect(shot, 128);
        run.Effects += 1;
      }
      vb.Render();
    }
    run.Tick = vb.Synth->Tick;
    vb.SetActive(false);
  }
  run.Played = host.WaveDevice.Recorded();
  plat::Install(nullptr);
  return run;
}

// Every place where the whole effect stands in `played` over silence.
std::vector<size_t> FindWhole(const Bytes& played, const Bytes& effect) {
  std::vector<size_t> at;
  for (size_t i = 0; i + effect.size() <= played.size(); ++i)
    if (played[i] == effect[0] && std::memcmp(&played[i], effect.data(), effect.size()) == 0) {
      at.push_back(i);
      i += effect.size() - 1;
    }
  return at;
}

struct Case {
  uint32_t Chunk;
  int32_t BufferSize;  // 256 is raised to the shortest ring that works
};

}  // namespace

TEST(ChunkedDevice, MusicAtRealSpeedEveryEffectWholeAndTheOutputOfTheOneSampleDevice) {
  const TWavLoader shotFile("shot.wav");
  ASSERT_FALSE(shotFile.HasError());
  const Bytes shot(shotFile.Data, shotFile.Data + shotFile.Count);
  const Case cases[] = {{256, 3000}, {512, 3000}, {1024, 3000}, {2048, 3000}, {128, 256}};
  for (const int interval : {10, 17, 30}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("chunk " + std::to_string(c.Chunk) + ", ring " + std::to_string(c.BufferSize) +
                   ", frames of " + std::to_string(interval) + " ms");
      const Output reference = Play(1, interval, c.BufferSize, true, false);
      const Output music = Play(c.Chunk, interval, c.BufferSize, true, false);
      // The music clock keeps to the device's: within 1 % of the one-sample device's (the
      // chunked device has taken up to a chunk more).
      ASSERT_GT(reference.Tick, 0);
      EXPECT_NEAR(static_cast<double>(music.Tick) / reference.Tick, 1.0, 0.01);
      // The same samples in the same order.
      ASSERT_GE(music.Played.size(), reference.Played.size());
      EXPECT_TRUE(std::equal(reference.Played.begin(), reference.Played.end(), music.Played.begin()));

      // Each effect sounds whole, within a chunk of where the one-sample device plays it.
      const Output fxReference = Play(1, interval, c.BufferSize, false, true);
      const Output fx = Play(c.Chunk, interval, c.BufferSize, false, true);
      const std::vector<size_t> expected = FindWhole(fxReference.Played, shot);
      const std::vector<size_t> found = FindWhole(fx.Played, shot);
      EXPECT_EQ(expected.size(), fxReference.Effects);
      ASSERT_EQ(found.size(), fx.Effects);
      for (size_t k = 0; k < found.size() && k < expected.size(); ++k)
        EXPECT_LT(std::abs(static_cast<long>(found[k]) - static_cast<long>(expected[k])),
                  static_cast<long>(c.Chunk))
            << "effect " << k;
    }
  }
}
