// The built songs and effects through the game's own loaders and synthesizer: every song and
// effect loads, effects are centred, songs keep their headroom over two loops and under a busy
// mix of effects, songs and effects sit at the loudness of docs/music.md (EBU R128, measured by
// support/Loudness), and the ending song cues the staff roll.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/sound/SVombrel.h"
#include "engine/sound/SWavLoad.h"
#include "game/core/SSound.h"
#include "game/shell/SReplay.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/Loudness.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;

const char* const kSongs[] = {"Title.vbm",  "Stage1.vbm", "Stage2.vbm", "Stage3.vbm", "Stage4.vbm",
                              "boss.vbm",   "Cont.vbm",   "Gov.vbm",    "Ending.vbm"};

const char* const kEffects[] = {
    "shot.wav",   "ret.wav",     "putprop.wav", "ftaki.wav", "bosstaki.wav", "rain.wav",
    "dokyu.wav",  "fire.wav",    "roll.wav",    "pote.wav",  "fpon1.wav",    "get.wav",
    "bom2.wav",   "toad.wav",    "kanlaser.wav", "open.wav", "eat.wav",      "spit.wav",
    "kachung.wav", "bom0.wav",   "SwDwn.wav",   "lowbat.wav", "die2.wav",    "1Up.wav",
    "BossCome.wav"};

// The songs heard in play, under the effects.
const char* const kStageSongs[] = {"Stage1.vbm", "Stage2.vbm", "Stage3.vbm", "Stage4.vbm", "boss.vbm"};

constexpr uint32_t kFrameMs = 17;

// The loudness targets of docs/music.md (Levels), in LUFS and LU.
constexpr double kStageLoudness = -16;     // the title, the stage songs and the boss ...
constexpr double kStageTolerance = 0.5;    // ... each within this of it
constexpr double kScenesBelow = 1.5;       // continue, game over, ending: at most this below them
constexpr double kFeedbackAbove[] = {2, 4};  // the hero's feedback over the stage music

// Samples at the limits 0 or 255 (cut off by the clamp), and the 99th percentile of |x - 128|.
struct Levels {
  size_t Clipped = 0;
  int P99 = 0;
};

Levels Measure(Bytes::const_iterator from, Bytes::const_iterator to) {
  Levels l;
  size_t count[129] = {};
  for (auto i = from; i != to; ++i) {
    l.Clipped += *i == 0 || *i == 255;
    ++count[std::abs(*i - 128)];
  }
  const size_t n = static_cast<size_t>(to - from);
  size_t atOrBelow = 0;
  while (l.P99 < 128 && (atOrBelow += count[l.P99]) < n - n / 100) ++l.P99;
  return l;
}

class MusicAssets : public ::testing::Test {
 protected:
  void SetUp() override { plat::Install(&Host); }
  void TearDown() override { plat::Install(nullptr); }

  // Starts the loaded song and plays it as the frame routine does: every 17 ms step, `frame`
  // (given the time of the step; the place of the frame's effect hand-off) and then one render,
  // for as long as `frame` answers true. Answers what the device played from the start on.
  template <typename Frame>
  Bytes Play(TVombrel& vb, Frame frame) {
    Host.WaveDevice.ClearRecorded();
    Host.WaveDevice.SetRecording(true);
    EXPECT_EQ(vb.StartSong(), 0);
    for (uint32_t ms = kFrameMs; frame(ms); ms += kFrameMs) {
      Host.Advance(kFrameMs);
      vb.Render();
    }
    vb.StopAll();
    Host.WaveDevice.SetRecording(false);
    return Host.WaveDevice.Recorded();
  }

  // Plays the loaded song over its first two loops: until every voice has jumped back to its
  // loop point twice or has ended (a voice's next command moves back only at its loop).
  Bytes PlayTwoLoops(TVombrel& vb) {
    int32_t last[VoiceCount] = {};
    int loops[VoiceCount] = {};
    return Play(vb, [&](uint32_t ms) {
      const TEnveloper& synth = *vb.Synth;
      bool done = true;
      for (int v = 0; v < VoiceCount; ++v) {
        if (!synth.Voices[v].TrackData || synth.Voices[v].State == VoiceEnded) continue;
        loops[v] += synth.Voices[v].Track < last[v];
        last[v] = synth.Voices[v].Track;
        done = done && loops[v] >= 2;
      }
      EXPECT_LT(ms, 200000u) << "two loops take more than 200 s";
      return !done && ms < 200000;
    });
  }

  // The integrated loudness of a song over its first two loops (or the whole song), fresh.
  double SongLoudness(const char* song) {
    TVombrel vb;
    EXPECT_EQ(vb.LoadMusic(song), 0) << song;
    return loudness::Integrated(PlayTwoLoops(vb));
  }

  // A minute of a stage song through the game's request rule and frame hand-off, with
  // `requests` (given the step) made in every step before the hand-off. Answers what the device
  // played.
  template <typename Requests>
  Bytes PlayMinute(const char* song, Requests requests) {
    TVombrel vb;
    ResetSoundGlobals();
    UseSoundComponent(&vb);
    LoadSounds();
    EXPECT_EQ(vb.EffectCount(), 25);
    PlayMusic(song);
    Host.WaveDevice.ClearRecorded();
    Host.WaveDevice.SetRecording(true);
    StartMusic();
    for (uint32_t step = 0; step * kFrameMs < 60000; ++step) {
      Host.Advance(kFrameMs);
      requests(step);
      SoundFrame();
    }
    StopMusic();
    Host.WaveDevice.SetRecording(false);
    UseSoundComponent(nullptr);
    ResetSoundGlobals();
    return Host.WaveDevice.Recorded();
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

TEST_F(MusicAssets, EverySongKeepsItsHeadroomOverTwoLoops) {
  const size_t n = std::size(kSongs);
  for (size_t k = 0; k < n; ++k) {
    // Fresh, and after the song before it: the voices' waves run on from one song into the
    // next, so where their peaks meet depends on what played before.
    for (const bool after : {false, true}) {
      const std::string song = kSongs[k], what = song + (after ? " after another song" : "");
      TVombrel vb;
      size_t skip = 0;
      if (after) {
        ASSERT_EQ(vb.LoadMusic(kSongs[(k + n - 1) % n]), 0);
        Play(vb, [](uint32_t ms) { return ms < 7000; });
        skip = static_cast<size_t>(vb.BufferSize());  // the ring still holds the song before
      }
      ASSERT_EQ(vb.LoadMusic(song), 0) << song;
      const Bytes s = PlayTwoLoops(vb);
      ASSERT_GT(s.size(), skip + 22050 * 5) << what;
      const Levels l = Measure(s.begin() + static_cast<std::ptrdiff_t>(skip), s.end());
      EXPECT_EQ(l.Clipped, 0u) << what;
      EXPECT_LE(l.P99, 80) << what;  // the design level of the music
      // Over the first five seconds every song is clearly audible (the game-over phrase too).
      double power = 0;
      for (size_t i = skip; i < skip + 22050 * 5; ++i) power += (s[i] - 128.0) * (s[i] - 128.0);
      EXPECT_GT(std::sqrt(power / (22050 * 5)), 8.0) << what;
    }
  }
}

TEST_F(MusicAssets, ABusyMixOfEffectsOverTheStageSongsIsHeardAndSeldomClips) {
  // Rapid fire (a shot every 9 steps), an explosion every 2 s and an extra life every 10 s,
  // through the game's request rule and frame hand-off; and the same with the low-power alarm
  // as the hero asks for it while its power drains (every 10 steps) and once it is out (every
  // 4), which the alarm's priority lets through over the shots and explosions.
  const struct {
    const char* What;
    uint32_t AlarmEvery;
  } mixes[] = {{"", 0}, {" with the power draining", 10}, {" with the power out", 4}};
  for (const char* song : kStageSongs) {
    const Bytes music = PlayMinute(song, [](uint32_t) {});
    for (const auto& mix : mixes) {
      const std::string what = song + std::string(mix.What);
      const Bytes s = PlayMinute(song, [&](uint32_t step) {
        if (step % 9 == 0) PlaySe(SeShot);
        if (step % 120 == 60) PlaySe(SeBom2);
        if (step % 600 == 300) PlaySe(Se1Up);
        if (mix.AlarmEvery && step % mix.AlarmEvery == 0) PlaySe(SeLowBat);
      });
      ASSERT_GT(s.size(), 22050u * 59) << what;
      ASSERT_EQ(s.size(), music.size()) << what;
      EXPECT_LE(Measure(s.begin(), s.end()).Clipped, s.size() / 10000) << what;  // 0.01 %
      if (mix.AlarmEvery) continue;
      // The effects as mixed (what they add to the song), together, about as loud as the song:
      // at most 1 LU under it.
      Bytes effects(s.size());
      for (size_t i = 0; i < s.size(); ++i) effects[i] = static_cast<uint8_t>(std::clamp(s[i] - music[i] + 128, 0, 255));
      EXPECT_GE(loudness::Integrated(effects), loudness::Integrated(music) - 1) << what;
    }
  }
}

TEST_F(MusicAssets, SongsAreMatchedInLoudness) {
  // The title, the stage songs and the boss at one loudness, so that no change of scene jumps
  // in level; the continue, game-over and ending songs a little below them.
  double stage = 0;
  for (const char* song : {"Title.vbm", "Stage1.vbm", "Stage2.vbm", "Stage3.vbm", "Stage4.vbm", "boss.vbm"}) {
    const double lufs = SongLoudness(song);
    std::printf("%-11s %6.2f LUFS\n", song, lufs);
    EXPECT_NEAR(lufs, kStageLoudness, kStageTolerance) << song;
    stage += lufs / 6;
  }
  for (const char* song : {"Cont.vbm", "Gov.vbm", "Ending.vbm"}) {
    const double lufs = SongLoudness(song);
    std::printf("%-11s %6.2f LUFS\n", song, lufs);
    EXPECT_LE(lufs, stage) << song;
    EXPECT_GE(lufs, stage - kScenesBelow) << song;
  }
}

TEST_F(MusicAssets, TheHerosFeedbackStandsAboveTheStageMusicAndEventsAboveThat) {
  double loudest = -1e9, quietest = 1e9;
  for (const char* song : kStageSongs) {
    const double lufs = SongLoudness(song);
    loudest = std::max(loudest, lufs);
    quietest = std::min(quietest, lufs);
  }
  // Each effect played back to back for 4 s (the level of rapid fire, and enough to measure a
  // 60 ms shot). The shot, hits, explosions, the propeller thrown and back, the score pop and
  // the pickup: 2 to 4 LU above every stage song. The events (the alarm, a life lost, an extra
  // life, the boss coming) at least as far above.
  const struct {
    const char* Effect;
    bool Event;
  } effects[] = {{"shot.wav", false},  {"ftaki.wav", false}, {"bosstaki.wav", false}, {"bom2.wav", false},
                 {"bom0.wav", false},  {"fpon1.wav", false}, {"putprop.wav", false},  {"ret.wav", false},
                 {"get.wav", false},   {"lowbat.wav", true}, {"die2.wav", true},      {"1Up.wav", true},
                 {"BossCome.wav", true}};
  TVombrel vb;
  for (const auto& e : effects) {
    const TWavLoader* wav = vb.LoadEffect(e.Effect);
    ASSERT_NE(wav, nullptr) << e.Effect;
    const double lufs = loudness::Looped(wav->Data, static_cast<size_t>(wav->Count));
    std::printf("%-13s %6.2f LUFS, %+.2f LU over the loudest stage song\n", e.Effect, lufs, lufs - loudest);
    EXPECT_GE(lufs - loudest, kFeedbackAbove[0]) << e.Effect;
    if (!e.Event) {
      EXPECT_LE(lufs - quietest, kFeedbackAbove[1]) << e.Effect;
    }
  }
}

TEST_F(MusicAssets, NoSongComesNearTheSequencersBoundsOfCommandsPerSampleAndWorkPerRender) {
  // Below the bounds, the bounds change nothing: every song plays as it did without them.
  for (const char* song : kSongs) {
    TVombrel vb;
    ASSERT_EQ(vb.LoadMusic(song), 0) << song;
    PlayTwoLoops(vb);  // each song to its end, or over its loop twice
    EXPECT_GT(vb.Synth->PeakCommands, 0) << song;
    EXPECT_LE(vb.Synth->PeakCommands, TEnveloper::MaxCommandsPerSample / 4) << song;
    EXPECT_GT(vb.Synth->PeakWork, 0) << song;
    EXPECT_LE(vb.Synth->PeakWork, TEnveloper::MaxWorkPerRender / 100) << song;
  }
}

TEST_F(MusicAssets, EndingCuesTheStaffRollFromAToPAboutSixSecondsApart) {
  TVombrel vb;
  std::string last;
  std::vector<std::pair<char, uint32_t>> cues;  // letter and the time it first showed
  ASSERT_EQ(vb.LoadMusic("Ending.vbm"), 0);
  Play(vb, [&](uint32_t ms) {
    // The title as the frame of time ms finds it, after the render of the frame before.
    const std::string title = vb.Title();
    if (title != last && !title.empty()) cues.emplace_back(title[0], ms);
    last = title;
    return ms < 100000;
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

TEST(GameSound, TheWholeGamePlayedThroughSeldomClips) {
  // The effects as the game really asks for them: hits and pops in quick succession, explosions
  // restarted every 4 or 12 steps while a boss or a mid-boss blows up, each restart mixed over
  // what the ring holds of the one before. The play-through (title, four stages and their
  // bosses, the ending) clips no more often than the busy mix may.
  TScript script;
  std::string error;
  ASSERT_TRUE(ReadScript(RILO_SOURCE_DIR "/tests/data/playthrough.txt", script, error)) << error;
  TempDir dir;
  SimRunner runner;
  SimOptions options;
  options.DataDir = RILO_GAME_DIR;
  options.IniFile = dir.Write("rilo.ini", Lines({"cheat", "1"}));
  runner.SetScript(std::move(script));
  ASSERT_TRUE(runner.Start(options));
  runner.Host.WaveDevice.SetRecording(true);
  for (int step = 0; step < 14000 && runner.StepOnce(); ++step) {
  }
  const Bytes& s = runner.Host.WaveDevice.Recorded();
  ASSERT_GT(s.size(), 22050u * 200);
  EXPECT_LE(Measure(s.begin(), s.end()).Clipped, s.size() / 10000);  // 0.01 %
}

}  // namespace
