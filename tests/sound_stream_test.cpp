// The wave output streamer and the virtual wave device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/sound/SEnv.h"
#include "engine/sound/SoundKer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/headless/HeadlessWaveOut.h"
#include "support/SoundSupport.h"

using namespace soundtest;

TEST(Streamer, BufferLengthTakesOnly256To29999AndOnlyAtTheNextOpen) {
  ScriptedHost host;
  TSoundGenerator gen;
  EXPECT_EQ(gen.BufferLength, 11025);
  EXPECT_EQ(gen.NewBufferLength, 11025);
  struct Case { int32_t value; int32_t taken; };
  const Case cases[] = {{255, 11025}, {30000, 11025}, {-1, 11025}, {256, 256}, {29999, 29999}};
  for (const Case& c : cases) {
    gen.SetBufferLength(c.value);
    EXPECT_EQ(gen.NewBufferLength, c.taken) << c.value;
  }
  gen.SetBufferLength(3000);
  gen.Open();
  EXPECT_EQ(gen.BufferLength, 3000);
  EXPECT_EQ(host.Scripted.Length, 3000u);
  EXPECT_EQ(host.Scripted.Loops, plat::LoopForever);  // it plays for as long as the game runs
  EXPECT_EQ(gen.Header.Flags, TWaveHeader::BeginLoop | TWaveHeader::EndLoop);
  gen.SetBufferLength(4000);
  gen.Open();  // already open: nothing happens
  EXPECT_EQ(gen.BufferLength, 3000);
  EXPECT_EQ(host.Scripted.Opens, 1);
  gen.Close();
  gen.Open();
  EXPECT_EQ(gen.BufferLength, 4000);
  // A ring shorter than two frames' samples plus a device chunk is raised to that length.
  EXPECT_EQ(MinRingLength, 2 * 375 + 128);
  for (const int32_t n : {256, 877, 878, 879}) {
    gen.Close();
    gen.SetBufferLength(n);
    gen.Open();
    EXPECT_EQ(gen.NewBufferLength, n);
    EXPECT_EQ(gen.BufferLength, std::max(n, MinRingLength)) << n;
    EXPECT_EQ(host.Scripted.Length, static_cast<uint32_t>(gen.BufferLength)) << n;
  }
}

TEST(Streamer, OpenStartsFromSilenceAndTheFirstRenderWritesOneSample) {
  ScriptedHost host;
  TEnveloper env;
  env.SetBufferLength(3000);
  std::memset(env.Buffer, 7, sizeof env.Buffer);
  host.Scripted.Bytes = 0;
  env.Start();
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(env.Buffer[i], 128) << i;
  EXPECT_EQ(env.Buffer[3000], 7);  // only the ring in use is silenced
  EXPECT_EQ(env.WriteEnd, 0);
  EXPECT_TRUE(env.FirstRender);
  std::memset(env.Buffer, 7, 3000);
  host.Scripted.Bytes = 500;
  env.Render();
  int written = 0;
  for (int i = 0; i < 3000; ++i) written += env.Buffer[i] != 7;
  EXPECT_EQ(written, 1);
  EXPECT_EQ(env.Buffer[499], 128);
  EXPECT_EQ(env.WriteEnd, 500);

  // The next render fills exactly what the device played since.
  std::memset(env.Buffer, 7, 3000);
  host.Scripted.Bytes = 700;
  env.Render();
  written = 0;
  for (int i = 0; i < 3000; ++i) written += env.Buffer[i] != 7;
  EXPECT_EQ(written, 200);
  EXPECT_EQ(env.Buffer[500], 128);
  EXPECT_EQ(env.Buffer[699], 128);
  EXPECT_EQ(env.Buffer[700], 7);
}

// A device that takes its samples in chunks is often found where it was at the last render;
// a whole lap later it is at the same place too. The played count tells the two apart.
TEST(Streamer, AnUnmovedDeviceGetsNothingAndALapOrMoreGetsOneLapFromThePlayPosition) {
  ScriptedHost host;
  TEnveloper env;
  env.SetBufferLength(3000);
  env.Start();
  host.Scripted.Bytes = 500;
  env.Render();  // the first render: one sample
  std::memset(env.Buffer, 7, 3000);
  const int polls = host.Scripted.Polls;
  env.Render();
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(env.Buffer[i], 7) << i;
  EXPECT_EQ(host.Scripted.Polls, polls + 1);  // one device call per render
  EXPECT_EQ(env.WriteEnd, 500);

  host.Scripted.Bytes += 3000;  // exactly one lap: the same ring position
  env.Render();
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(env.Buffer[i], 128) << i;
  EXPECT_EQ(env.WriteEnd, 500);

  // More than a lap: one lap, in order from the play position on, so that it plays in order.
  // An effect started now shows the order: it is mixed by the render from its first sample.
  Bytes ramp(3000);
  for (int i = 0; i < 3000; ++i) ramp[i] = static_cast<uint8_t>(129 + i % 120);
  host.Scripted.Bytes += 4200;  // position 1700
  env.MixEffect(ramp.data(), 128, 3000);
  std::memset(env.Buffer, 7, 3000);
  env.Render();
  for (int i = 0; i < 3000; ++i) ASSERT_EQ(env.Buffer[(1700 + i) % 3000], ramp[i]) << i;
  EXPECT_EQ(env.WriteEnd, 1700);
  EXPECT_EQ(env.EffectLeft, 0);
}

TEST(Streamer, ThePlayedCountWrapsAt32BitsWithoutMovingThePosition) {
  ScriptedHost host;
  TEnveloper env;
  env.SetBufferLength(3000);
  env.Start();
  env.Render();
  host.Scripted.Bytes = 0xFFFFFFFFu - 1000;  // over a lap since: one lap, now at this position
  env.Render();
  int32_t pos = static_cast<int32_t>((0xFFFFFFFFu - 1000) % 3000);
  EXPECT_EQ(env.PlayPos, pos);
  for (int frame = 0; frame < 6; ++frame) {  // 375 samples a frame, across the wrap to 0
    host.Scripted.Bytes += 375;
    std::memset(env.Buffer, 7, 3000);
    env.Render();
    pos = (pos + 375) % 3000;
    ASSERT_EQ(env.PlayPos, pos) << frame;
    int written = 0;
    for (int i = 0; i < 3000; ++i) written += env.Buffer[i] != 7;
    ASSERT_EQ(written, 375) << frame;
    ASSERT_EQ(env.Buffer[(pos + 2999) % 3000], 128) << frame;
    ASSERT_EQ(env.Buffer[pos], 7) << frame;
  }
  EXPECT_LT(host.Scripted.Bytes, 3000u);  // the count did wrap
}

TEST(Streamer, CloseOnAClosedStreamerDoesNothingAndRenderNeedsTheDevice) {
  ScriptedHost host;
  TEnveloper env;
  env.Close();
  EXPECT_EQ(host.Scripted.Closes, 0);
  env.Render();
  EXPECT_EQ(host.Scripted.Polls, 0);
  env.Start();
  env.Close();
  env.Close();
  EXPECT_EQ(host.Scripted.Closes, 1);
  EXPECT_FALSE(env.IsOpen);
}

TEST(Streamer, NoDeviceLeavesItUnavailableWithTheCodeNameAndALaterOpenRetries) {
  ScriptedHost host;
  host.Scripted.Available = false;
  TEnveloper env;
  env.Start();
  EXPECT_FALSE(env.IsOpen);
  EXPECT_TRUE(env.Unavailable);
  EXPECT_EQ(env.LastResult, 6u);
  EXPECT_EQ(env.LastError, "MMSYSERR_NODRIVER");
  env.Render();  // closed: nothing
  host.Scripted.Available = true;
  env.Start();
  EXPECT_TRUE(env.IsOpen);
  EXPECT_FALSE(env.Unavailable);
}

TEST(HeadlessDevice, PositionFollowsTheClockWithFractionsCarried) {
  plat::HeadlessWaveOut wave;
  uint8_t ring[3000];
  std::memset(ring, 128, sizeof ring);
  ASSERT_EQ(wave.Open(), 0u);
  wave.Reset();
  ASSERT_EQ(wave.Prepare(ring, 3000, plat::LoopForever), 0u);
  ASSERT_EQ(wave.Write(), 0u);
  uint32_t bytes = 99;
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 0u);
  wave.Advance(17);
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 374u);  // 374.85
  for (int i = 1; i < 1000; ++i) wave.Advance(17);
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 374850u);  // 17 s exactly: nothing lost to rounding
  wave.Reset();
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 0u);
  wave.Advance(1000);
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 0u);  // stopped by the reset
}

TEST(HeadlessDevice, RecordsWhatItPlaysAndStopsWhenTheLoopsAreUsedUp) {
  plat::HeadlessWaveOut wave;
  wave.SetRecording(true);
  uint8_t ring[100];
  for (int i = 0; i < 100; ++i) ring[i] = static_cast<uint8_t>(i);
  wave.Open();
  wave.Prepare(ring, 100, 3);
  wave.Write();
  wave.Advance(2);  // 44.1 samples
  ring[10] = 250;   // already played: the recording keeps what was played
  ring[60] = 251;   // not yet played
  wave.Advance(100);
  const std::vector<uint8_t>& played = wave.Recorded();
  ASSERT_EQ(played.size(), 300u);  // three laps, then the device stops
  EXPECT_EQ(played[10], 10);
  EXPECT_EQ(played[60], 251);
  EXPECT_EQ(played[110], 250);
  uint32_t bytes = 0;
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 300u);
  EXPECT_FALSE(wave.IsPlaying());
}

TEST(HeadlessDevice, ALoopWithoutEndPlaysOnPastAnyLapCount) {
  plat::HeadlessWaveOut wave;
  uint8_t ring[1] = {128};
  wave.Open();
  wave.Prepare(ring, 1, plat::LoopForever);
  wave.Write();
  wave.Advance(10000);  // 220500 laps of the one-sample ring
  EXPECT_TRUE(wave.IsPlaying());
  uint32_t bytes = 0;
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 220500u);
}

// Chunked, the device takes a whole chunk whenever it has played the one before: its count
// moves in whole chunks and is never behind the clock, nor a chunk or more ahead of it.
TEST(HeadlessDevice, InChunksTheCountMovesByWholeChunksJustAheadOfTheClock) {
  for (const uint32_t chunk : {256u, 512u, 1024u, 2048u}) {
    plat::HeadlessWaveOut wave;
    wave.SetChunk(chunk);
    wave.SetRecording(true);
    std::vector<uint8_t> ring(3000);
    for (int i = 0; i < 3000; ++i) ring[i] = static_cast<uint8_t>(i % 251);
    wave.Open();
    wave.Prepare(ring.data(), 3000, plat::LoopForever);
    wave.Write();
    uint32_t bytes = 99;
    wave.GetPosition(bytes);
    EXPECT_EQ(bytes, 0u);
    uint64_t due = 0;
    for (int ms = 1; ms <= 2000; ++ms) {
      wave.Advance(1);
      due = uint64_t{22050} * ms / 1000;
      wave.GetPosition(bytes);
      ASSERT_EQ(bytes % chunk, 0u) << chunk << " at " << ms;
      ASSERT_GE(bytes, due) << chunk << " at " << ms;
      ASSERT_LT(bytes, due + chunk) << chunk << " at " << ms;
    }
    // What it took is the ring in order, lap after lap.
    ASSERT_EQ(wave.Recorded().size(), bytes);
    for (uint32_t i = 0; i < bytes; ++i) ASSERT_EQ(wave.Recorded()[i], ring[i % 3000]) << i;
  }
}

TEST(HeadlessDevice, VolumeScalesAroundTheCentreAndAMissingDeviceFailsToOpen) {
  plat::HeadlessWaveOut wave;
  wave.SetRecording(true);
  uint8_t ring[4] = {228, 28, 128, 255};
  wave.SetVolume(50);
  wave.Open();
  wave.Prepare(ring, 4, 1);
  wave.Write();
  wave.Advance(1);
  const std::vector<uint8_t> expected = {178, 78, 128, 191};
  EXPECT_EQ(wave.Recorded(), expected);
  wave.Close();
  wave.SetAvailable(false);
  EXPECT_EQ(wave.Open(), plat::mm::MMSYSERR_NODRIVER);
}

// In a replay the device answers what the recorded one did: a recorded failure fails, a
// recorded opening opens (even a device set unavailable) and then the count moves only by the
// recorded amounts, the samples played as each poll asks; once the recording is over the clock
// takes the count on from where it stands.
TEST(HeadlessDevice, AReplayedDeviceAnswersWhatTheRecordedOneDid) {
  plat::HeadlessWaveOut wave;
  wave.SetRecording(true);
  wave.SetAvailable(false);
  std::vector<uint8_t> ring(3000);
  for (int i = 0; i < 3000; ++i) ring[i] = static_cast<uint8_t>(i % 251);
  const plat::WaveAnswers opening{{plat::mm::MMSYSERR_BADDEVICEID, plat::mm::MMSYSERR_NOERROR}, {}};
  wave.Replay(&opening);
  EXPECT_EQ(wave.Open(), plat::mm::MMSYSERR_BADDEVICEID);
  EXPECT_FALSE(wave.IsOpen());
  ASSERT_EQ(wave.Open(), plat::mm::MMSYSERR_NOERROR);
  EXPECT_TRUE(wave.IsFollowing());
  wave.Reset();
  wave.Prepare(ring.data(), 3000, plat::LoopForever);
  wave.Write();
  uint32_t bytes = 99;
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 0u);  // no more polls recorded in this call: unchanged

  const uint32_t counts[][3] = {{2500, 0, 1000}, {0, 0, 0}, {7000, 1, 0}};
  const plat::WaveAnswers calls[] = {{{}, {2500, 0, 1000}}, {{}, {}}, {{}, {7000, 1}}};
  uint32_t total = 0;
  for (size_t call = 0; call < std::size(calls); ++call) {
    wave.Replay(&calls[call]);
    wave.Advance(17);  // the clock moves nothing
    for (const uint32_t played : counts[call]) {
      wave.GetPosition(bytes);
      total += played;
      EXPECT_EQ(bytes, total) << "call " << call;
      ASSERT_EQ(wave.Recorded().size(), total);
    }
    if (call == 0) ring[3000 - 1] = 7;  // rewritten after its poll: played so a lap later
  }
  for (uint32_t i = 0; i < total; ++i)
    ASSERT_EQ(wave.Recorded()[i], i > 3000 && i % 3000 == 2999 ? 7 : i % 3000 % 251) << i;

  wave.Replay(nullptr);  // the recording is over
  EXPECT_FALSE(wave.IsFollowing());
  wave.Advance(17);
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, total + 374);
  // A replay without a recorded opening leaves the device to its clock, as does closing.
  wave.Close();
  wave.SetAvailable(true);
  const plat::WaveAnswers counted{{}, {5000}};
  wave.Replay(&counted);
  ASSERT_EQ(wave.Open(), plat::mm::MMSYSERR_NOERROR);
  EXPECT_FALSE(wave.IsFollowing());
  wave.Prepare(ring.data(), 3000, plat::LoopForever);
  wave.Write();
  wave.Advance(17);
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 374u);
}

TEST(HeadlessDevice, TheStreamerFollowsTheVirtualDevice) {
  plat::HeadlessPlatform host;
  plat::Install(&host);
  host.WaveDevice.SetRecording(true);
  {
    TEnveloper env;
    env.SetBufferLength(3000);
    env.Start();
    env.Render();
    for (int i = 0; i < 100; ++i) {
      host.Advance(17);
      env.Render();
      ASSERT_EQ(env.WriteEnd, static_cast<int32_t>(host.WaveDevice.Recorded().size() % 3000));
    }
    env.Close();
  }
  EXPECT_EQ(host.WaveDevice.Recorded().size(), 37485u);
  EXPECT_FALSE(host.WaveDevice.IsOpen());
  plat::Install(nullptr);
}

// What the real device answers, the virtual one answers too: an open device asked to open
// again is taken (whether or not a driver would be there), a new buffer stops play until the
// next write, and a closed device has no count.
TEST(HeadlessDevice, AnswersLikeTheRealDeviceOutsideTheStreamersOrder) {
  plat::HeadlessWaveOut wave;
  uint8_t ring[100] = {};
  ASSERT_EQ(wave.Open(), 0u);
  wave.SetAvailable(false);
  EXPECT_EQ(wave.Open(), plat::mm::MMSYSERR_ALLOCATED);
  wave.Prepare(ring, 100, plat::LoopForever);
  wave.Write();
  wave.Advance(2);
  uint32_t bytes = 0;
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 44u);
  ASSERT_EQ(wave.Prepare(ring, 50, plat::LoopForever), 0u);
  EXPECT_FALSE(wave.IsPlaying());
  wave.Advance(2);
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 44u);
  wave.Write();
  wave.Advance(2);
  wave.GetPosition(bytes);
  EXPECT_EQ(bytes, 88u);
  wave.Close();
  bytes = 7;
  EXPECT_EQ(wave.GetPosition(bytes), plat::mm::MMSYSERR_INVALHANDLE);
  EXPECT_EQ(bytes, 0u);
}
