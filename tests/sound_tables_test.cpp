// The synthesizer's fixed tables and the streamer's result-code names.
#include <gtest/gtest.h>

#include "engine/sound/SEnv.h"
#include "engine/sound/SoundKer.h"

// Pins the synthesizer's start-up tables and the error-code names to literal values, so a change
// in how either is computed shows up as a changed number. Each table test builds its own
// TEnveloper without starting it and reads Tones; the name test calls ErrorName without an object.
// No state is shared, so the tests can run in any order.
TEST(SoundTables, NoteIncrementIsTheTruncatedPitchOfEachPeriod) {
  const TEnveloper env;
  struct Case { int note; int32_t increment; };
  const Case cases[] = {{0, 6369070}, {36, 50907919}, {45, 85781848}, {95, 1556327817}};
  for (const Case& c : cases) EXPECT_EQ(env.Tones.NoteIncrement[c.note], c.increment) << "note " << c.note;
  // Note 45 is the A at about 440.4 Hz: a 32-bit phase that advances by the increment.
  EXPECT_NEAR(env.Tones.NoteIncrement[45] * 22050.0 / 4294967296.0, 440.4, 0.01);
}

TEST(SoundTables, SineTableUsesTheShortTwoPiAndNeverReaches127) {
  const TEnveloper env;
  // Values are cut toward zero, not rounded: 127 * sin(2 pi * 5 / 2048) is about 1.95, yet entry 5
  // is 1.
  const int8_t start[8] = {0, 0, 0, 1, 1, 1, 2, 2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(env.Tones.SineTable[i], start[i]) << "entry " << i;
  EXPECT_EQ(env.Tones.SineTable[512], 126);
  EXPECT_EQ(env.Tones.SineTable[1536], -126);
  EXPECT_EQ(env.Tones.SineTable[1024], 0);  // just short of pi: a tiny positive value
  for (int i = 0; i < 2048; ++i) {
    ASSERT_LT(env.Tones.SineTable[i], 127);
    ASSERT_GT(env.Tones.SineTable[i], -127);
  }
}

TEST(SoundTables, DefaultWavesAreSquaresAndDefaultEnvelopesDecay) {
  const TEnveloper env;
  for (int w = 0; w < WaveCount; ++w)
    for (int i = 0; i < WaveSize; ++i) ASSERT_EQ(env.Tones.Waves[w][i], i < 16 ? 103 : 153);
  // Step k holds 15 - k / 2 in whole numbers, so steps 30 and 31 are the silent ones.
  const uint8_t decay[32] = {15, 15, 14, 14, 13, 13, 12, 12, 11, 11, 10, 10, 9, 9, 8, 8,
                             7,  7,  6,  6,  5,  5,  4,  4,  3,  3,  2,  2,  1, 1, 0, 0};
  for (int e = 0; e < EnvelopeCount; ++e)
    for (int k = 0; k < 32; ++k) ASSERT_EQ(env.Tones.Envelopes[e][k], decay[k]);
}

TEST(SoundTables, ErrorNamesOfTheWaveOutCodes) {
  struct Case { uint32_t code; const char* name; };
  // Codes without a name, such as 1 and 33, become MMSYSTEM plus the unsigned decimal number; the
  // largest code would show as -1 if it were printed signed.
  const Case cases[] = {{0, "MMSYSERR_NOERROR"},     {2, "MMSYSERR_BADDEVICEID"},
                        {4, "MMSYSERR_ALLOCATED"},   {5, "MMSYSERR_INVALHANDLE"},
                        {6, "MMSYSERR_NODRIVER"},    {7, "MMSYSERR_NOMEM"},
                        {8, "MMSYSERR_NOTSUPPORTED"}, {32, "WAVERR_BADFORMAT"},
                        {34, "WAVERR_UNPREPARED"},   {35, "WAVERR_SYNC"},
                        {1, "MMSYSTEM1"},            {33, "MMSYSTEM33"},
                        {4294967295u, "MMSYSTEM4294967295"}};
  for (const Case& c : cases) EXPECT_EQ(TSoundGenerator::ErrorName(c.code), c.name);
}
