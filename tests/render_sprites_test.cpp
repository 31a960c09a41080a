// Pattern sheets, the cutter and the sprite layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "platform/Platform.h"
#include "support/Bmp.h"
#include "support/TestSupport.h"

namespace {

using plat::Rgb;
using testbmp::Blank;
using testbmp::FillInside;
using testbmp::Frame;

const Rgb White{255, 255, 255};  // index 255
const Rgb Red{255, 0, 0};        // index 28
const Rgb Green{0, 255, 0};      // index 224
const Rgb Blue{0, 0, 255};       // index 3
const Rgb Navy{0, 0, 128};       // index 2
// The index holds three bits of green, three of red and two of blue, cut off rather than rounded:
// 64 gives 2, 128 gives 4 and 192 gives 3, so 010 100 11 is 83.
const Rgb Olive{128, 64, 192};   // index 83

// A folder of this test program's own, so parallel test programs never share a file.
std::string TempPath(const std::string& name) {
  // Made on the first call and shared by all later ones in this process, so two tests that need
  // different files must pass different names.
  static const TempDir dir;
  return dir.Path() + "/" + name;
}

// A control with the game's surface: 512 x 384 shown, 768 x 448 in all, view at (128, 32).
// The map is freed so that only sprites draw.
struct GameSurface {
  TestForm form;
  // Takes the address of form, so form has to stay declared first: it is then built before spr and
  // destroyed after it.
  TSpritePaint spr{&form};
  // The sizes must be set before CreateBm, which works out SurfW = 512 + 256 = 768 and SurfH = 384
  // + 64 = 448 from them. Fill, At and Count then use Bits straight away.
  GameSurface() {
    spr.Width = 512;
    spr.Height = 384;
    spr.OverRight = 256;
    spr.OverBottom = 64;
    spr.AdjustX = 128;
    spr.AdjustY = 32;
    spr.CreateBm();
    spr.MakeDib();
    spr.FreeMap();
  }
  void Fill(uint8_t v) { std::fill(spr.Bits, spr.Bits + size_t(spr.SurfW) * spr.SurfH, v); }
  // Takes surface coordinates, not view ones: the view's top left pixel is At(128, 32). Nothing
  // checks the range, so callers must stay within SurfW x SurfH.
  uint8_t At(int sx, int sy) const { return spr.Bits[size_t(sy) * spr.SurfW + sx]; }
  size_t Count(uint8_t v) const {
    return size_t(std::count(spr.Bits, spr.Bits + size_t(spr.SurfW) * spr.SurfH, v));
  }
};

// Three frames: two share the top row y = 2; the third starts one row lower, left of both.
plat::Picture OrderSheet() {
  plat::Picture p = Blank(30, 12, White);
  Frame(p, 10, 2, 5, 5, Red);  // 3 x 3 inside
  FillInside(p, 10, 2, 5, 5, Blue);
  Frame(p, 20, 2, 4, 6, Green);  // 2 x 4
  FillInside(p, 20, 2, 4, 6, Blue);
  // Leftmost but one row lower, this frame gets number 2. A cutter that went column by column
  // would give it number 0.
  Frame(p, 2, 3, 6, 6, Navy);  // 4 x 4
  FillInside(p, 2, 3, 6, 6, Olive);
  return p;
}

TEST(Cutter, NumbersFramesByTheRowOfTheirTopLeftCorner) {
  TestForm form;
  TSpritePaint spr(&form);
  plat::Picture sheet = OrderSheet();
  EXPECT_EQ(spr.Pats.CutSheet(sheet), 3);
  ASSERT_EQ(spr.PatCount(), 3);
  EXPECT_EQ(spr.NextPat, 3);
  struct Want { int w, h; uint8_t key, inside; };
  // In the order a row by row scan meets the corners: (10, 2), (20, 2), then (2, 3). Each size is
  // the frame's less the two border pixels, so 5 x 5 gives 3 x 3.
  const Want want[] = {{3, 3, 28, 3}, {2, 4, 224, 3}, {4, 4, 2, 83}};
  for (int k = 0; k < 3; ++k) {
    int32_t w, h;
    spr.PatSize(k, w, h);
    EXPECT_EQ(w, want[k].w) << "pattern " << k;
    EXPECT_EQ(h, want[k].h) << "pattern " << k;
    EXPECT_EQ(spr.Pats[k].Key, want[k].key) << "pattern " << k;
    EXPECT_EQ(spr.Pats[k].Pixels, std::vector<uint8_t>(size_t(w) * h, want[k].inside));
  }
  // Every cut frame was erased from the picture.
  EXPECT_TRUE(std::all_of(sheet.Pixels.begin(), sheet.Pixels.end(),
                          [](Rgb c) { return c == White; }));
}

TEST(Cutter, OnlyTheTopAndRightEdgesAreMeasured) {
  TestForm form;
  TSpritePaint spr(&form);
  plat::Picture p = Blank(14, 9, White);
  Frame(p, 1, 1, 6, 5, Red);
  // This pixel lies in the left edge and the next in the bottom edge. The size still comes out as
  // 6 - 2 = 4 by 5 - 2 = 3.
  p.At(1, 3) = White;  // gaps in the left and bottom edges change nothing
  p.At(3, 5) = White;
  Frame(p, 8, 1, 4, 4, Green);
  // The right edge at x = 11 now runs from y = 1 to 6, six pixels instead of four, so the inside
  // is 6 - 2 = 4 rows high while the width stays 2.
  p.At(11, 5) = Green;  // a right edge running on makes the pattern taller
  p.At(11, 6) = Green;
  ASSERT_EQ(spr.Pats.CutSheet(p), 2);
  int32_t w, h;
  spr.PatSize(0, w, h);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  spr.PatSize(1, w, h);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 4);
  // Rows 3 and 4 of the taller pattern: the old bottom edge (frame colour), then background.
  const std::vector<uint8_t> want = {255, 255, 255, 255, 224, 224, 255, 255};
  EXPECT_EQ(spr.Pats[1].Pixels, want);
  // Erasing covers the whole measured rectangle, including the lengthened edge and the old bottom
  // edge that ended up inside the taller pattern.
  EXPECT_TRUE(std::all_of(p.Pixels.begin(), p.Pixels.end(), [](Rgb c) { return c == White; }));
}

TEST(Cutter, FrameColourIsTransparentAndBackgroundIsDrawn) {
  GameSurface g;
  plat::Picture p = Blank(10, 5, White);
  Frame(p, 1, 1, 6, 3, Red);  // inside 4 x 1
  p.At(2, 2) = Red;                // the frame's colour: transparent
  p.At(3, 2) = White;              // the background: drawn
  p.At(4, 2) = Blue;
  p.At(5, 2) = Rgb{250, 10, 40};   // converts to the frame's index: transparent as well
  ASSERT_EQ(g.spr.Pats.CutSheet(p), 1);
  // Transparent pixels are stored as the key value 28, not removed. What is left out is decided
  // when drawing, by comparing with Key.
  EXPECT_EQ(g.spr.Pats[0].Pixels, (std::vector<uint8_t>{28, 255, 3, 28}));
  // 0x11 is none of the pattern's values 28, 255 and 3, so a pixel that still holds it was not
  // written.
  g.Fill(0x11);
  TSSAttr* a = g.spr.AddSprite(10, 10, 0, false);
  g.spr.DrawSprite(a);
  // Sprite positions count from the view's corner, so view (10, 10) is surface (138, 42).
  const int sx = 128 + 10, sy = 32 + 10;
  EXPECT_EQ(g.At(sx + 0, sy), 0x11);
  EXPECT_EQ(g.At(sx + 1, sy), 255);
  EXPECT_EQ(g.At(sx + 2, sy), 3);
  EXPECT_EQ(g.At(sx + 3, sy), 0x11);
}

TEST(Cutter, FramesWithoutInsideAreSkippedAndLeftInThePicture) {
  TestForm form;
  TSpritePaint spr(&form);
  plat::Picture p = Blank(24, 12, White);
  const Rgb sheetBefore = p.At(0, 0);
  Frame(p, 1, 1, 2, 2, Red);   // 2 x 2: no inside
  Frame(p, 5, 1, 2, 5, Red);   // 2 wide
  Frame(p, 9, 1, 6, 2, Blue);  // 2 high
  for (int x = 1; x < 8; ++x) p.At(x, 9) = Green;  // a lone line
  Frame(p, 17, 1, 3, 3, Navy);  // 3 x 3: a 1 x 1 pattern
  p.At(18, 2) = Olive;
  // Built before the cut, because CutSheet changes p itself. It is p with just the 3 x 3 frame at
  // (17, 1) painted over in the background colour; the four shapes without an inside stay.
  const plat::Picture expectedAfter = [&] {
    plat::Picture q = p;
    for (int y = 1; y <= 3; ++y)
      for (int x = 17; x <= 19; ++x) q.At(x, y) = sheetBefore;
    return q;
  }();
  EXPECT_EQ(spr.Pats.CutSheet(p), 1);
  ASSERT_EQ(spr.PatCount(), 1);
  EXPECT_EQ(spr.Pats[0].W, 1);
  EXPECT_EQ(spr.Pats[0].H, 1);
  EXPECT_EQ(spr.Pats[0].Pixels, std::vector<uint8_t>{83});
  EXPECT_TRUE(p.Pixels == expectedAfter.Pixels) << "only the cut frame is erased";
}

TEST(Sheets, NumbersRunOnAcrossSheetsInLoadOrder) {
  TestForm form;
  TSpritePaint spr(&form);
  const std::string first = TempPath("first.bmp"), second = TempPath("second.bmp");
  ASSERT_TRUE(testbmp::WriteBmp24(first, OrderSheet()));
  plat::Picture two = Blank(12, 6, Olive);  // any background colour
  Frame(two, 1, 1, 4, 4, Red);
  Frame(two, 6, 1, 5, 3, Blue);
  ASSERT_TRUE(testbmp::WriteBmp24(second, two));

  EXPECT_EQ(spr.PatCount(), 0);
  EXPECT_EQ(spr.LoadSheet(first), 3);
  // Read before the second load, the count is the number that the next sheet's first pattern will
  // get.
  const int32_t base = spr.PatCount();
  EXPECT_EQ(base, 3);
  EXPECT_EQ(spr.LoadSheet(second), 2);
  EXPECT_EQ(spr.PatCount(), 5);
  EXPECT_EQ(spr.NextPat, 5);
  int32_t w, h;
  spr.PatSize(base, w, h);
  // Packs both sizes into one number: 2 x 2 gives 202, and the 3 x 1 pattern below gives 301.
  EXPECT_EQ(w * 100 + h, 202);
  EXPECT_EQ(spr.Pats[base].Pixels, std::vector<uint8_t>(4, 83));  // background is drawn
  spr.PatSize(base + 1, w, h);
  EXPECT_EQ(w * 100 + h, 301);
  // -1 lies below the range and 5 is the first number past it. w and h still hold 3 and 1 on
  // entry, so PatSize has to write the zeros and not just return.
  for (int32_t bad : {-1, 5, 1000}) {
    spr.PatSize(bad, w, h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
  }
  std::remove(first.c_str());
  std::remove(second.c_str());
}

TEST(Sheets, MissingOrBrokenFileRaisesAnErrorNamingIt) {
  TestForm form;
  TSpritePaint spr(&form);
  const std::string missing = TempPath("no-such-sheet.bmp");
  const std::string broken = TempPath("broken-sheet.bmp");
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // loaded. It starts with the right two letters, so a check of those alone would accept it.
  std::ofstream(broken, std::ios::binary) << "BM this is not a bitmap";
  for (const std::string& name : {missing, broken}) {
    try {
      spr.LoadSheet(name);
      ADD_FAILURE() << name << " loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  // A failed load must leave no pattern behind, or the numbers of later sheets would shift.
  EXPECT_EQ(spr.PatCount(), 0);
  std::remove(broken.c_str());
}

// The same sheet stored by an image tool as 8-bit paletted (plain and run-length coded) and as
// 24-bit bitmaps cuts into the same patterns.
TEST(Sheets, PalettedAndTrueColourFilesCutAlike) {
  // The shell's exit status tells whether the tool is installed; without it the test is skipped,
  // not failed.
  if (std::system("command -v convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "no convert";
  plat::Picture p = Blank(64, 12, White);
  // Some 60 colours: more than 16, so the tool keeps 8 bits per pixel, and at most 256, so it
  // does not have to merge any.
  for (int k = 0; k < 6; ++k) {
    const int x = 1 + 10 * k;
    // The reds 0, 40 ... 200 give six different keys, all with blue bits 0. The inside colours
    // have blue 100, which gives blue bits 1, so none of them turns into a key by accident; only
    // the pixel set to the frame's colour is transparent.
    Frame(p, x, 1, 9, 9, Rgb{uint8_t(40 * k), 0, 0});
    for (int j = 1; j < 8; ++j)
      for (int i = 1; i < 8; ++i)
        p.At(x + i, 1 + j) = Rgb{uint8_t(32 * ((i + k) % 8)), uint8_t(32 * j), 100};
    p.At(x + 3, 3) = Rgb{uint8_t(40 * k), 0, 0};
  }
  const std::string source = TempPath("conv-src.bmp");
  ASSERT_TRUE(testbmp::WriteBmp24(source, p));
  TestForm form;
  TSpritePaint reference(&form);
  ASSERT_EQ(reference.LoadSheet(source), 6);

  struct Variant { const char* name; const char* options; int bits; };
  const Variant variants[] = {{"conv-8.bmp", "-type Palette -compress None", 8},
                              {"conv-8rle.bmp", "-type Palette -compress RLE", 8},
                              {"conv-24.bmp", "-type TrueColor -compress None", 24}};
  for (const Variant& v : variants) {
    const std::string out = TempPath(v.name);
    // The BMP3 prefix makes the tool write the version 3 bitmap header whatever it would choose by
    // itself.
    const std::string command =
        "convert '" + source + "' " + v.options + " 'BMP3:" + out + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream file(out, std::ios::binary);
    char header[30] = {};
    file.read(header, 30);
    // Byte 28 is the low byte of the bit count: 14 bytes of file header, then offset 14 in the
    // info header. Without this check a tool that chose another depth would leave the variant
    // untested.
    ASSERT_EQ(uint8_t(header[28]), v.bits) << v.name;
    // A new layer for each variant, so its patterns are numbered from 0 like those of the
    // reference.
    TSpritePaint spr(&form);
    ASSERT_EQ(spr.LoadSheet(out), 6) << v.name;
    for (int k = 0; k < 6; ++k) {
      EXPECT_EQ(spr.Pats[k].Key, reference.Pats[k].Key) << v.name << " pattern " << k;
      EXPECT_EQ(spr.Pats[k].Pixels, reference.Pats[k].Pixels) << v.name << " pattern " << k;
    }
    std::remove(out.c_str());
  }
  std::remove(source.c_str());
}

// A 32 x 32 opaque pattern of value 83.
int32_t AddBlock(TSpritePaint& spr) {
  plat::Picture p = Blank(36, 36, White);
  Frame(p, 1, 1, 34, 34, Red);
  FillInside(p, 1, 1, 34, 34, Olive);
  // Has to be read before CutSheet, which raises the count.
  const int32_t pat = spr.PatCount();
  spr.Pats.CutSheet(p);
  return pat;
}

TEST(Sprites, AreDrawnWholeOnlyWhenTheyFitTheSurface) {
  GameSurface g;
  const int32_t block = AddBlock(g.spr);
  // A scroll far from zero keeps world and view positions apart, so mixing them up would put the
  // sprite off the surface.
  g.spr.SetScroll(1000, -500);
  struct Case { int x, y; bool world, drawn; };
  // Pairs on either side of each limit. On the surface the left end must be at least 1 and the
  // right end at most 767: 128 + 607 + 32 = 767 is drawn, 768 is not. Downwards, 32 + 382 + 32 =
  // 446 is drawn and 447 is not.
  const Case cases[] = {
      {-128, 0, false, false}, {-127, 0, false, true},  // left: surface x 0 / 1
      {607, 0, false, true},   {608, 0, false, false},  // right: vx + w = 639 / 640
      {0, -32, false, false},  {0, -31, false, true},   // top
      {0, 382, false, true},   {0, 383, false, false},  // bottom: vy + h = 414 / 415
      {1000 - 128, -500, true, false}, {1000 - 127, -500, true, true},  // world: minus view
  };
  for (const Case& c : cases) {
    g.Fill(0);
    TSSAttr* a = g.spr.AddSprite(0, 0, block, false);
    if (c.world) g.spr.SetSprite(a, c.x, c.y, block, false);
    else g.spr.PlaceSprite(a, c.x, c.y, block, false);
    EXPECT_EQ(a->World, c.world);
    g.spr.DrawSprite(a);
    // 1024 is 32 x 32, so a sprite cut off at an edge fails as surely as one missing or drawn
    // where it should not be.
    EXPECT_EQ(g.Count(83), c.drawn ? 1024u : 0u) << c.x << "," << c.y;
    if (c.drawn) {
      // World positions lose the scroll first: x = 128 + 873 - 1000 = 1 and y = 32 - 500 + 500 =
      // 32.
      const int sx = 128 + c.x - (c.world ? 1000 : 0), sy = 32 + c.y - (c.world ? -500 : 0);
      EXPECT_EQ(g.At(sx, sy), 83);
      EXPECT_EQ(g.At(sx + 31, sy + 31), 83);
    }
    g.spr.RemoveSprite(a);
  }
}

// A frame keeps a sprite only when it fits the surface by the same rule and reaches the view
// (surface 128 ... 639 by 32 ... 415); what it keeps is drawn whole.
TEST(Sprites, AFrameKeepsWhatFitsAndReachesTheView) {
  GameSurface g;
  const int32_t block = AddBlock(g.spr);
  g.spr.SetScroll(1000, -500);
  struct Case { int x, y; bool world, drawn; };
  const Case cases[] = {
      {-32, 0, false, false},  {-31, 0, false, true},   // left of the view / its first column
      {511, 0, false, true},   {512, 0, false, false},  // its last column / right of it
      {0, -32, false, false},  {0, -31, false, true},   // surface row 0 / its first row
      {0, 382, false, true},   {0, 383, false, false},  // fits / one row too low for the surface
      {0, 384, false, false},                           // below the view
      {1000 - 32, -500, true, false}, {1000 - 31, -500, true, true},  // world: minus view
      {1000 + 511, -500 + 382, true, true}, {1000 + 511, -500 + 383, true, false},
  };
  for (const Case& c : cases) {
    TSSAttr* a = g.spr.AddSprite(0, 0, block, false);
    if (c.world) g.spr.SetSprite(a, c.x, c.y, block, false);
    else g.spr.PlaceSprite(a, c.x, c.y, block, false);
    g.Fill(0);
    g.spr.DrawBits(g.spr.Bits);
    EXPECT_EQ(g.Count(83), c.drawn ? 1024u : 0u) << c.x << "," << c.y;
    g.spr.RemoveSprite(a);
  }
  for (int32_t pat : {-1, block + 1, -2147483647 - 1}) {  // no such pattern: nothing
    TSSAttr* a = g.spr.AddSprite(0, 0, pat, false);
    g.Fill(0);
    g.spr.DrawBits(g.spr.Bits);
    EXPECT_EQ(g.Count(0), size_t(g.spr.SurfW) * g.spr.SurfH) << pat;
    g.spr.RemoveSprite(a);
  }
}

TEST(Sprites, PatternsOutOfRangeDrawNothing) {
  GameSurface g;
  AddBlock(g.spr);
  g.Fill(0);
  // Only pattern 0 exists, so 1 is the first number past the end. The last value is the lowest
  // int32_t, written as a difference because 2147483648 does not fit an int; negating it would
  // overflow.
  for (int32_t pat : {-1, 1, -2147483647 - 1}) g.spr.DrawSprite(g.spr.AddSprite(10, 10, pat, true));
  EXPECT_EQ(g.Count(0), size_t(g.spr.SurfW) * g.spr.SurfH);
}

// Compares the drawing of patterns of many widths, with and without holes, mirrored or not,
// against the rule written out pixel by pixel.
TEST(Sprites, MirroringAndTransparencyMatchThePixelRule) {
  GameSurface g;
  // Widths on multiples of 8 and off them, from a single column to 64, so whole blocks and
  // leftover columns both occur.
  const int widths[] = {1, 5, 8, 13, 16, 23, 32, 41, 64};
  for (int w : widths) {
    for (bool holes : {true, false}) {
      plat::Picture p = Blank(w + 4, 8, White);
      Frame(p, 1, 1, w + 2, 6, Red);  // w x 4
      for (int j = 0; j < 4; ++j)
        for (int i = 0; i < w; ++i) {
          // In the top row columns 0, 5, 10 ... are holes, in the second row 1, 6, 11 ..., so the
          // holes shift from row to row.
          const bool hole = holes && (i * 7 + j * 3) % 5 == 0;
          // Red reaches at most 3 * 63 = 189, below the 224 that the frame's index 28 needs, so an
          // opaque pixel cannot turn transparent in the conversion.
          p.At(2 + i, 2 + j) = hole ? Red : Rgb{uint8_t(3 * i), uint8_t(60 * j), 0};
        }
      p.At(2, 2) = Blue;  // the first column's top pixel is opaque
      const int32_t k = g.spr.PatCount();
      ASSERT_EQ(g.spr.Pats.CutSheet(p), 1);
      const TPattern& pat = g.spr.Pats[k];
      // At width 1 the formula makes a hole only in the top row, and the blue pixel has just
      // filled it, so that pattern is opaque even with holes on.
      ASSERT_EQ(pat.Opaque, !holes || w == 1);
      for (bool mirror : {false, true}) {
        // 0xA5 has blue bits 1, while the pattern pixels have 0 or 3, so the background cannot be
        // taken for a drawn pixel.
        g.Fill(0xA5);
        std::vector<uint8_t> want(g.spr.Bits, g.spr.Bits + size_t(g.spr.SurfW) * g.spr.SurfH);
        const int x = 128 + 7, y = 32 + 3;
        for (int r = 0; r < pat.H; ++r)
          for (int c = 0; c < pat.W; ++c) {
            const uint8_t v = pat.Pixels[size_t(r) * pat.W + c];
            // Mirroring swaps the columns within the same rectangle: at width 5, column 0 lands on
            // x + 4 and column 4 on x. Key pixels keep the background.
            if (v != pat.Key) want[size_t(y + r) * g.spr.SurfW + x + (mirror ? pat.W - 1 - c : c)] = v;
          }
        TSSAttr* a = g.spr.AddSprite(7, 3, k, mirror);
        g.spr.DrawSprite(a);
        g.spr.RemoveSprite(a);
        // Compares the whole surface, so a write outside the sprite's rectangle fails too.
        EXPECT_TRUE(std::equal(want.begin(), want.end(), g.spr.Bits))
            << "width " << w << (holes ? " with holes" : " opaque") << (mirror ? " mirrored" : "");
        EXPECT_EQ(g.At(mirror ? x + w - 1 : x, y), 3) << "width " << w << ": first column at the "
                                                      << (mirror ? "right" : "left");
      }
    }
  }
}

TEST(Sprites, ListOrderDecidesWhatIsOnTop) {
  GameSurface g;
  plat::Picture p = Blank(12, 6, White);
  Frame(p, 1, 1, 4, 4, Red);
  FillInside(p, 1, 1, 4, 4, Blue);
  Frame(p, 6, 1, 4, 4, Red);
  FillInside(p, 6, 1, 4, 4, Green);
  ASSERT_EQ(g.spr.Pats.CutSheet(p), 2);
  TSSAttr* a = g.spr.AddSprite(0, 0, 0, false);
  TSSAttr* b = g.spr.AddSprite(0, 0, 1, false);
  TSSAttr* c = g.spr.AddSprite(-300, 0, 1, false);
  auto order = [&] {
    std::vector<TSSAttr*> v;
    for (TSSAttr* s : g.spr.Sprites) v.push_back(s);
    return v;
  };
  auto top = [&] {
    g.spr.DrawBits(g.spr.Bits);
    return g.At(128, 32);
  };
  EXPECT_EQ(top(), 224);  // b, added later, covers a
  g.spr.SpriteToBack(a);
  EXPECT_EQ(order(), (std::vector<TSSAttr*>{a, b, c}));
  g.spr.SpriteToBack(b);
  EXPECT_EQ(order(), (std::vector<TSSAttr*>{b, a, c}));
  EXPECT_EQ(top(), 3);
  g.spr.SpriteToFront(b);
  EXPECT_EQ(order(), (std::vector<TSSAttr*>{a, c, b}));
  EXPECT_EQ(top(), 224);

  TSSAttr stranger;
  g.spr.SpriteToBack(&stranger);
  g.spr.SpriteToFront(&stranger);
  g.spr.RemoveSprite(&stranger);
  g.spr.RemoveSprite(nullptr);
  EXPECT_EQ(order(), (std::vector<TSSAttr*>{a, c, b}));

  std::vector<TSSAttr*> deleted;
  g.spr.OnDeleteSpr = [&](TSSAttr* attr) {
    EXPECT_EQ(g.spr.Sprites.size(), 3u) << "told before the record goes";
    deleted.push_back(attr);
  };
  g.spr.RemoveSprite(c);
  EXPECT_EQ(deleted, std::vector<TSSAttr*>{c});
  EXPECT_EQ(order(), (std::vector<TSSAttr*>{a, b}));
}

}  // namespace
