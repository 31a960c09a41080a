// The sheet compiler: its layout must cut back exactly through the game's cutter rules, and its
// text sources must read as documented in docs/art.md.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "Sheetc.h"

namespace fs = std::filesystem;
using namespace sheetc;

namespace {

// About 6 pixels in 41 come out Clear; the rest take at most 35 different colours, so a frame
// colour stays free. With seed 1, pixel (0, 0) has v = 31 and becomes (31 * 37 + 1) % 256 = 124.
Canvas Pattern(int w, int h, int seed) {
  Canvas c(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v = (x * 7 + y * 13 + seed * 31) % 41;
      c.Set(x, y, v < 6 ? Clear : static_cast<Pixel>((v * 37 + seed) % 256));
    }
  return c;
}

// A temporary source folder with files written into it.
struct Assets {
  // The name holds the process id and the test's name, so parallel test processes keep apart. Two
  // Assets alive at once in the same test would share a folder and wipe each other's files. It
  // needs a running test, as current_test_info() is null outside one.
  fs::path Dir;
  Assets() {
    Dir = fs::temp_directory_path() / ("sheetc_test_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  ~Assets() { fs::remove_all(Dir); }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((Dir / rel).parent_path());
    // The unnamed stream closes at the end of this statement, so the text is on disk before a
    // Library reads it.
    std::ofstream(Dir / rel) << text;
  }
};

std::string Rows(int w, int h, char ch) {
  std::string s;
  for (int y = 0; y < h; ++y) s += std::string(w, ch) + "\n";
  return s;
}

}  // namespace

TEST(SheetLayout, CutsBackExactlyAndKeepsFramesApart) {
  // Mixed sizes (so rows break and frames of a row differ in height), transparent pixels, the
  // background colour inside a pattern, and a pattern wider than the row limit.
  std::vector<Canvas> pats;
  const Size sizes[] = {{32, 32}, {16, 8}, {4, 12}, {29, 28}, {1, 1}, {96, 48}, {24, 24},
                        {200, 10}, {8, 8},  {16, 16}};
  int seed = 0;
  for (Size s : sizes) pats.push_back(Pattern(s.W, s.H, ++seed));
  pats[2].Fill(SheetBackground);
  // The 1 x 1 pattern becomes wholly transparent: its frame then surrounds nothing drawn.
  pats[4].Set(0, 0, Clear);

  std::vector<Placement> at;
  // The limit of 150 is narrower than the 200-pixel pattern, which must still be placed whole.
  Image img = Compose(pats, 150, SheetBackground, &at);
  ASSERT_EQ(at.size(), pats.size());
  EXPECT_EQ(img.At(0, 0), SheetBackground);
  for (size_t i = 0; i < pats.size(); ++i) {
    EXPECT_NE(at[i].Frame, SheetBackground);
    // A frame colour that also occurred among the pixels could not be told apart from them when
    // cutting.
    for (Pixel p : pats[i].Pixels()) ASSERT_NE(p, at[i].Frame) << "pattern " << i;
    // No two frames touch, not even at a corner.
    for (size_t k = 0; k < i; ++k) {
      // A placement is the outer corner of a frame one pixel thick, so a pattern takes W + 2 by H
      // + 2, ends exclusive. Box i is grown by one to the left and top: after a 32-wide pattern at
      // X = 0 (ending at 34), the next in that row starts at 35 or later.
      int ax0 = at[i].X - 1, ax1 = at[i].X + pats[i].W() + 2, ay0 = at[i].Y - 1,
          ay1 = at[i].Y + pats[i].H() + 2;
      int bx0 = at[k].X, bx1 = at[k].X + pats[k].W() + 2, by0 = at[k].Y,
          by1 = at[k].Y + pats[k].H() + 2;
      EXPECT_TRUE(bx1 <= ax0 || bx0 >= ax1 || by1 <= ay0 || by0 >= ay1) << i << " touches " << k;
      // Scan order: an earlier pattern's corner comes first row by row.
      EXPECT_TRUE(at[k].Y < at[i].Y || (at[k].Y == at[i].Y && at[k].X < at[i].X));
    }
  }
  std::vector<uint8_t> bmp = EncodeBmp(img);
  EXPECT_EQ(Compare(pats, Cut(DecodeBmp(bmp))), "");
  // 24 bits, rows padded to four bytes.
  EXPECT_EQ(bmp.size(), 54u + ((img.W * 3u + 3u) & ~3u) * img.H);
}

TEST(SheetLayout, CompareFindsWhatDiffers) {
  std::vector<Canvas> pats{Pattern(8, 8, 1), Pattern(8, 8, 2)};
  std::vector<CutPattern> cut = Cut(DecodeBmp(EncodeBmp(Compose(pats, 400, SheetBackground))));
  // Compare answers an empty text for a match. This must hold first, or the differences found
  // below would prove nothing.
  ASSERT_EQ(Compare(pats, cut), "");
  std::vector<CutPattern> shorter(cut.begin(), cut.begin() + 1);
  EXPECT_NE(Compare(pats, shorter), "");
  // Index 5 in an 8-wide pattern is (5, 0). Seed 2 gives v = (35 + 62) % 41 = 15 there, which is
  // not below 6, so the pixel was drawn.
  cut[1].Px[5] = cut[1].Key;  // a drawn pixel that became transparent
  EXPECT_NE(Compare(pats, cut).find("pattern 1 pixel (5, 0)"), std::string::npos);
}

TEST(SheetLayout, EveryColourIsWrittenAsItsTableValueAndFramesUseAFreeOne) {
  // The round trip only works if no two of the 256 table entries share an RGB value.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(IndexOfRgb(TableRgb(static_cast<Pixel>(i))), i);
  // The 256 pixels hold each colour once, except that the missing one is replaced by 0. Passing -1
  // leaves nothing out.
  auto allBut = [](int missing) {
    Canvas c(16, 16);
    for (int i = 0; i < 256; ++i) c.Set(i % 16, i / 16, static_cast<Pixel>(i == missing ? 0 : i));
    return c;
  };
  ASSERT_NE(SheetBackground, 77);
  EXPECT_EQ(ChooseFrame(allBut(77), SheetBackground), 77);
  EXPECT_THROW(ChooseFrame(allBut(-1), SheetBackground), Error);
  // The only unused colour is the background itself, which may not serve as a frame.
  EXPECT_THROW(ChooseFrame(allBut(SheetBackground), SheetBackground), Error);
}

TEST(PatSource, LegendDerivationAndKeep) {
  Assets a;
  a.Write("Rilo-J/04-shot.pat",
          "# a test shot\nsize 16 8\nlegend\n  . clear\n  k 000\n  w g7 r7 b3\n  y 771\n"
          "pixels\n" +
              std::string("kkkk............\n") + "kwwy............\n" + Rows(16, 6, '.'));
  // No size line here: the 16 x 8 comes from the picture taken over by "from". Colour digits run
  // green, red, blue, so "g0 r7 b0" is Col(0, 7, 0).
  a.Write("Rilo-CB/21-shot.pat", "w 773\ny 771\nfrom Rilo-J:04\nmirror\nrecolor w y\n_ keep\nr g0 r7 b0\npixels\n" +
                                    std::string("r_______________\n") + Rows(16, 7, '_'));
  // Wrong sizes for the inventory are reported, not written.
  a.Write("Rilo-J/03-prop.pat", "size 32 13\n. clear\npixels\n" + Rows(32, 13, '.'));
  // The faulty 03-prop.pat is already in the folder, yet loading pattern 4 must work; the fault
  // shows up only when pattern 3 is asked for.
  Library lib(a.Dir.string());
  const Canvas& shot = lib.Get("Rilo-J", 4);
  EXPECT_EQ(shot.Get(0, 0), Col(0, 0, 0));
  EXPECT_EQ(shot.Get(1, 1), Col(7, 7, 3));
  EXPECT_EQ(shot.Get(3, 1), Col(7, 7, 1));
  EXPECT_EQ(shot.Get(4, 1), Clear);
  // CB 21 is J 04 mirrored, white turned yellow, one pixel painted over, the rest kept.
  const Canvas& prop = lib.Get("Rilo-CB", 21);
  EXPECT_EQ(prop.W(), 16);
  EXPECT_EQ(prop.Get(0, 0), Col(0, 7, 0));
  EXPECT_EQ(prop.Get(15, 0), Col(0, 0, 0));
  // Mirroring sends x to 15 - x, so this is the source's (1, 1), a w turned into y by the recolor.
  // The next check reads the source's (3, 1), which was y from the start.
  EXPECT_EQ(prop.Get(14, 1), Col(7, 7, 1));
  EXPECT_EQ(prop.Get(12, 1), Col(7, 7, 1));
  EXPECT_EQ(prop.Get(11, 1), Clear);
  try {
    lib.Get("Rilo-J", 3);
    FAIL() << "a 32 x 13 propeller was accepted";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("32 x 12"), std::string::npos) << e.what();
  }
}

TEST(PatSource, FaultsNameTheFileAndLine) {
  struct Case {
    std::string Text, Expect;
  } cases[] = {
      {"size 16 8\n. clear\npixels\n" + Rows(15, 8, '.'), ":4: a pixel row is 15"},
      {"size 16 8\n. clear\npixels\n" + Rows(16, 3, '.'), "the file ends after 3"},
      {"size 16 8\n. clear\npixels\n" + Rows(16, 7, '.') + "...x............\n", "'x' is not"},
      {"size 16 8\nk g9\n", "out of range"}, {"size 16 8\nk x4\n", "not a colour level"},
      {"size 16 8\nk 804\n", "green and red go to 7"},
      {"wiggle\n", "unknown word"},
      {"mirror\n", "no picture yet"},
      {"from 04\n", "refers to itself"},
      {"from Rilo-J:99\n", "has no pattern 99"},
  };
  for (const Case& c : cases) {
    Assets a;
    a.Write("Rilo-J/04-shot.pat", c.Text);
    Library lib(a.Dir.string());
    try {
      lib.Get("Rilo-J", 4);
      // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const Error& e) {
      std::string what = e.what();
      EXPECT_NE(what.find("04-shot.pat"), std::string::npos) << what;
      EXPECT_NE(what.find(c.Expect), std::string::npos) << what;
    }
  }
}

TEST(PatSource, MapCellsMustBeOpaqueAndNamesMustFollowTheRule) {
  {
    Assets a;
    // A single clear pixel, the last one at (31, 31), is enough for a map cell to be refused.
    a.Write("Rilo-M1/05-body.pat", "size 32 32\n. clear\ng 500\npixels\n" + Rows(32, 31, 'g') +
                                       std::string(31, 'g') + ".\n");
    Library lib(a.Dir.string());
    EXPECT_THROW(lib.Get("Rilo-M1", 5), Error);
  }
  {
    Assets a;
    // The number lacks its leading zero. The Library is built outside the EXPECT_THROW, so the
    // error has to come from Get.
    a.Write("Rilo-M1/5-body.pat", "size 32 32\n");
    Library lib(a.Dir.string());
    EXPECT_THROW(lib.Get("Rilo-M1", 5), Error);
  }
}

TEST(SheetCompile, SheetWithoutSourcesIsMadeOfPlaceholders) {
  Assets a;
  a.Write("Rilo-CB/02-drop.pat", "size 4 12\n. clear\nb 003\npixels\n" + Rows(4, 12, 'b'));
  Library lib(a.Dir.string());
  const SheetSpec& spec = *FindSheet("Rilo-CB");
  std::vector<std::string> notes;
  fs::path out = a.Dir / "Rilo-CB.bmp";
  // Missing sources must not throw: CompileSheet fills in placeholders and reports them through
  // notes.
  CompileSheet(lib, spec, out.string(), notes);
  std::ifstream in(out, std::ios::binary);
  // The stream-buffer iterators keep bytes that look like white space, and the extra parentheses
  // stop the line from being read as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<CutPattern> cut = Cut(DecodeBmp(bytes));
  ASSERT_EQ(cut.size(), spec.Patterns.size());
  for (size_t i = 0; i < cut.size(); ++i) {
    EXPECT_EQ(cut[i].W, spec.Patterns[i].W) << i;
    EXPECT_EQ(cut[i].H, spec.Patterns[i].H) << i;
  }
  // Pattern 2 is the one with a source, so its first pixel must be the blue of "b 003" and not a
  // placeholder's.
  EXPECT_EQ(cut[2].Px[0], Col(0, 0, 3));
  // The 21 placeholders share one note instead of getting one each.
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_NE(notes[0].find("21 of 22"), std::string::npos) << notes[0];
}

TEST(PatternHeader, NamesOffsetsFromTheSourcesAndTheSharedLayout) {
  Assets a;
  for (const char* file : {"Rilo-J/00-walk.pat", "Rilo-J/05-spark.pat", "Rilo-J/06-spark.pat",
                           "Rilo-J/07-spark.pat", "Rilo-J/10-pop-1.pat", "Rilo-J/20-pop-00.pat",
                           "Rilo-M3/01-sky-fruit.pat", "Font/26-0.pat"})
    a.Write(file, "size 1 1\n");
  Library lib(a.Dir.string());
  const std::string h = PatternHeader(lib);
  const auto has = [&](const std::string& s) { return h.find(s) != std::string::npos; };
  const auto named = [&](const std::string& prefix, int offset) {
    const std::string line = prefix + "_[A-Za-z0-9]+ = " + std::to_string(offset) + ";";
    return std::regex_search(h, std::regex(line));
  };
  // Names from the file names; a run of one name is named at its first frame only.
  EXPECT_TRUE(has("J_Walk = 0;")) << h;
  EXPECT_TRUE(has("J_Spark = 5;")) << h;
  EXPECT_FALSE(named("J", 6)) << h;
  EXPECT_FALSE(named("J", 7)) << h;
  EXPECT_TRUE(has("J_Pop1 = 10;")) << h;
  EXPECT_TRUE(has("J_Pop00 = 20;")) << h;
  EXPECT_TRUE(has("Font_0 = 26;")) << h;
  // Offsets without a source yet (placeholders) have no name, and the counts are the inventory's.
  EXPECT_FALSE(named("J", 1)) << h;
  EXPECT_TRUE(has("J_Count = 26;")) << h;
  EXPECT_TRUE(has("Title_Count = 1;")) << h;
  // The map sheets are named once, by their layout, whatever their files are called.
  EXPECT_FALSE(has("SkyFruit")) << h;
  EXPECT_TRUE(has("Map_SkyVariant = 1;")) << h;
  EXPECT_TRUE(has("Map_Hazard = 8;")) << h;
  EXPECT_EQ(h.find("Map_Count"), h.rfind("Map_Count")) << h;
}

TEST(PatternHeader, FaultsNameTheSource) {
  struct Case {
    std::vector<const char*> Files;
    const char* Expect;  // in the message, besides the file
  };
  const Case cases[] = {
      // Frames of one name must follow each other: the second "spark" would lose its name.
      {{"Rilo-J/05-spark.pat", "Rilo-J/07-spark.pat"}, "J_Spark is also pattern 5"},
      {{"Rilo-J/05-spark.pat", "Rilo-J/06-shot.pat", "Rilo-J/07-spark.pat"},
       "J_Spark is also pattern 5"},
      // "+" is allowed in a source's name but makes no C++ name.
      {{"Rilo-E/03-a+b.pat"}, "makes no C++ name"},
      // A source past the inventory would be left out of the sheet without a word.
      {{"Rilo-J/26-extra.pat"}, "Rilo-J has no pattern 26 (the inventory has 26)"},
  };
  for (const Case& c : cases) {
    Assets a;
    for (const char* file : c.Files) a.Write(file, "size 1 1\n");
    Library lib(a.Dir.string());
    try {
      PatternHeader(lib);
      ADD_FAILURE() << c.Expect << ": no error";
    } catch (const Error& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(fs::path(c.Files.back()).filename().string()), std::string::npos) << what;
      EXPECT_NE(what.find(c.Expect), std::string::npos) << what;
    }
  }
}

TEST(PatternHeader, IdentifiersFromNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"penguin-step", "PenguinStep"}, {"pop-00", "Pop00"}, {"head_7", "Head7"},
      {"a", "A"},                      {"0", "0"},          {"CamelCase", "CamelCase"},
      {"", ""},                        {"a+b", ""},
  };
  for (const auto& [name, id] : cases) EXPECT_EQ(IdentifierOf(name), id) << name;
}
