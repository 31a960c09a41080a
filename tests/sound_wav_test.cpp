// The WAV reader and writer.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/sound/SWavLoad.h"
#include "engine/sound/SWavSave.h"
#include "support/SoundSupport.h"

using namespace soundtest;

namespace {

// Checks the WAV reader against files built in memory, cut short or written by the saver, and the
// saver against exact bytes. Each test works in its own ScratchDir, writes a file there and then
// constructs a TWavLoader on its path, which has the results ready in its fields once constructed.
// The saver tests read a file back only after Finish or the end of the saver's scope. Ramp
// supplies samples whose neighbours differ, i * 7 modulo 256, so a shifted or lost byte is
// noticed. The last test needs an external program and skips itself without it.
Bytes Ramp(size_t n) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(i * 7);
  return b;
}

// Asks the shell whether sox can be found; only the exit status counts, so the output is
// discarded.
bool HaveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

}  // namespace

TEST(WavLoader, AcceptsOnly8BitMono22050WhateverTheFormatTag) {
  ScratchDir dir;
  struct Case { const char* what; Bytes file; bool formatError; };
  const Case cases[] = {
      {"plain", WavFile(Ramp(100)), false},
      {"format tag 3", WavFile(Ramp(100), 1, 22050, 8, 3), false},
      {"16-bit", WavFile(Ramp(100), 1, 22050, 16), true},
      {"stereo", WavFile(Ramp(100), 2), true},
      {"11025 Hz", WavFile(Ramp(100), 1, 11025), true},
  };
  for (const Case& c : cases) {
    const TWavLoader wav(dir.Write("t.wav", c.file));
    EXPECT_EQ(wav.FormatError, c.formatError) << c.what;
    // A wrong format sets FormatError alone: the samples are still located and counted, so callers
    // have to test HasError() before using them.
    EXPECT_FALSE(wav.FileError) << c.what;
    EXPECT_FALSE(wav.NoData) << c.what;
    EXPECT_EQ(wav.Count, 100) << c.what;
    EXPECT_EQ(wav.Data[5], 35) << c.what;
    EXPECT_EQ(wav.HasError(), c.formatError) << c.what;
  }
}

TEST(WavLoader, EverythingAfterTheDataTagCountsAsSamples) {
  ScratchDir dir;
  Bytes file = WavFile(Ramp(10));
  const Bytes list = {'L', 'I', 'S', 'T', 4, 0, 0, 0, 'a', 'b', 'c', 'd'};
  file.insert(file.end(), list.begin(), list.end());
  const TWavLoader wav(dir.Write("t.wav", file));
  EXPECT_FALSE(wav.HasError());
  // 10 samples plus the 12 bytes of the LIST chunk: the count comes from the file's length, not
  // from the size field of the data chunk.
  EXPECT_EQ(wav.Count, 22);
  EXPECT_EQ(wav.Data[10], 'L');
  // The 44-byte header and 10 samples come first, which puts the tag at offset 54.
  EXPECT_EQ(wav.FindTag("LIST"), 54);
  EXPECT_EQ(wav.FindTag("abcd"), -1);  // the last bytes of the file are never tried
}

TEST(WavLoader, EmptyNameMissingFileAndFilesShorterThanTheirTags) {
  // An empty name means no file at all: it gives no samples and no error, unlike a name that
  // cannot be opened.
  const TWavLoader empty("");
  EXPECT_FALSE(empty.HasError());
  EXPECT_EQ(empty.Count, 0);
  ScratchDir dir;
  const TWavLoader missing(dir.File("none.wav"));
  EXPECT_TRUE(missing.FileError);
  EXPECT_FALSE(missing.FormatError);
  const Bytes whole = WavFile(Ramp(10));
  struct Case { size_t keep; bool formatError, noData; int32_t count; };
  // The bits-per-sample field takes bytes 34 and 35, so 36 bytes complete the format. The data tag
  // and its size field take bytes 36 to 43, so 44 bytes are needed before NoData clears. Keeping
  // 47 leaves 3 samples, although the header still announces 10.
  const Case cases[] = {
      {20, true, true, 0},    // inside the format block
      {35, true, true, 0},    // bits per sample cut off
      {36, false, true, 0},   // the format is complete, no data tag
      {40, false, true, 0},   // "data" in the last four bytes is not searched
      {43, false, true, 0},   // the data tag without its size field
      {44, false, false, 0},  // an effect of no samples
      {47, false, false, 3},
  };
  for (const Case& c : cases) {
    const Bytes cut(whole.begin(), whole.begin() + static_cast<long>(c.keep));
    const TWavLoader wav(dir.Write("cut.wav", cut));
    EXPECT_EQ(wav.FormatError, c.formatError) << c.keep;
    EXPECT_EQ(wav.NoData, c.noData) << c.keep;
    EXPECT_EQ(wav.Count, c.count) << c.keep;
  }
}

TEST(WavLoader, PaddedCopyRoundsUpToAPowerOfTwoAndSilencesTheLastSample) {
  ScratchDir dir;
  struct Case { size_t count; int32_t size, exp; };
  // A count that is already a power of two does not grow, so 1024 samples still lose their last
  // one to silence, and a single sample becomes nothing but silence.
  const Case cases[] = {{1000, 1024, 10}, {1024, 1024, 10}, {1025, 2048, 11}, {2, 2, 1}, {1, 1, 0}};
  for (const Case& c : cases) {
    const TWavLoader wav(dir.Write("t.wav", WavFile(Ramp(c.count))));
    const auto padded = TWavLoader::CreatePadded(wav);
    ASSERT_EQ(padded->Count, c.size) << c.count;
    EXPECT_EQ(padded->SizeExp, c.exp) << c.count;
    EXPECT_EQ(static_cast<int32_t>(padded->FileData.size()), c.size);
    EXPECT_EQ(padded->Data, padded->FileData.data());
    EXPECT_FALSE(padded->HasError());
    for (int32_t i = 0; i < c.size; ++i)
      ASSERT_EQ(padded->Data[i], i < static_cast<int32_t>(c.count) - 1 ? wav.Data[i] : 128)
          << c.count << " at " << i;
  }
}

TEST(WaveSaver, WritesTheHeaderAndTheBlocksInOrder) {
  ScratchDir dir;
  const std::string path = dir.File("out.wav");
  {
    // Finish is not called in this scope; the destructor has to complete the file before it is
    // read below.
    TWaveSaver saver(path, 3000);
    EXPECT_FALSE(saver.Failed);
    // The temporary vector dies at the end of this statement, so AddBlock must have written or
    // copied the bytes by the time it returns.
    saver.AddBlock(Ramp(3000).data(), 3000);
    saver.AddBlock(Bytes(3000, 1).data(), 3000);
    saver.AddBlock(Bytes(5, 9).data(), 0);
    saver.AddBlock(Bytes(1200, 2).data(), 1200);
    // Total includes the header: 44 + 3000 + 3000 + 0 + 1200 = 7244.
    EXPECT_EQ(saver.Total, 7244);
  }
  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 7244u);
  // Numbers are little-endian: 0x1C44 is the file size less 8, 0x1C20 the sample bytes alone. The
  // rate 0x5622 (22050) appears twice because one mono 8-bit sample is one byte, making bytes per
  // second equal to samples per second.
  const Bytes header = {'R', 'I', 'F', 'F', 0x44, 0x1C, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                        16, 0, 0, 0, 1, 0, 1, 0, 0x22, 0x56, 0, 0, 0x22, 0x56, 0, 0,
                        1, 0, 8, 0, 'd', 'a', 't', 'a', 0x20, 0x1C, 0, 0};
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 44), header);  // 7236 and 7200
  EXPECT_EQ(file[44 + 3000 - 1], Ramp(3000)[2999]);
  EXPECT_EQ(file[44 + 3000], 1);
  EXPECT_EQ(file[7243], 2);
  // The reader takes it back as it was written.
  const TWavLoader wav(path);
  EXPECT_FALSE(wav.HasError());
  EXPECT_EQ(wav.Count, 7200);
}

TEST(WaveSaver, BlocksOfAnySizeAreWrittenWholeAndAFileThatCannotBeMadeFailsQuietly) {
  ScratchDir dir;
  const std::string path = dir.File("odd.wav");
  {
    TWaveSaver saver(path, 100);
    saver.AddBlock(Bytes(30, 5).data(), 30);
    // This block is larger than the 100 given to the constructor, and it follows a block of 30, so
    // the sizes never line up with that number.
    saver.AddBlock(Bytes(250, 6).data(), 250);
    EXPECT_TRUE(saver.Finish());
    saver.AddBlock(Bytes(10, 7).data(), 10);  // finished: ignored
  }
  const Bytes file = ReadFile(path);
  ASSERT_EQ(file.size(), 44u + 280u);
  EXPECT_EQ(file[44 + 29], 5);
  EXPECT_EQ(file[44 + 30], 6);
  EXPECT_EQ(file.back(), 6);
  TWaveSaver bad(dir.File("no/such/folder/x.wav"), 100);
  EXPECT_TRUE(bad.Failed);
  bad.AddBlock(Bytes(10, 1).data(), 10);
  // After a failed open, added blocks are dropped and Total stays at the header's 44.
  EXPECT_EQ(bad.Total, 44);
  EXPECT_FALSE(bad.Finish());
}

TEST(WavFiles, ExchangeWithSox) {
  if (!HaveSox()) GTEST_SKIP() << "sox is not on PATH";
  ScratchDir dir;
  const std::string made = dir.File("sox.wav");
  const std::string cmd = "sox -n -r 22050 -c 1 -b 8 -e unsigned-integer '" + made +
                          "' synth 0.1 sine 440 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const TWavLoader wav(made);
  EXPECT_FALSE(wav.HasError());
  // sox pads the odd-sized data chunk with one byte, which counts as a sample too.
  EXPECT_EQ(wav.Count, 2206);
  // And sox reads what the writer makes.
  const std::string ours = dir.File("ours.wav");
  {
    TWaveSaver saver(ours, 4096);
    // 4410 is even, so the data chunk needs no padding byte, and sox should report exactly this
    // number.
    saver.AddBlock(Ramp(4410).data(), 4410);
  }
  const std::string info = "sox --i -s '" + ours + "' > '" + dir.File("info.txt") + "' 2>&1";
  ASSERT_EQ(std::system(info.c_str()), 0);
  const Bytes text = ReadFile(dir.File("info.txt"));
  EXPECT_EQ(std::string(text.begin(), text.end()), "4410\n");
}
