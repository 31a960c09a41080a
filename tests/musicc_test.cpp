// The music compiler: source snippets against the byte-code they must give, the timing rules
// that keep voices in step, the .vbm layout and located errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "MusicCompiler.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The track of voice `voice` as the compiler must write it: its preamble, `body`, then `tail`
// (the end byte unless a jump is given).
Bytes Track(int voice, const Bytes& body, const Bytes& tail = {0xFF}) {
  // Taking the preamble from the compiler leaves each case to list just the bytes its own source
  // adds. MasterLevelScalesEveryVolumeOfTheSong pins some of the preamble's bytes by offset.
  Bytes t = musicc::TrackPreamble(voice);
  t.insert(t.end(), body.begin(), body.end());
  t.insert(t.end(), tail.begin(), tail.end());
  return t;
}

// Each row pairs a source snippet with the exact bytes that follow the preamble, so a changed
// encoding, rounding or order of commands shows up as a differing track.
struct SnippetCase {
  const char* Name;
  // The length state starts afresh in each case, since each is compiled as a song of its own; a
  // plain "c" is a quarter note in the octave whose C is 0x24.
  const char* Source;  // one voice line for voice 0 (the "V0 " is added)
  // A note is its number and then a 16-bit tick count, low byte first: 0x24, 0x11, 0x2B is note
  // 0x24 for 0x2B11 = 11025 ticks. One piece holds at most 65535 ticks, so c1^1 (88200) becomes
  // 65535 + 22665 with the tie byte 0x69 between them.
  Bytes Body;
  // A looping track ends in 0x68 and a signed 32-bit offset, low byte first, instead of 0xFF. In
  // the loop case it is -3: from the jump command back over the three bytes of c4, so the volume
  // set before L is not played again.
  Bytes Tail = {0xFF};
};

// At 120 BPM a quarter note is 11025 ticks (0x2B11), an eighth 5512.5 (rounded per position).
const SnippetCase kSnippets[] = {
    {"QuarterNoteMiddleC", "c", {0x24, 0x11, 0x2B}},
    {"LengthsAndDots", "c8 c4. c2..", {0x24, 0x89, 0x15, 0x24, 0x99, 0x40, 0x24, 0xBC, 0x96}},
    {"EighthsAlternateRoundingAndStayInStep", "l8 c c c",
     {0x24, 0x89, 0x15, 0x24, 0x88, 0x15, 0x24, 0x89, 0x15}},
    {"OctavesSharpsFlats", "o1 c >c+ <<o8 b o3 e- f#",
     {0x00, 0x11, 0x2B, 0x0D, 0x11, 0x2B, 0x5F, 0x11, 0x2B, 0x1B, 0x11, 0x2B, 0x1E, 0x11, 0x2B}},
    {"RestAndRawTicks", "r2 c%100", {0x63, 0x22, 0x56, 0x24, 0x64, 0x00}},
    {"CaretExtendsTheNote", "c4^8", {0x24, 0x9A, 0x40}},
    {"TieMakesLegato", "c4&d8", {0x24, 0x11, 0x2B, 0x69, 0x26, 0x89, 0x15}},
    {"LongNoteSplitsIntoTiedPieces", "c1^1", {0x24, 0xFF, 0xFF, 0x69, 0x24, 0x89, 0x58}},
    {"LongRestSplits", "r1^1", {0x63, 0xFF, 0xFF, 0x63, 0x89, 0x58}},
    {"VoiceSettings", "v200 @95 K3 S7 D-5 M1,15,-3 P1",
     {0x64, 200, 0x66, 95, 0x6B, 3, 0x65, 7, 0x6E, 0xFB, 0x73, 1, 15, 0xFD, 0x74, 1}},
    {"SlideAcrossAnOctave", "c_>c4", {0x6A, 0x24, 0x30, 0x11, 0x2B}},
    {"TiedSlide", "c8&c_g8", {0x24, 0x89, 0x15, 0x69, 0x6A, 0x24, 0x2B, 0x88, 0x15}},
    {"GateCutsTheNoteAndRestsTheRemainder", "Q4 c4 Q8 d4",
     {0x24, 0x89, 0x15, 0x63, 0x88, 0x15, 0x26, 0x11, 0x2B}},
    {"GateCutsOnlyTheLastNoteOfATie", "Q2 c4&c4",
     {0x24, 0x11, 0x2B, 0x69, 0x24, 0xC4, 0x0A, 0x63, 0x4D, 0x20}},
    {"TempoInBpm", "t60 c4 t240 c4", {0x24, 0x22, 0x56, 0x24, 0x89, 0x15}},
    {"Transpose", "X2 c X-1 c", {0x26, 0x11, 0x2B, 0x23, 0x11, 0x2B}},
    {"RepeatWithBreakOnLastPass", "[c|d]3",
     {0x24, 0x11, 0x2B, 0x26, 0x11, 0x2B, 0x24, 0x11, 0x2B, 0x26, 0x11, 0x2B, 0x24, 0x11, 0x2B}},
    {"RepeatReparsesOctaveSteps", "o2[c>]2c", {0x0C, 0x11, 0x2B, 0x18, 0x11, 0x2B, 0x24, 0x11, 0x2B}},
    {"NestedRepeat", "[[c]2 d]2",
     {0x24, 0x11, 0x2B, 0x24, 0x11, 0x2B, 0x26, 0x11, 0x2B, 0x24, 0x11, 0x2B, 0x24, 0x11, 0x2B,
      0x26, 0x11, 0x2B}},
    {"SyncCueFileName", "! m\"A\" F\"x\"", {0x6C, 0x6D, 'A', 0x00, 0x6F, 'x', 0x00}},
    {"SampledTone", "u\"kick.wav\",96 @96",
     {0x75, 'k', 'i', 'c', 'k', '.', 'w', 'a', 'v', 0x00, 96, 0x66, 96}},
    {"LoopJumpsBackToTheLoopPoint", "v9 L c4", {0x64, 9, 0x24, 0x11, 0x2B},
     {0x68, 0xFD, 0xFF, 0xFF, 0xFF}},
};

class Snippet : public ::testing::TestWithParam<SnippetCase> {};

// Compares the whole track rather than searching it for the body, so stray bytes before, between
// or after the expected commands fail too.
TEST_P(Snippet, GivesItsByteCode) {
  const SnippetCase& c = GetParam();
  const musicc::Song song = musicc::Compile(std::string("V0 ") + c.Source, "s.mml");
  EXPECT_EQ(song.Tracks[0], Track(0, c.Body, c.Tail));
  // A voice the source never mentions gets an empty track, without even a preamble or an end byte.
  for (int v = 1; v < VoiceCount; ++v) EXPECT_TRUE(song.Tracks[v].empty()) << v;
}

// The case name becomes part of the test name, so a new row needs a unique name of letters and
// digits; gtest rejects duplicates and other punctuation.
INSTANTIATE_TEST_SUITE_P(Compiler, Snippet, ::testing::ValuesIn(kSnippets),
                         [](const auto& info) { return std::string(info.param.Name); });

// Both definitions are written on separate V1 lines, so this also checks that a second line for
// the same voice adds to its track instead of replacing it.
TEST(Compiler, WaveAndEnvelopeDefinitionsCarry32Values) {
  std::string values;
  // Sixteen values of 15 and sixteen of 0: the step in the middle would show values that were lost
  // or shifted.
  for (int i = 0; i < 32; ++i) values += std::to_string(i < 16 ? 15 : 0) + " ";
  const musicc::Song song =
      musicc::Compile("V1 W3(" + values + ")\nV1 R2(" + values + ")", "s.mml");
  // A definition is its command byte, the number of the wave or envelope, then the 32 values at
  // one byte each, with no count in front.
  Bytes body = {0x71, 3};
  for (int i = 0; i < 32; ++i) body.push_back(i < 16 ? 15 : 0);
  body.insert(body.end(), {0x72, 2});
  for (int i = 0; i < 32; ++i) body.push_back(i < 16 ? 15 : 0);
  EXPECT_EQ(song.Tracks[1], Track(1, body));
}

// An indented line continues whatever came before it, here once a macro definition and once a
// voice line, and a comment ends at its own line without breaking the continuation.
TEST(Compiler, MacrosContinuationLinesAndComments) {
  const musicc::Song song = musicc::Compile(
      "; a song\n"
      "#tempo 60\n"
      "$riff = c8 d8 ; two eighths\n"
      "   e4\n"
      "V2 $riff\n"
      "V2 r4 ; more of voice 2\n"
      "  $riff\n",
      "s.mml");
  // At 60 BPM an eighth is 11025 ticks, a quarter 22050.
  const Bytes riff = {0x24, 0x11, 0x2B, 0x26, 0x11, 0x2B, 0x28, 0x22, 0x56};
  // The macro expands in both places it is used, on either side of the quarter rest 0x63 of 0x5622
  // = 22050 ticks.
  Bytes body = riff;
  body.insert(body.end(), {0x63, 0x22, 0x56});
  body.insert(body.end(), riff.begin(), riff.end());
  EXPECT_EQ(song.Tracks[2], Track(2, body));
  // The number in the header is the tempo the song was given in beats per minute, not a tick
  // count.
  EXPECT_EQ(song.HeaderNumber, 60);
  // Each riff lasts 11025 + 11025 + 22050 = 44100 ticks, so two riffs and the rest come to five
  // quarters.
  EXPECT_EQ(song.Voices[2].LengthTicks, 5 * 22050);
  EXPECT_FALSE(song.Voices[2].Loops);
}

// After L, voice 0 plays 1/2 + 1/16 + 1/16 + 3/16 + 1/16 + 1/8 and voice 3 plays 3/16 + 1/16 + 1/4
// + 1/4 + 1/8 + 1/8, a whole note each. Rounding every note by itself would let the triplets and
// sixteenths drift away from that sum.
TEST(Compiler, VoicesWrittenDifferentlyStayInStepAndReportLoopsAndCues) {
  // Triplets, sixteenths and a dotted eighth add up to the same bar in each voice.
  const musicc::Song song = musicc::Compile(
      "#tempo 132\n"
      "V0 c4 L [c12]6 c16 c16 c8. c16 c8 m\"A\"\n"
      "V3 c4 L c8. c16 [c16]4 c4 c8 c8\n",
      "s.mml");
  // Adding half the divisor before the integer division rounds to the nearest tick: 5292000 / 132
  // = 40090.9 becomes 40091.
  const int64_t bar = (4 * 60 * 22050 + 66) / 132;  // 40091 ticks, rounded
  for (int v : {0, 3}) {
    EXPECT_TRUE(song.Voices[v].Loops);
    EXPECT_EQ(song.Voices[v].LoopLengthTicks, bar) << v;
    EXPECT_EQ(song.Voices[v].LoopStartTicks, 10023) << v;  // 10022.7 rounded
  }
  ASSERT_EQ(song.Cues.size(), 1u);
  EXPECT_EQ(song.Cues[0].Text, "A");
  // The cue stands after the last note of voice 0, so its time is the end of the loop: 10023 +
  // 40091 = 50114 ticks.
  EXPECT_EQ(song.Cues[0].Tick, 10023 + bar);
}

TEST(Compiler, LoopsFromDifferentPointsLastTheSameTicks) {
  // At 138 BPM neither loop point falls on a whole tick; both loops must still last the
  // rounded exact length, or the voices would drift apart by a tick on every pass.
  const musicc::Song song = musicc::Compile(
      "#tempo 138\nV0 r1 r1 L [c1]32\nV1 r1 r1 r8 L [c1]31 c2 c4 c4\n", "s.mml");
  // 32 whole notes are 1227130.43 ticks, rounded to 1227130; doubling both sides keeps the
  // rounding in integers. Rounding the start and end of each loop separately would give voice 0
  // 1303826 - 76696 = 1227130 but voice 1 1308620 - 81489 = 1227131.
  const int64_t loop = (32 * 4 * 60 * int64_t{22050} * 2 + 138) / (2 * 138);
  EXPECT_EQ(song.Voices[0].LoopLengthTicks, loop);
  EXPECT_EQ(song.Voices[1].LoopLengthTicks, loop);
}

TEST(Compiler, MasterLevelScalesEveryVolumeOfTheSong) {
  // 60 %: 200 -> 120, 3 -> 1.8 -> 2, 1 -> 0.6 -> 1 (never silent), 0 stays 0, and the
  // preamble's default 64 -> 38.4 -> 38 in every voice.
  const musicc::Song song =
      musicc::Compile("V0 v200 c v3 c\n#master 60\nV4 v1 c v0 c\n", "s.mml");
  EXPECT_EQ(song.Master, 60);
  Bytes v0 = musicc::TrackPreamble(0, 60), v4 = musicc::TrackPreamble(4, 60);
  // The preambles differ between voices: voice 0 has its volume command at offset 3 and the value
  // at 4, while voice 4 has the value at offset 1. The lines below depend on these offsets.
  ASSERT_EQ(v0[3], 0x64);
  EXPECT_EQ(v0[4], 38);
  EXPECT_EQ(v4[1], 38);
  v0.insert(v0.end(), {0x64, 120, 0x24, 0x11, 0x2B, 0x64, 2, 0x24, 0x11, 0x2B, 0xFF});
  v4.insert(v4.end(), {0x64, 1, 0x24, 0x11, 0x2B, 0x64, 0, 0x24, 0x11, 0x2B, 0xFF});
  EXPECT_EQ(song.Tracks[0], v0);
  EXPECT_EQ(song.Tracks[4], v4);
  // Above 100 % it raises the volumes, as far as 255.
  Bytes loud = musicc::TrackPreamble(0, 150);
  EXPECT_EQ(loud[4], 96);
  // 170 at 150 % is exactly 255, the largest value the volume byte can hold; a result above it is
  // an error, as the "exceeds 255" row of kErrors shows.
  loud.insert(loud.end(), {0x64, 255, 0x24, 0x11, 0x2B, 0xFF});
  EXPECT_EQ(musicc::Compile("#master 150\nV0 v170 c", "s.mml").Tracks[0], loud);
  // Without #master every volume stays as written.
  EXPECT_EQ(musicc::Compile("V0 v77 c", "s.mml").Tracks[0], Track(0, {0x64, 77, 0x24, 0x11, 0x2B}));
}

// Reads the file back by hand, without a loader, so that a mistake shared by writer and loader
// could not hide.
TEST(Compiler, VbmFileLayout) {
  const musicc::Song song = musicc::Compile("#tempo 90\nV0 c\nV9 d", "s.mml");
  const Bytes vbm = musicc::BuildVbm(song);
  ASSERT_GE(vbm.size(), 5u);
  // The header is the tempo as a 32-bit number, low byte first, and then one byte with the number
  // of voices, 10 even though just two are used.
  EXPECT_EQ(Bytes(vbm.begin(), vbm.begin() + 5), (Bytes{90, 0, 0, 0, 10}));
  size_t p = 5;
  for (int v = 0; v < VoiceCount; ++v) {
    // Stops before the four length bytes could be read past the end of the file.
    ASSERT_LE(p + 4, vbm.size());
    const uint32_t len = vbm[p] | vbm[p + 1] << 8 | vbm[p + 2] << 16 | vbm[p + 3] << 24;
    p += 4;
    // Unused voices still have an entry: a length of 0 with no bytes after it. Leaving them out
    // would shift the tracks that follow to other voices.
    EXPECT_EQ(len, song.Tracks[v].size()) << v;
    EXPECT_EQ(Bytes(vbm.begin() + p, vbm.begin() + p + len), song.Tracks[v]) << v;
    p += len;
  }
  // Nothing may follow the last track.
  EXPECT_EQ(p, vbm.size());
}

struct ErrorCase {
  const char* Source;
  // The file name is left out here and put in front by the test. Lines and columns count from 1,
  // so the x of "V0 c4 x" is at 1:7.
  const char* Located;  // "line:column: message"
};

const ErrorCase kErrors[] = {
    {"V0 c4 x", "1:7: unexpected character 'x'"},
    {"V0 o9 c", "1:5: an octave must be 1 to 8"},
    {"V0 o8 b+", "1:7: note out of range (o1 c to o8 b)"},
    {"V0 c4\n\nV0  [c d", "3:5: '[' is not closed with ']'"},
    {"V0 c4]", "1:6: ']' without '['"},
    {"V0 c | d", "1:6: '|' outside a repeat"},
    {"V0 c\n   $nope", "2:4: unknown macro '$nope'"},
    {"$a = c $b\n$b = $a\nV0 $a", "2:6: macro '$a' calls itself"},
    {"$a = c4 z\nV0 $a", "1:9: unexpected character 'z'"},
    {"V0 L c4\nV1 c4 L c2", "2:7: voice 1 loops every 22050 ticks but voice 0 every 11025"},
    {"V0 c4 L", "1:7: nothing to play after the loop point 'L'"},
    {"V0 L c [L c]", "1:9: the loop point 'L' cannot be inside a repeat"},
    {"V12 c", "1:2: voice number must be 0 to 9"},
    {"#speed 3", "1:1: unknown directive '#speed'"},
    {"#tempo 5", "1:8: tempo must be 20 to 1100 BPM"},
    {"#master 0", "1:9: master level must be 1 to 400 %"},
    {"#master", "1:8: expected a master level in percent"},
    {"#master 50\n#master 60", "2:1: the song's master level is already set"},
    {"#master 200\nV0 v100 c v128 c", "2:11: volume 128 at the master level of 200 % exceeds 255"},
    {"V0 m\"A", "1:5: text is not closed with '\"'"},
    {"V0 c_ 4", "1:7: expected the note a slide goes to"},
    {"V0 t40 c_d1", "1:8: a slide lasts at most 65535 ticks (2.97 s)"},
    {"V0 c & r", "1:8: a tie '&' must be followed by a note"},
    {"V0 c4 &", "1:7: a tie '&' must be followed by a note"},
    {"V0 r ^", "1:7: expected a length after '^'"},
    {"V0 v256", "1:5: a volume must be 0 to 255"},
    {"V0 M1,2", "1:8: expected ','"},
    {"V0 u\"k.wav\",95", "1:13: a sampled tone number must be 96 to 111"},
    {"  c4", "1:3: indented line continues nothing"},
    {"c4", "1:1: expected a voice line (V0 to V9), a macro ($name = ...), #tempo, #master or a comment"},
    {"V0 c%0", "1:6: a length in ticks must be 1 to 1000000"},
};

// The full message is compared, so rewording an error in the compiler means changing its row here
// too.
TEST(Compiler, ErrorsAreLocated) {
  for (const ErrorCase& c : kErrors) {
    try {
      musicc::Compile(c.Source, "song.mml");
      // Reached just when Compile returned normally. The failure is not fatal, so the remaining
      // rows are still tried.
      ADD_FAILURE() << "no error for: " << c.Source;
    } catch (const musicc::CompileError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("song.mml:") + c.Located) << c.Source;
    }
  }
}

}  // namespace
