// Inputs the fuzzers found faults with, kept in tests/data/fuzz/<target>/, fed through the same
// entry points as the fuzz targets (fuzz/Entries.h); under the sanitizer build a fault that
// comes back is a report. Then the fixes those inputs led to, each on a small fixture.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../fuzz/Entries.h"
#include "support/Bmp.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const fs::path KeptDir = fs::path(RILO_SOURCE_DIR) / "tests" / "data" / "fuzz";

fuzz::Outcome Feed(fuzz::Outcome (*entry)(const uint8_t*, size_t), const std::string& kept) {
  const std::vector<uint8_t> bytes = ReadAll(KeptDir / kept);
  return entry(bytes.data(), bytes.size());
}

struct Target {
  const char* Folder;
  fuzz::Outcome (*Entry)(const uint8_t*, size_t);
};
const Target Targets[] = {{"sheet", fuzz::Sheet}, {"wav", fuzz::Wav}, {"music", fuzz::Music},
                          {"tones", fuzz::Tones}, {"settings", fuzz::Settings},
                          {"script", fuzz::Script}};

}  // namespace

TEST(FuzzRegressions, EveryKeptInputRunsThroughItsEntry) {
  int fed = 0;
  for (const Target& target : Targets) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(KeptDir / target.Folder, ec))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      SCOPED_TRACE(file.string());
      const std::vector<uint8_t> bytes = ReadAll(file);
      target.Entry(bytes.data(), bytes.size());
      fed += 1;
    }
  }
  EXPECT_GE(fed, 4);
}

// The entries themselves take the game's own files (so a fuzz run starts from working input).
TEST(FuzzRegressions, EntriesAcceptTheGamesOwnFiles) {
  const fs::path game = RILO_GAME_DIR;
  const std::vector<uint8_t> sheet = ReadAll(game / "Rilo-J.bmp");
  EXPECT_EQ(fuzz::Sheet(sheet.data(), sheet.size()).Count, 26);
  const std::vector<uint8_t> wav = ReadAll(game / "shot.wav");
  const fuzz::Outcome effect = fuzz::Wav(wav.data(), wav.size());
  EXPECT_TRUE(effect.Loaded);
  EXPECT_EQ(effect.Count, int32_t(wav.size()) - 44);
  const std::vector<uint8_t> song = ReadAll(game / "Stage1.vbm");
  EXPECT_TRUE(fuzz::Music(song.data(), song.size()).Loaded);
  const std::string ini = Lines({"buffersize", "4000", "delay", "3900", "END"});
  const fuzz::Outcome settings =
      fuzz::Settings(reinterpret_cast<const uint8_t*>(ini.data()), ini.size());
  EXPECT_EQ(settings.Count, 4000);
}

// A song of a few kilobytes whose voices each load the sampled tone "s.wav" 62 times before a
// note of one tick and a jump back looked the file up and read it at every load (one of 8.8 KB
// took the music target 18 s). Each file a song names is now read once, and a render's work is
// bounded.
TEST(FuzzRegressions, ASongLoadingOneFileOverAndOverRendersAtOnce) {
  const auto started = std::chrono::steady_clock::now();
  const fuzz::Outcome outcome = Feed(fuzz::Music, "music/sample-loads-loop.vbm");
  EXPECT_TRUE(outcome.Loaded);
  EXPECT_EQ(outcome.Count, 10);
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(), 2.0);
}

// A 64-byte file whose header claims 25166471 x 8519680 pixels made the bitmap decoder ask for
// hundreds of terabytes; smaller claims in run-length encoded files decode to gigabytes. The
// loader now refuses any side beyond 4096 before decoding, with a message naming the file.
TEST(FuzzRegressions, ABitmapClaimingAHugeSizeIsRefusedBeforeDecoding) {
  EXPECT_FALSE(Feed(fuzz::Sheet, "sheet/claims-huge-size.bmp").Loaded);

  TempDir dir;
  struct Case {
    int32_t W, H;
    bool Loads;
  };
  const Case cases[] = {{4096, 1, true}, {1, 4096, true}, {4097, 1, false}, {1, 4097, false},
                        {3, -4096, true}, {3, -4097, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.W) + " x " + std::to_string(c.H));
    plat::Picture p;
    p.Width = c.W;
    p.Height = std::abs(c.H);
    p.Pixels.assign(size_t(p.Width) * p.Height, plat::Rgb{1, 2, 3});
    std::vector<uint8_t> bytes = testbmp::EncodeBmp24(p);
    if (c.H < 0) {  // top-down: the same rows with a negative height
      const int32_t h = c.H;
      std::memcpy(bytes.data() + 22, &h, 4);
    }
    const std::string path = dir.Path() + "/p.bmp";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                std::streamsize(bytes.size()));
    plat::Picture loaded;
    std::string error;
    EXPECT_EQ(plat::LoadPicture(path, loaded, error), c.Loads) << error;
    if (!c.Loads) {
      EXPECT_NE(error.find("too large"), std::string::npos) << error;
      EXPECT_NE(error.find(path), std::string::npos) << error;
    }
  }
}

// 12 KB run-length encoded sheets of 1024 x 1024 pixels, rows (or columns) in turn of two
// colours and no frame at all: every pixel began a frame whose edge was measured to its end,
// time quadratic in the side (a 2048 sheet took 8 s and 39 s to load). The cutter now goes on
// after a failing top edge and does not measure the right edge of a frame without inside.
TEST(FuzzRegressions, StripedSheetsWithoutAFrameCutNothing) {
  for (const char* name : {"sheet/stripes-rows.bmp", "sheet/stripes-columns.bmp"}) {
    SCOPED_TRACE(name);
    const fuzz::Outcome out = Feed(fuzz::Sheet, name);
    EXPECT_TRUE(out.Loaded);
    EXPECT_EQ(out.Count, 0);
  }
}

// The shortcut keeps the numbering: frames that follow failing edges in the same row, a frame
// right after a line of its own colour, and a frame whose top edge continues a failing one.
TEST(FuzzRegressions, CutterFindsTheSameFramesAfterFailingEdges) {
  struct Case {
    std::vector<std::string> Rows;
    std::vector<std::pair<int32_t, int32_t>> Sizes;  // of the patterns, in order
  };
  const Case cases[] = {
      // A two-pixel line (no inside), then a frame of another colour in the same row.
      {{"........", ".##%%%..", "...%a%..", "...%%%..", "........"}, {{1, 1}}},
      // A line without a right edge below it, then a frame of another colour right after it.
      {{"..........", ".%%%%####.", ".....#ab#.", ".....####."}, {{2, 1}}},
      // A line of the frame colour that runs into a frame: one frame, as wide as both.
      {{"..........", ".########.", "......#a#.", "......###.", ".........."}, {{6, 1}}},
      // A vertical line, then a frame to its right sharing the top row.
      {{"........", ".#.###..", ".#.#a#..", ".#.###..", ".#......"}, {{1, 1}}},
      // A failing edge on a row above a frame that lies further left.
      {{"..........", "...%%%%%..", "..........", ".####.....", ".#ab#.....", ".####....."},
       {{2, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rows[1]);
    plat::Picture p;
    p.Height = int(c.Rows.size());
    for (const std::string& row : c.Rows) p.Width = std::max(p.Width, int(row.size()));
    p.Pixels.assign(size_t(p.Width) * p.Height, plat::Rgb{0, 0, 0});
    for (int y = 0; y < p.Height; ++y)
      for (int x = 0; x < int(c.Rows[y].size()); ++x) {
        const char ch = c.Rows[y][x];
        if (ch == '#') p.At(x, y) = {255, 0, 255};
        if (ch == '%') p.At(x, y) = {0, 255, 0};
        if (ch == 'a') p.At(x, y) = {200, 100, 0};
        if (ch == 'b') p.At(x, y) = {0, 100, 200};
      }
    fuzz::SheetForm form;
    TSpritePaint spr(&form);
    spr.Pats.CutSheet(p);
    ASSERT_EQ(spr.PatCount(), int32_t(c.Sizes.size()));
    for (int32_t k = 0; k < spr.PatCount(); ++k) {
      EXPECT_EQ(spr.Pats[k].W, c.Sizes[k].first);
      EXPECT_EQ(spr.Pats[k].H, c.Sizes[k].second);
    }
  }
}

// An empty tone file: the loader copied from a null pointer (undefined, even for no bytes).
// Nothing is read and the default tables stay.
TEST(FuzzRegressions, AnEmptyToneFileLeavesTheDefaultTables) {
  EXPECT_TRUE(Feed(fuzz::Tones, "tones/empty.wdt").Loaded);
  TempDir dir;
  const std::string path = dir.Write("tones.wdt", "");
  TEnveloper synth;
  ASSERT_TRUE(synth.LoadTones(path));
  EXPECT_EQ(synth.Tones.Waves[3][0], 103);
  EXPECT_EQ(synth.Tones.Waves[3][31], 153);
  EXPECT_EQ(synth.Tones.Envelopes[2][0], 15);
}

// "1 down 06" is key code 6, which a recording wrote as "1 down 6": that reads back as the
// digit's key (code 54), so a play recorded with Tab (9) or Backspace (8) pressed replayed
// other keys. Every key code a recording writes now reads back as itself.
TEST(FuzzRegressions, EveryKeyCodeOfARecordingReadsBack) {
  EXPECT_TRUE(Feed(fuzz::Script, "script/key-code-below-10.txt").Loaded);
  for (const TScriptEvent::TKind kind : {TScriptEvent::Down, TScriptEvent::Up}) {
    for (int key = 0; key <= 255; ++key) {
      const std::string line = FormatEvent({1, kind, key});
      std::vector<TScriptEvent> events;
      std::string error;
      ASSERT_TRUE(ParseScript({line}, events, error)) << line << ": " << error;
      EXPECT_EQ(events[0].Key, key) << line;
    }
  }
  EXPECT_EQ(FormatEvent({1, TScriptEvent::Down, 9}), "1 down 09");
  EXPECT_EQ(FormatEvent({1, TScriptEvent::Up, 10}), "1 up 10");
}
