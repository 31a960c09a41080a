// The pattern atlas: every pattern shown once, where the layout says, with its transparent
// pixels on the checkerboard and its number under it.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/sim/Atlas.h"
#include "engine/render/SSprPnt.h"
#include "support/Bmp.h"
#include "support/TestSupport.h"

namespace {

using plat::Rgb;

TEST(Atlas, ShowsEveryPatternOnceWithItsTransparencyAndNumber) {
  TestForm form;
  TSpritePaint spr(&form);
  plat::Picture a = testbmp::Blank(60, 40, Rgb{0, 0, 0});
  testbmp::Frame(a, 1, 1, 10, 10, Rgb{255, 0, 0});
  testbmp::FillInside(a, 1, 1, 10, 10, Rgb{0, 0, 255});
  a.At(2, 2) = Rgb{255, 0, 0};  // one transparent pixel
  testbmp::Frame(a, 20, 1, 34, 34, Rgb{255, 0, 0});
  testbmp::FillInside(a, 20, 1, 34, 34, Rgb{0, 255, 0});
  ASSERT_EQ(spr.Pats.CutSheet(a), 2);
  for (int k = 0; k < 12; ++k) {  // patterns wider than the atlas' usual width
    plat::Picture q = testbmp::Blank(700, 8, Rgb{0, 0, 0});
    testbmp::Frame(q, 1, 1, 690, 5 + k % 3, Rgb{255, 255, 255});
    testbmp::FillInside(q, 1, 1, 690, 5 + k % 3, Rgb{uint8_t(20 * k), 255, 0});
    ASSERT_EQ(spr.Pats.CutSheet(q), 1);
  }
  const std::vector<AtlasSheet> sheets = {{"second.bmp", 2}, {"first.bmp", 0}, {"empty", 14}};

  int32_t width, height;
  const std::vector<AtlasPlace> places = LayoutAtlas(spr, sheets, width, height);
  const plat::Picture pic = DrawAtlas(spr, sheets);
  ASSERT_EQ(pic.Width, width);
  ASSERT_EQ(pic.Height, height);
  ASSERT_EQ(places.size(), 14u);
  for (size_t k = 0; k < places.size(); ++k) {
    const AtlasPlace& pl = places[k];
    EXPECT_EQ(pl.Pat, int32_t(k));
    const TPattern& p = spr.Pats[pl.Pat];
    ASSERT_LE(pl.X + p.W, pic.Width);
    ASSERT_LE(pl.LabelY + 10, pic.Height);
    for (size_t m = 0; m < k; ++m) {  // no two patterns share pixels
      const TPattern& o = spr.Pats[places[m].Pat];
      const bool apart = pl.X >= places[m].X + o.W || places[m].X >= pl.X + p.W ||
                         pl.Y >= places[m].Y + o.H || places[m].Y >= pl.Y + p.H;
      EXPECT_TRUE(apart) << k << " overlaps " << m;
    }
    EXPECT_EQ(pic.At(pl.X + p.W - 1, pl.Y + p.H - 1), spr.ColorTable[p.Pixels.back()]);
    const auto labelInk = [&] {
      for (int y = pl.LabelY; y < pl.LabelY + 10; ++y)
        for (int x = pl.LabelX; x < pl.LabelX + 6; ++x)
          if (pic.At(x, y) == atlas::LabelInk) return true;
      return false;
    };
    EXPECT_TRUE(labelInk()) << "label of " << k;
  }
  EXPECT_EQ(pic.At(places[0].X, places[0].Y), atlas::CheckLight);  // the transparent pixel
  EXPECT_EQ(pic.At(places[0].X + 1, places[0].Y), spr.ColorTable[3]);
  // The sheets are shown in base order: "first" above "second".
  EXPECT_LT(places[1].Y, places[2].Y);
  const size_t headingInk = size_t(std::count(pic.Pixels.begin(), pic.Pixels.end(), atlas::HeadingInk));
  EXPECT_GT(headingInk, 0u);
}

}  // namespace
