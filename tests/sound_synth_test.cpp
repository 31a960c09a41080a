// The sequencer and the render loop, sample by sample, on a scripted wave device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/sound/SEnv.h"
#include "support/SoundSupport.h"

using namespace soundtest;

namespace {

class Synth : public ::testing::Test {
 protected:
  void SetUp() override {
    env.SetBufferLength(3000);
    env.Start();
    ASSERT_TRUE(env.IsOpen);
    Run(1);  // the first render after opening writes one sample
  }
  Bytes Run(int64_t n) { return RenderSamples(env, host.Scripted, n); }
  void Play(int v, const Code& code) {
    tracks[v] = code.B;
    env.SetTrack(v, tracks[v].data(), code.Size());
  }
  // Loud, held at full level: envelope speed 0 keeps step 0.
  static Code Held() { return Code().Vol(128).EnvSpeed(0); }

  ScriptedHost host;
  TEnveloper env;
  Bytes tracks[VoiceCount];
};

int LastNotSilent(const Bytes& out) {
  for (int i = static_cast<int>(out.size()) - 1; i >= 0; --i)
    if (out[i] != 128) return i;
  return -1;
}

}  // namespace

TEST_F(Synth, WorkedExamplePlaysMiddleCForExactlyOneSecondAndEnds) {
  const Bytes code = {0x64, 0x80, 0x66, 0x00, 0x24, 0x22, 0x56, 0xFF};
  tracks[0] = code;
  env.SetTrack(0, tracks[0].data(), 8);
  // Sample 0 runs the commands (the volume is still 0 while it is mixed); the note then sounds
  // from sample 1 to sample 22050 and the end command runs at sample 22050.
  Bytes out = Run(1);
  EXPECT_EQ(out[0], 128);
  EXPECT_EQ(env.Voices[0].Volume, 128);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[36]);
  out = Run(22049);
  EXPECT_EQ(out[0], 104);  // wave byte 103 at level 15 x 128: 103 * 1920 / 2048 - 120 = -24
  EXPECT_EQ(env.Voices[0].State, VoicePlaying);
  Run(1);
  EXPECT_EQ(env.Voices[0].State, VoiceEnded);
  EXPECT_EQ(env.Voices[0].Track, 7);  // stays on the end byte
  out = Run(100);
  EXPECT_EQ(LastNotSilent(out), -1);
}

TEST_F(Synth, DefaultEnvelopeFallsToZeroAfter12288SamplesAndHolds) {
  Play(0, Code().Vol(128).Note(36, 30000).End());
  const Bytes out = Run(20000);
  // Sample 0 starts the note; samples 1 ... 12288 are at steps 0 to 29, step 30 is silent.
  EXPECT_EQ(LastNotSilent(out), 12288);
  EXPECT_NE(out[12288], 128);
  EXPECT_EQ(env.Voices[0].EnvPos, 65535);
}

TEST_F(Synth, VolumeZeroIsSilentFreezesThePhaseButTheEnvelopeRuns) {
  Play(0, Code().Vol(0).Note(45, 5000).End());
  const Bytes out = Run(1001);
  EXPECT_EQ(LastNotSilent(out), -1);
  EXPECT_EQ(env.Voices[0].Phase, 0u);
  EXPECT_EQ(env.Voices[0].EnvPos, 5000);  // 1000 samples after the note at speed 5
}

TEST_F(Synth, SlideMovesTheIncrementLinearlyAndTheNextNoteEndsIt) {
  Play(0, Held().Slide(36, 48, 1000).Rest(100).Note(40, 100).End());
  Run(1);
  const int32_t from = env.Tones.NoteIncrement[36], to = env.Tones.NoteIncrement[48];
  EXPECT_EQ(env.Voices[0].SlideFrom, from);
  EXPECT_EQ(env.Voices[0].SlideTo, to);
  EXPECT_EQ(env.Voices[0].SlideTicks, 1000);
  for (int k : {1, 250, 999}) {
    Run(k - (k == 1 ? 0 : (k == 250 ? 1 : 250)));
    EXPECT_EQ(env.Voices[0].Increment, to / 1000 * k + from / 1000 * (1000 - k)) << "after " << k;
  }
  Run(1);  // sample 1000: the slide's end, then the rest
  EXPECT_EQ(env.Voices[0].Increment, to / 1000 * 1000);
  EXPECT_TRUE(env.Voices[0].Silent);
  EXPECT_EQ(env.Voices[0].SlideTicks, 1000);  // a rest keeps the slide settings
  Run(100);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[40]);
  EXPECT_EQ(env.Voices[0].SlideTicks, -1);
}

TEST_F(Synth, SlideOfZeroTicksOrOutsideTheTableKeepsThePitch) {
  Play(0, Held().Note(45, 10).Slide(36, 48, 0).Slide(36, 96, 50).Note(40, 10).End());
  Run(11);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[45]);  // a slide of 0 ticks changes nothing
  Run(1);  // the second slide has a note outside the table
  EXPECT_EQ(env.Voices[0].SlideTicks, -1);
  Run(40);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[45]);
  EXPECT_EQ(env.Voices[0].State, VoicePlaying);  // its duration still counts
  Run(10);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[40]);
}

TEST_F(Synth, TiedNoteKeepsTheEnvelopeAndVibratoRunning) {
  Play(0, Code().Vol(128).Vibrato(1, 15, 10).Note(36, 1000).Tie().Note(43, 1000).Note(36, 10).End());
  Run(1001);
  const uint16_t env1000 = env.Voices[0].EnvPos;
  EXPECT_EQ(env1000, 5000);  // the tied note did not restart the envelope...
  EXPECT_NE(env.Voices[0].VibPhase, 0u);  // ...nor the vibrato
  Run(1000);  // the untied note restarts both
  EXPECT_EQ(env.Voices[0].EnvPos, 0);
  EXPECT_EQ(env.Voices[0].VibPhase, 0u);
}

TEST_F(Synth, RestSilencesTheVoiceAndHoldsItsPhase) {
  Play(0, Held().Note(36, 100).Rest(500).Note(36, 100).End());
  Run(101);
  const uint32_t phase = env.Voices[0].Phase;
  const Bytes rest = Run(500);
  EXPECT_EQ(LastNotSilent(rest), -1);
  EXPECT_EQ(env.Voices[0].Phase, phase);
  EXPECT_FALSE(env.Voices[0].Silent);  // the note after the rest runs at the rest's last sample
}

TEST_F(Synth, DetuneAtTheTopNoteStaysWithin32Bits) {
  Play(0, Held().Detune(127).Note(95, 10).Detune(-128).Note(95, 10).End());
  Run(1);
  const int64_t top = env.Tones.NoteIncrement[95];
  EXPECT_EQ(env.Voices[0].Increment, top + 127 * (top / 2048));
  Run(10);
  EXPECT_EQ(env.Voices[0].Increment, top - 128 * (top / 2048));
}

TEST_F(Synth, VibratoSwingsBySineTimesDepthAndCyclesIn65536OverSpeed) {
  Play(0, Held().Vibrato(1, 16, 64).Note(45, 20000).End());
  Run(1);
  const int32_t inc = env.Tones.NoteIncrement[45];
  EXPECT_EQ(env.Voices[0].VibSpeed, 16 * 65536);
  int64_t biggest = 0, smallest = INT64_MAX;
  for (int i = 0; i < 4096; ++i) {
    const uint32_t before = env.Voices[0].Phase;
    Run(1);
    const int64_t step = static_cast<uint32_t>(env.Voices[0].Phase - before);
    biggest = std::max(biggest, step);
    smallest = std::min(smallest, step);
  }
  EXPECT_EQ(env.Voices[0].VibPhase, 0u);  // one whole cycle in 65536 / 16 = 4096 samples
  EXPECT_EQ(biggest, inc + 126 * (inc / 512) * 64 / 256);
  EXPECT_EQ(smallest, inc - 126 * (inc / 512) * 64 / 256);
  // About depth x 127 / 131072 of the note: 6.2 % at depth 64.
  EXPECT_NEAR(double(biggest - inc) / inc, 64 * 127 / 131072.0, 0.001);
}

TEST_F(Synth, ExtremeSettingsWrapInsteadOfOverflowing) {
  // Top note, full detune and vibrato at maximum depth, the fastest tempo and a slide over the
  // whole range: every product wraps in 32 bits (run under the sanitizer build to see it).
  Play(0, Held().Detune(127).Vibrato(1, 127, 127).Tempo(65535).Note(95, 60000)
              .Slide(95, 0, 1).Slide(0, 95, 65535).Jump(-13));
  Run(60000);
  EXPECT_EQ(env.Voices[0].State, VoicePlaying);
}

TEST_F(Synth, TempoZeroHoldsEveryVoice) {
  Play(0, Held().Tempo(0).Note(36, 10).Note(48, 10).End());
  const int32_t tick = env.Tick;
  Run(5000);
  EXPECT_EQ(env.Tick, tick);  // the tempo command runs before the clock advances
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[36]);
  EXPECT_EQ(env.Voices[0].State, VoicePlaying);
}

TEST_F(Synth, TempoScalesTheTicksPerSample) {
  Play(0, Code().Tempo(180).End());
  const int32_t tick = env.Tick;
  Run(1);  // runs the tempo command at tempo 120
  Run(1000);
  EXPECT_EQ(env.Tick, tick + 1 + 1500);  // 1001 x 180 / 120 = 1501.5
  EXPECT_EQ(env.TickFrac, 60);
}

TEST_F(Synth, SyncHoldsTheWaitingVoicesUntilTheLastOneWaits) {
  Play(0, Held().Note(36, 100).Sync().Note(40, 50).End());
  Play(1, Held().Sync().Note(43, 50).End());
  Play(2, Held().Note(48, 300).Sync().Note(52, 50).End());
  Run(1);
  EXPECT_EQ(env.Voices[0].State, VoicePlaying);
  EXPECT_EQ(env.Voices[1].State, VoiceWaiting);
  Run(100);  // voice 0 reaches its sync at sample 100
  EXPECT_EQ(env.Voices[0].State, VoiceWaiting);
  EXPECT_EQ(env.Voices[2].State, VoicePlaying);
  Run(200);  // voice 2 waits at sample 300: all go on one tick later
  for (int v = 0; v < 3; ++v) EXPECT_EQ(env.Voices[v].State, VoicePlaying) << v;
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[36]);
  Run(1);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[40]);
  EXPECT_EQ(env.Voices[1].Increment, env.Tones.NoteIncrement[43]);
  EXPECT_EQ(env.Voices[2].Increment, env.Tones.NoteIncrement[52]);
}

TEST_F(Synth, AVoiceThatEndsReleasesTheWaitingOnes) {
  Play(0, Held().Sync().Note(40, 50).End());
  Play(1, Held().Sync().Note(43, 50).End());
  Play(2, Held().Note(48, 300).End());
  Run(300);
  EXPECT_EQ(env.Voices[0].State, VoiceWaiting);
  Run(1);  // voice 2 ends at sample 300
  EXPECT_EQ(env.Voices[2].State, VoiceEnded);
  EXPECT_EQ(env.Voices[0].State, VoicePlaying);
  EXPECT_EQ(env.Voices[1].State, VoicePlaying);
  Run(1);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[40]);
  EXPECT_EQ(env.Voices[1].Increment, env.Tones.NoteIncrement[43]);
}

TEST_F(Synth, OneJumpPerSampleLoopsASecondStopsTheVoice) {
  Play(0, Held().Note(36, 10).Jump(-3));  // a loop: the jump lands on the note
  Play(1, Code().Jump(0));                // jumps onto itself: stopped at the first render
  Play(2, Held().Note(36, 0).Jump(-3));   // a loop of no duration: two jumps in one sample
  Run(1);
  EXPECT_EQ(env.Voices[1].State, VoiceEnded);
  EXPECT_EQ(env.Voices[2].State, VoiceEnded);
  Run(10000);
  EXPECT_EQ(env.Voices[0].State, VoicePlaying);
  EXPECT_EQ(env.Voices[0].Track, 7);
}

TEST_F(Synth, AVoiceRunsAtMostTheBoundOfCommandsInASampleAndGoesOnAtTheNext) {
  // 1000 no-ops, a note of one tick and a jump back: a loop that takes no time in a real song's
  // sense, and would otherwise run a thousand commands in every sample.
  Code code = Held();
  const int32_t loop = code.Size();
  for (int i = 0; i < 1000; ++i) code.Raw({0x70});
  code.Note(36, 1);
  code.Jump(loop - code.Size());
  Play(0, code);
  Play(1, Held().Note(45, 30000).End());
  constexpr int32_t bound = TEnveloper::MaxCommandsPerSample;
  const int32_t before = (2 + 1000 + bound - 1) / bound;  // samples until the note comes
  Run(before - 1);
  EXPECT_EQ(env.Voices[0].Track, loop + before * bound - bound - 2);
  EXPECT_EQ(env.Voices[0].Increment, 0);
  Run(1);
  EXPECT_EQ(env.Voices[0].Track, loop + 1003);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[36]);
  Run(5000);
  EXPECT_EQ(env.Voices[0].State, VoicePlaying);
  EXPECT_EQ(env.PeakCommands, bound);
  EXPECT_EQ(env.Voices[1].Increment, env.Tones.NoteIncrement[45]);  // the other voice plays on untouched
}

TEST_F(Synth, BrokenTracksEndTheirVoiceWithoutReadingPastTheEnd) {
  struct Case { const char* what; Bytes code; int32_t trackAfter; };
  const Case cases[] = {
      {"jump past the end", Code().Vol(1).Jump(1000).B, 2},
      {"jump before the start", Code().Vol(1).Jump(-3).B, 2},
      {"jump onto the end", Code().Jump(5).B, 0},
      {"note without its duration", Code().Vol(1).Raw({0x24, 0x10}).B, 2},
      {"volume without operand", Code().Raw({0x64}).B, 0},
      {"wave definition cut short", Code().Raw({0x71, 3, 1, 2, 3}).B, 0},
      {"cue text without its 0", Code().Raw({0x6D, 'A', 'B'}).B, 0},
      {"sample name without its 0", Code().Raw({0x75, 'a', '.', 'w'}).B, 0},
      {"sample tone byte missing", Code().Raw({0x75, 'a', 0}).B, 0},
      {"bytes run out", Code().Vol(9).B, 2},
      {"undefined byte", Code().Raw({0x60}).B, 1},
      {"empty track", Bytes{}, 0},
  };
  for (const Case& c : cases) {
    // Each track sits at the end of a larger block, so a read past the end would see 0x24.
    Bytes block(c.code);
    block.resize(c.code.size() + 64, 0x24);
    env.Title = "before";
    env.SetTrack(0, block.data(), static_cast<int32_t>(c.code.size()));
    Run(2);
    EXPECT_EQ(env.Voices[0].State, VoiceEnded) << c.what;
    EXPECT_EQ(env.Voices[0].Track, c.trackAfter) << c.what;
    EXPECT_EQ(env.Title, "before") << c.what;
    env.SetTrack(0, nullptr, 0);
    Run(1);
  }
}

TEST_F(Synth, VoiceWithoutTrackEndsAtTheNextRender) {
  env.Voices[3].State = VoicePlaying;
  Run(1);
  EXPECT_EQ(env.Voices[3].State, VoiceEnded);
}

TEST_F(Synth, TablesAndTextsFromTheTrack) {
  Code c;
  c.Raw({0x71, 7});
  for (int i = 0; i < 32; ++i) c.B.push_back(static_cast<uint8_t>(i * 8));
  c.Raw({0x71, 96}).B.insert(c.B.end(), 32, 1);  // wave 96 does not exist: skipped
  c.Raw({0x72, 2});
  for (int i = 0; i < 32; ++i) c.B.push_back(static_cast<uint8_t>(i));
  c.Raw({0x6B, 16}).Env(2).Cue("Credits A").Raw({0x6F, 'x', '.', 'w', 'a', 'v', 0}).Raw({0x70});
  c.Tone(7).Raw({0x6B, 99}).Note(40, 10).End();
  Play(0, c);
  Run(1);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(env.Tones.Waves[7][i], i * 8);
  for (int i = 0; i < 32; ++i) EXPECT_EQ(env.Tones.Envelopes[2][i], std::min(i, 15));
  EXPECT_EQ(env.Voices[0].Envelope, 2);
  EXPECT_EQ(env.Title, "Credits A");
  EXPECT_EQ(env.FileName, "x.wav");
  EXPECT_EQ(env.Voices[0].WavePtr, env.Tones.Waves[7]);
  EXPECT_EQ(env.Voices[0].Increment, env.Tones.NoteIncrement[40]);
}

TEST_F(Synth, NoiseWaveGetsUniformValuesFrom90To167) {
  Run(3000);
  int seen[256] = {};
  for (int i = 0; i < 20; ++i) {
    for (uint8_t b : env.Tones.Waves[NoiseWave]) {
      ASSERT_GE(b, 90);
      ASSERT_LE(b, 167);
      ++seen[b];
    }
    Run(32);
  }
  EXPECT_GT(seen[90] + seen[91] + seen[92], 0);
  EXPECT_GT(seen[165] + seen[166] + seen[167], 0);
}

TEST_F(Synth, SampledToneAtNote36PlaysAtItsOwnRateAndAnOctaveUpAtTwice) {
  ScratchDir dir;
  Bytes samples(1000);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i < 500 ? 200 : 60);
  dir.Write("tone.wav", WavFile(samples));
  InDir in(dir.Path);
  Play(0, Held().Sample("tone.wav", 96).Tone(96).Note(36, 500).Note(48, 500).End());
  Run(1);
  ASSERT_NE(env.Tones.SampleTones[0], nullptr);
  EXPECT_EQ(env.Tones.SampleTones[0]->Count, 1024);
  EXPECT_EQ(env.Voices[0].Shift, 10);
  EXPECT_TRUE(env.Voices[0].OneShot);
  const int64_t lap = int64_t{1} << 22;  // one sample byte of the 1024
  EXPECT_EQ(env.Voices[0].Increment, lap / (env.Tones.NoteIncrement[36] / 65536) * (env.Tones.NoteIncrement[36] / 65536));
  EXPECT_NEAR(double(env.Voices[0].Increment) / lap, 1.0, 0.001);
  const Bytes out = Run(499);
  EXPECT_GT(out[10], 128);  // the first half of the sample
  Run(1);
  EXPECT_NEAR(double(env.Voices[0].Increment) / lap, 2.0, 0.005);
}

TEST_F(Synth, OneShotSamplePlaysOnceAndStopsBeforeTheWrap) {
  ScratchDir dir;
  dir.Write("hit.wav", WavFile(Bytes(300, 228)));
  InDir in(dir.Path);
  Play(0, Held().Sample("hit.wav", 100).Tone(100).Note(36, 5000).End());
  const Bytes out = Run(2000);
  // 299 sample bytes sound (the last one is replaced by silence), then the phase holds. The
  // increment is a little short of one byte per sample, so byte 298 still sounds at 300.
  EXPECT_EQ(LastNotSilent(out), 300);
  EXPECT_EQ(out[301], 128);
  EXPECT_GE(static_cast<int32_t>(env.Voices[0].Phase), -2 * env.Voices[0].Increment);
  EXPECT_LT(static_cast<int32_t>(env.Voices[0].Phase), 0);
}

TEST_F(Synth, SampledToneNamesMustBePlainFileNames) {
  ScratchDir dir;
  std::filesystem::create_directories(dir.Path / "sub");
  dir.Write("sub/inner.wav", WavFile(Bytes(100, 200)));
  dir.Write("ok.wav", WavFile(Bytes(100, 200)));
  dir.Write("short.wav", WavFile(Bytes(1, 200)));
  dir.Write("stereo.wav", WavFile(Bytes(100, 200), 2));
  InDir in(dir.Path / "sub");
  const std::string parent = "../ok.wav";
  const std::string absolute = dir.File("ok.wav");
  for (const std::string& name : {parent, absolute, std::string("sub/inner.wav"), std::string("..")}) {
    env.LoadSampleTone(name, 97);
    EXPECT_EQ(env.Tones.SampleTones[1], nullptr) << name;
  }
  env.LoadSampleTone("inner.wav", 95);  // tone outside 96 ... 111
  env.LoadSampleTone("inner.wav", 112);
  env.LoadSampleTone("../short.wav", 97);
  for (const auto& slot : env.Tones.SampleTones) EXPECT_EQ(slot, nullptr);
  env.LoadSampleTone("inner.wav", 97);
  ASSERT_NE(env.Tones.SampleTones[1], nullptr);
  EXPECT_EQ(env.Tones.SampleTones[1]->SizeExp, 7);
}

TEST_F(Synth, ReplacingASampleMovesItsVoicesToWaveZero) {
  ScratchDir dir;
  dir.Write("a.wav", WavFile(Bytes(100, 200)));
  dir.Write("b.wav", WavFile(Bytes(50, 50)));
  dir.Write("bad.wav", WavFile(Bytes(50, 50), 1, 11025));
  InDir in(dir.Path);
  env.LoadSampleTone("a.wav", 98);
  env.Voices[0].SetTone(env.Tones, 98);
  env.Voices[1].SetTone(env.Tones, 98);
  env.Voices[1].SetTone(env.Tones, 120);  // only the tone number changes: it still plays the sample
  ASSERT_EQ(env.Voices[1].WavePtr, env.Tones.SampleTones[2]->Data);
  env.LoadSampleTone("bad.wav", 98);
  EXPECT_EQ(env.Tones.SampleTones[2]->Count, 128);  // a file not accepted leaves the slot
  env.Voices[0].SetTone(env.Tones, 98);
  env.Voices[1].SetTone(env.Tones, 98);
  env.Voices[1].SetTone(env.Tones, 120);
  env.LoadSampleTone("b.wav", 98);
  EXPECT_EQ(env.Tones.SampleTones[2]->Count, 64);
  for (int v : {0, 1}) {
    EXPECT_EQ(env.Voices[v].WavePtr, env.Tones.Waves[0]) << v;
    EXPECT_EQ(env.Voices[v].Shift, 5) << v;
  }
}

TEST_F(Synth, MixEffectWritesFromDelaySamplesAheadUpToTheLastRender) {
  Run(2000);
  const int32_t written = env.WriteEnd;
  host.Scripted.Bytes += 100;  // the device has played 100 samples since that render
  const Bytes effect(2500, 228);
  Bytes before(env.Buffer, env.Buffer + 3000);
  env.MixEffect(effect.data(), 128, 2500);
  const int32_t start = static_cast<int32_t>((host.Scripted.Bytes + 1000) % 3000);
  // From Delay ahead of the play position up to the end of the last render: 1900 samples.
  for (int32_t i = 0; i < 3000; ++i) {
    const int32_t p = (start + i) % 3000;
    ASSERT_EQ(env.Buffer[p], i < 1900 ? 228 : before[p]) << i;
  }
  EXPECT_EQ((start + 1900) % 3000, written);
  EXPECT_EQ(env.EffectLeft, 600);
  const Bytes out = Run(700);  // the rest follows in the renders
  for (int i = 0; i < 700; ++i) ASSERT_EQ(out[i], i < 600 ? 228 : 128) << i;
  EXPECT_EQ(env.EffectLeft, 0);
}

// Beyond the end of the last render there is nothing to mix into: the stretch there has been
// played and is about to be rewritten. The effect then starts with the next render.
TEST_F(Synth, MixEffectBeyondTheRenderedSamplesStartsWithTheNextRender) {
  for (const int32_t moved : {375, 3000, 5000}) {
    Run(2000);
    env.Delay = 2700;
    host.Scripted.Bytes += static_cast<uint32_t>(moved);
    const Bytes effect(500, 228);
    const Bytes before(env.Buffer, env.Buffer + 3000);
    env.MixEffect(effect.data(), 128, 500);
    EXPECT_EQ(Bytes(env.Buffer, env.Buffer + 3000), before) << moved;
    EXPECT_EQ(env.EffectLeft, 500) << moved;
    host.Scripted.Bytes -= static_cast<uint32_t>(moved);  // RenderSamples moves it itself
    const Bytes out = Run(600);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(out[i], i < 500 ? 228 : 128) << moved << " " << i;
  }
}

TEST_F(Synth, MixEffectScalesByVolumeAndClampsAndAnEmptyOneMixesNothing) {
  Run(500);
  const Bytes effect = {255, 0, 192, 64};
  const int32_t p = static_cast<int32_t>((host.Scripted.Bytes + 1000) % 3000);
  env.MixEffect(effect.data(), 64, 4);
  EXPECT_EQ(env.Buffer[p], 128 + 127 * 64 / 128);
  EXPECT_EQ(env.Buffer[p + 1], 128 - 128 * 64 / 128);
  EXPECT_EQ(env.Buffer[p + 2], 128 + 32);
  env.MixEffect(effect.data(), 512, 2);
  EXPECT_EQ(env.Buffer[p], 255);
  EXPECT_EQ(env.Buffer[p + 1], 0);
  const Bytes snapshot(env.Buffer, env.Buffer + 3000);
  env.MixEffect(effect.data(), 128, 0);
  env.MixEffect(effect.data(), 128, -5);
  EXPECT_EQ(Bytes(env.Buffer, env.Buffer + 3000), snapshot);
  EXPECT_LE(env.EffectLeft, 0);
}

TEST_F(Synth, ToneFileReplacesWavesAndEnvelopesAsFarAsItReaches) {
  ScratchDir dir;
  Bytes waves(3072, 77);
  const std::string path = dir.Write("tones.wdt", waves);
  EXPECT_TRUE(env.LoadTones(path));
  EXPECT_EQ(env.Tones.Waves[50][3], 77);
  EXPECT_EQ(env.Tones.Envelopes[0][0], 15);  // the envelopes stay
  Bytes full(3584, 9);
  full[3072 + 32 * 15 + 31] = 200;  // used as it stands
  EXPECT_TRUE(env.LoadTones(dir.Write("full.wdt", full)));
  EXPECT_EQ(env.Tones.Envelopes[15][31], 200);
  EXPECT_EQ(env.Tones.Envelopes[3][3], 9);
  EXPECT_FALSE(env.LoadTones(dir.File("missing.wdt")));
}
