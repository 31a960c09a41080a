// The built songs and effects through the game's own loaders and synthesizer: every song and
// effect loads, every song sounds without clipping, and the ending song cues the staff roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/headless/HeadlessPlatform.h"
#include "sound/SVombrel.h"
#include "sound/SWavLoad.h"

namespace {

const char* const kSongs[] = {"Title.vbm",  "Stage1.vbm", "Stage2.vbm", "Stage3.vbm", "Stage4.vbm",
                              "boss.vbm",   "Cont.vbm",   "Gov.vbm",    "Ending.vbm"};

const char* const kEffects[] = {
    "shot.wav",   "ret.wav",     "putprop.wav", "ftaki.wav", "bosstaki.wav", "rain.wav",
    "dokyu.wav",  "fire.wav",    "roll.wav",    "pote.wav",  "fpon1.wav",    "get.wav",
    "bom2.wav",   "toad.wav",    "kanlaser.wav", "open.wav", "eat.wav",      "spit.wav",
    "kachung.wav", "bom0.wav",   "SwDwn.wav",   "lowbat.wav", "die2.wav",    "1Up.wav",
    "BossCome.wav"};

constexpr uint32_t kFrameMs = 17;

class MusicAssets : public ::testing::Test {
 protected:
  void SetUp() override { plat::Install(&Host); }
  void TearDown() override { plat::Install(nullptr); }

  // Loads and starts a song and renders it as the frame routine does, once per 17 ms, for
  // `seconds`; `frame` sees the song's title after each render.
  template <typename Frame>
  std::vector<uint8_t> Play(TVombrel& vb, const std::string& song, double seconds, Frame frame) {
    EXPECT_EQ(vb.LoadMusic(song), 0) << song;
    Host.WaveDevice.SetRecording(true);
    const size_t before = Host.WaveDevice.Recorded().size();
    EXPECT_EQ(vb.StartSong(), 0) << song;
    for (uint32_t ms = 0; ms < seconds * 1000; ms += kFrameMs) {
      Host.Advance(kFrameMs);
      vb.Render();
      frame(ms + kFrameMs, vb.Title());
    }
    vb.StopAll();
    const std::vector<uint8_t>& all = Host.WaveDevice.Recorded();
    return std::vector<uint8_t>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }

  plat::HeadlessPlatform Host;
};

TEST_F(MusicAssets, EverySongAndEffectLoads) {
  TVombrel vb;
  for (const char* song : kSongs) EXPECT_EQ(vb.LoadMusic(song), 0) << song;
  for (const char* effect : kEffects) {
    EXPECT_NE(vb.LoadEffect(effect), nullptr) << effect;
    EXPECT_EQ(vb.Status, 0) << effect;
  }
  EXPECT_EQ(vb.EffectCount(), 25);
}

TEST_F(MusicAssets, EffectsAreCentredStartAndEndOnTheCentreLineAndFitTheirUse) {
  TVombrel vb;
  for (const char* name : kEffects) {
    const TWavLoader* e = vb.LoadEffect(name);
    ASSERT_NE(e, nullptr) << name;
    ASSERT_GT(e->Count, 100) << name;
    // Faded in and out: no click when the effect starts or is cut off at its end.
    EXPECT_LE(std::abs(e->Data[0] - 128), 2) << name;
    EXPECT_LE(std::abs(e->Data[e->Count - 1] - 128), 2) << name;
    int peak = 0;
    int64_t sum = 0;
    for (int32_t i = 0; i < e->Count; ++i) {
      peak = std::max(peak, std::abs(e->Data[i] - 128));
      sum += e->Data[i] - 128;
    }
    // Centred: no DC offset that would push the mix towards one limit.
    EXPECT_LE(std::fabs(static_cast<double>(sum) / e->Count), 1.0) << name;
    EXPECT_GE(peak, 30) << name;  // clearly audible
    EXPECT_LE(peak, 110) << name;  // leaves room for the music it is mixed into
    EXPECT_LE(e->Count, 22050 * 2) << name;
  }
  // Rapid fire shoots every 9th step: one shot has died away before the next.
  EXPECT_LT(vb.LoadEffect("shot.wav")->Count, 9 * 17 * 22050 / 1000);
}

TEST_F(MusicAssets, EverySongSoundsAndSeldomClips) {
  for (const char* song : kSongs) {
    TVombrel vb;
    const std::vector<uint8_t> s = Play(vb, song, 20, [](uint32_t, const std::string&) {});
    ASSERT_GT(s.size(), 22050u * 19) << song;
    // Over the first five seconds every song is clearly audible (the game-over phrase too).
    double power = 0;
    for (size_t i = 0; i < 22050 * 5; ++i) power += (s[i] - 128.0) * (s[i] - 128.0);
    EXPECT_GT(std::sqrt(power / (22050 * 5)), 8.0) << song;
    size_t clipped = 0;
    for (uint8_t b : s) clipped += b == 0 || b == 255;
    EXPECT_LT(clipped, s.size() / 100) << song;
  }
}

TEST_F(MusicAssets, NoSongComesNearTheSequencersBoundOfCommandsPerSample) {
  // Below the bound, the bound changes nothing: every song plays as it did without one.
  for (const char* song : kSongs) {
    TVombrel vb;
    Play(vb, song, 200, [](uint32_t, const std::string&) {});  // each song to its end or loop
    EXPECT_GT(vb.Synth->PeakCommands, 0) << song;
    EXPECT_LE(vb.Synth->PeakCommands, TEnveloper::MaxCommandsPerSample / 4) << song;
  }
}

TEST_F(MusicAssets, EndingCuesTheStaffRollFromAToPAboutSixSecondsApart) {
  TVombrel vb;
  std::string last;
  std::vector<std::pair<char, uint32_t>> cues;  // letter and the time it first showed
  Play(vb, "Ending.vbm", 100, [&](uint32_t ms, const std::string& title) {
    if (title != last && !title.empty()) cues.emplace_back(title[0], ms);
    last = title;
  });
  ASSERT_EQ(cues.size(), 16u);
  for (size_t i = 0; i < cues.size(); ++i) {
    EXPECT_EQ(cues[i].first, static_cast<char>('A' + i));
    if (i > 0) {
      const uint32_t gap = cues[i].second - cues[i - 1].second;
      EXPECT_GE(gap, 5000u) << cues[i].first;
      EXPECT_LE(gap, 7000u) << cues[i].first;
    }
  }
  // The first line comes soon after the music starts, the last well before the music ends.
  EXPECT_LT(cues.front().second, 8000u);
  EXPECT_EQ(vb.Title(), "P");
}

}  // namespace
