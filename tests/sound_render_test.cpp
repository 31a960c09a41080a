// The renderer takes the stretches in which no voice runs a command a voice at a time; the
// samples must be exactly those of the one-sample path. Random songs of every command, effects
// and render sizes are played both ways and compared sample by sample and field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>

#include "engine/sound/SEnv.h"
#include "support/SoundSupport.h"

using namespace soundtest;

namespace {

// A random but well-formed track: every command, jumps back to earlier commands, syncs.
Bytes RandomTrack(std::mt19937& rng, int voice) {
  // Gives 0 to n - 1, so n must be above zero; the modulo is done unsigned because rng() can
  // exceed the range of int.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  Code c;
  std::vector<int32_t> starts;
  c.Vol(60 + pick(120));
  const int commands = 40 + pick(80);
  for (int i = 0; i < commands; ++i) {
    // Offsets of command starts, the current one included, so a jump drawn below lands on a
    // command and not inside its operands.
    starts.push_back(c.Size());
    const int kind = pick(100);
    if (kind < 30) {
      // Every seventh command may be a note of up to 4000 instead of 900, which leaves longer
      // stretches without a command.
      c.Note(pick(96), 1 + pick(i % 7 == 0 ? 4000 : 900));
    } else if (kind < 36) {
      c.Rest(pick(700));
    } else if (kind < 42) {
      c.Slide(pick(100), pick(100), pick(1500));
    } else if (kind < 46) {
      c.Tie();
    } else if (kind < 50) {
      c.Vibrato(pick(2), pick(256) - 128, pick(256) - 128);
    } else if (kind < 53) {
      c.Vibrato(pick(2), 0, 0);
    } else if (kind < 57) {
      // One in eight is 95; of the rest, one in ten is 96 to 115, above the 0 to 95 that the notes
      // use.
      c.Tone(pick(8) == 0 ? 95 : (pick(10) == 0 ? 96 + pick(20) : pick(96)));
    } else if (kind < 60) {
      c.EnvSpeed(pick(40));
    } else if (kind < 63) {
      c.Env(pick(18));
    } else if (kind < 66) {
      c.Detune(pick(256));
    } else if (kind < 68) {
      c.Mode(pick(3));
    } else if (kind < 70) {
      c.Tempo(pick(6) == 0 ? pick(5) : 60 + pick(400));
    } else if (kind < 72 && voice < 4) {
      // From voice 4 on, a roll of 70 or 71 falls through to the next branch, which then gets four
      // rolls in a hundred instead of two.
      c.Sync();
    } else if (kind < 74) {
      c.Raw({0x71, static_cast<uint8_t>(pick(100))});
      // These 32 bytes belong to the command; with fewer, the commands after it would be read as
      // its data.
      for (int b = 0; b < 32; ++b) c.B.push_back(static_cast<uint8_t>(pick(256)));
    } else if (kind < 76) {
      c.Raw({0x72, static_cast<uint8_t>(pick(17))});
      for (int b = 0; b < 32; ++b) c.B.push_back(static_cast<uint8_t>(pick(24)));
    } else if (kind < 78) {
      c.Cue(std::string(1, static_cast<char>('A' + pick(16))));
    } else if (kind < 80) {
      c.Sample(pick(2) ? "s1.wav" : "s2.wav", 96 + pick(3));
    } else if (kind < 82) {
      c.Vol(pick(256));
    } else if (kind < 83 && !starts.empty()) {
      // The distance counts from where the jump itself begins: at size 50, a target of 20 gives
      // -30.
      c.Jump(starts[pick(static_cast<int>(starts.size()))] - c.Size());
    } else {
      // Unlike the first note branch, this one can draw a length of 0.
      c.Note(pick(96), pick(300));
    }
  }
  // With 500 bytes written the distance is -498, which lands on byte 2.
  if (pick(3) > 0) c.Jump(-c.Size() + 2);  // loop to just after the first volume
  else c.End();
  return c.B;
}

// Compares the playing state as well as the samples, so a drift shows up even before it changes a
// sample.
void ExpectSame(const TEnveloper& a, const TEnveloper& b, const std::string& where) {
  ASSERT_EQ(std::memcmp(a.Buffer, b.Buffer, sizeof a.Buffer), 0) << where;
  ASSERT_EQ(std::memcmp(a.Tones.Waves, b.Tones.Waves, sizeof a.Tones.Waves), 0) << where;
  ASSERT_EQ(std::memcmp(a.Tones.Envelopes, b.Tones.Envelopes, sizeof a.Tones.Envelopes), 0) << where;
  ASSERT_EQ(a.Tick, b.Tick) << where;
  ASSERT_EQ(a.TickFrac, b.TickFrac) << where;
  ASSERT_EQ(a.Tempo, b.Tempo) << where;
  ASSERT_EQ(a.EffectLeft, b.EffectLeft) << where;
  ASSERT_EQ(a.Title, b.Title) << where;
  for (int v = 0; v < VoiceCount; ++v) {
    ASSERT_EQ(a.Voices[v].Phase, b.Voices[v].Phase) << where << " voice " << v;
    ASSERT_EQ(a.Voices[v].Increment, b.Voices[v].Increment) << where << " voice " << v;
    ASSERT_EQ(a.Voices[v].EnvPos, b.Voices[v].EnvPos) << where << " voice " << v;
    ASSERT_EQ(a.Voices[v].VibPhase, b.Voices[v].VibPhase) << where << " voice " << v;
    ASSERT_EQ(a.Voices[v].State, b.Voices[v].State) << where << " voice " << v;
    ASSERT_EQ(a.Voices[v].Track, b.Voices[v].Track) << where << " voice " << v;
    ASSERT_EQ(a.Voices[v].Next, b.Voices[v].Next) << where << " voice " << v;
  }
}

}  // namespace

TEST(RenderPaths, BlocksGiveExactlyTheSamplesOfTheOneSamplePath) {
  ScratchDir dir;
  Bytes s1(700), s2(3000);
  // A square wave: nine samples of 28, then nine of 228, and so on.
  for (size_t i = 0; i < s1.size(); ++i) s1[i] = static_cast<uint8_t>(128 + 100 * ((i / 9) % 2 ? 1 : -1));
  for (size_t i = 0; i < s2.size(); ++i) s2[i] = static_cast<uint8_t>(i * 13);
  dir.Write("s1.wav", WavFile(s1));
  dir.Write("s2.wav", WavFile(s2));
  InDir in(dir.Path);
  ScriptedHost host;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 rng(seed);
    TEnveloper fast, exact;
    exact.SampleBySample = true;
    for (TEnveloper* env : {&fast, &exact}) {
      // Set before Start, since a new length is taken only when the device opens.
      env->SetBufferLength(seed % 3 == 0 ? 29999 : 3000);
      env->Start();
    }
    Bytes tracks[VoiceCount];
    const int voices = 1 + static_cast<int>(seed % VoiceCount);
    for (int v = 0; v < voices; ++v) tracks[v] = RandomTrack(rng, v);
    for (TEnveloper* env : {&fast, &exact})
      for (int v = 0; v < voices; ++v) env->SetTrack(v, tracks[v].data(), static_cast<int32_t>(tracks[v].size()));
    const Bytes effect = s2;
    int64_t rendered = 0;
    // Ends after 300 renders or 12 seconds of samples at 22050 a second, whichever comes first.
    for (int r = 0; r < 300 && rendered < 22050 * 12; ++r) {
      // One step in eight is a whole ring, which brings the device back to the same ring position.
      const uint32_t step = rng() % 8 == 0 ? static_cast<uint32_t>(fast.BufferLength) : 1 + rng() % 1500;
      // Both renderers read this one count, so it moves once for the pair.
      host.Scripted.Bytes += step;
      rendered += step;
      if (rng() % 9 == 0) {
        // Volume and count are drawn once, ahead of both calls; a draw inside each call would give
        // the two paths different effects.
        const int32_t volume = static_cast<int32_t>(rng() % 300);
        const int32_t count = static_cast<int32_t>(rng() % effect.size());
        fast.MixEffect(effect.data(), volume, count);
        exact.MixEffect(effect.data(), volume, count);
      }
      fast.Render();
      exact.Render();
      ExpectSame(fast, exact, "seed " + std::to_string(seed) + " render " + std::to_string(r));
      // A failed ASSERT leaves only ExpectSame, so the test has to stop itself here.
      if (HasFatalFailure()) return;
    }
  }
}

TEST(RenderPaths, RandomBytesAsTracksNeverReadOutsideThem) {
  // Each track sits in a block of exactly its size, so the address sanitizer build sees any
  // read past its end; both paths must also agree on what such tracks play.
  ScriptedHost host;
  // One generator serves all the rounds, so a round's tracks depend on the draws of the rounds
  // before it.
  std::mt19937 rng(7);
  for (int round = 0; round < 150; ++round) {
    TEnveloper fast, exact;
    exact.SampleBySample = true;
    std::vector<std::unique_ptr<Bytes>> tracks;
    for (TEnveloper* env : {&fast, &exact}) {
      env->SetBufferLength(3000);
      env->Start();
    }
    for (int v = 0; v < VoiceCount; ++v) {
      auto track = std::make_unique<Bytes>(1 + rng() % 60);
      for (uint8_t& b : *track) {
        // Mostly commands and small operands, so the tracks run a while.
        const uint32_t r = rng() % 4;
        // A quarter are 0x63 to 0x75, a quarter 0 to 95, and half can be any byte.
        b = static_cast<uint8_t>(r == 0 ? 0x63 + rng() % 19 : (r == 1 ? rng() % 96 : rng() % 256));
      }
      for (TEnveloper* env : {&fast, &exact}) env->SetTrack(v, track->data(), static_cast<int32_t>(track->size()));
      // Moving the pointer leaves the bytes where they are, so the address given to SetTrack stays
      // good while the list grows.
      tracks.push_back(std::move(track));
    }
    for (int r = 0; r < 20; ++r) {
      // Steps run from one sample to a full lap of the 3000-sample ring.
      host.Scripted.Bytes += 1 + rng() % 3000;
      fast.Render();
      exact.Render();
      ExpectSame(fast, exact, "round " + std::to_string(round) + " render " + std::to_string(r));
      if (HasFatalFailure()) return;
    }
  }
}
