// The client area's composition: what lies outside the play field is composed again only where
// something changed, and a window that copies just the rectangles Update answers shows what
// composing everything afresh shows; the play field lies over everything and is converted
// through its frame's colours. Whole-number scaling of a part of the picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/ClientArea.h"
#include "platform/common/Scale.h"

namespace {

using plat::ClientArea;
using plat::Rgb;

// Captions as blocks of 5 x 9 pixels a character, their coverage made from the characters.
class BlockText : public plat::TextRasterizer {
 public:
  bool Render(const plat::LabelStyle& style, const std::string& caption, plat::TextImage& image) override {
    image.W = 5 * int(caption.size());
    image.H = 9 + style.SizePx % 3;
    image.Alpha.resize(size_t(image.W) * image.H);
    for (int y = 0; y < image.H; ++y)
      for (int x = 0; x < image.W; ++x)
        image.Alpha[size_t(y) * image.W + x] = uint8_t((caption[size_t(x / 5)] * 37 + x * 11 + y * 5) % 256);
    return !caption.empty();
  }
};

// The game's layout: a head-up line of three labels and a picture above the play field, a
// panel caption below it.
struct Layout {
  std::vector<std::string> Captions = {"SC:0", "----------", "=4"};
  std::vector<Rgb> Colors = {{0, 255, 255}, {255, 255, 255}, {255, 255, 0}};
  plat::Picture Picture;
  Layout() {
    Picture.Width = 29;
    Picture.Height = 28;
    Picture.Pixels.assign(29 * 28, Rgb{10, 200, 30});
  }
  void Build(ClientArea& area) const {
    area.SetSize(512, 466);
    area.SetPlayField(0, 41, 512, 384);
    const int xs[] = {0, 136, 464};
    for (size_t k = 0; k < Captions.size(); ++k)
      area.AddLabel({xs[k], 8, plat::FontFace::Proportional, 21, true, Colors[k]}, Captions[k]);
    area.SetPanelCaption(0, 425, 512, 41, {0, 0, plat::FontFace::Proportional, 12, false, {0, 255, 0}},
                         "Z:Shot   X:Jump");
    area.SetPicture(432, 4, Picture);
  }
};

bool Overlaps(const ClientArea::Rect& a, const ClientArea::Rect& b) {
  return a.X < b.X + b.W && b.X < a.X + a.W && a.Y < b.Y + b.H && b.Y < a.Y + a.H;
}

bool InPlayRows(int y) { return y >= 41 && y < 41 + 384; }

TEST(ClientArea, AWindowCopyingWhatUpdateAnswersShowsWhatComposingAfreshShows) {
  BlockText text;
  Layout layout;
  ClientArea area(text);
  layout.Build(area);
  std::vector<uint32_t> window(512 * 466, 0xDEADBEEF);  // what a window was given so far
  uint32_t h = 99;
  auto next = [&h] { return h = h * 1103515245u + 12345u, h >> 16; };
  const char* const captions[] = {"SC:0", "SC:100", "SC:12345", "--PAUSED--", "-----*----", "=3", "", "=10"};
  for (int round = 0; round < 300; ++round) {
    const size_t label = next() % 3;
    switch (next() % 4) {
      case 0:
      case 1:
        layout.Captions[label] = captions[next() % 8];
        area.SetLabelCaption(int(label), layout.Captions[label]);
        break;
      case 2:
        layout.Colors[label] = Rgb{uint8_t(next()), uint8_t(next()), uint8_t(next())};
        area.SetLabelColor(int(label), layout.Colors[label]);
        break;
      default:
        area.SetLabelCaption(int(label), layout.Captions[label]);  // the same again
    }
    for (const ClientArea::Rect& r : area.Update()) {
      ASSERT_FALSE(Overlaps(r, area.PlayRect())) << "round " << round;
      ASSERT_TRUE(r.X >= 0 && r.Y >= 0 && r.X + r.W <= 512 && r.Y + r.H <= 466) << "round " << round;
      for (int y = r.Y; y < r.Y + r.H; ++y)
        for (int x = r.X; x < r.X + r.W; ++x) window[size_t(y) * 512 + x] = area.Pixels()[size_t(y) * 512 + x];
    }
    ClientArea fresh(text);
    layout.Build(fresh);
    fresh.Update();
    for (int y = 0; y < 466; ++y) {
      if (InPlayRows(y)) continue;
      for (int x = 0; x < 512; ++x)
        ASSERT_EQ(window[size_t(y) * 512 + x], fresh.Pixels()[size_t(y) * 512 + x])
            << "round " << round << " at " << x << "," << y;
    }
  }
  area.SetLabelCaption(0, layout.Captions[0]);
  area.SetLabelColor(1, layout.Colors[1]);
  EXPECT_TRUE(area.Update().empty());  // nothing changed: nothing to copy
}

TEST(ClientArea, PlayFieldLiesOverEverythingAndAScreenshotLeavesTheChangesToTheWindow) {
  BlockText text;
  Layout layout;
  ClientArea area(text);
  layout.Build(area);
  area.Update();
  area.AddLabel({5, 400, plat::FontFace::Fixed, 19, true, {255, 0, 0}}, "under the play field");

  // A 3 x 2 surface of colour indices shown through its own colours, the view at (1, 0).
  std::vector<uint8_t> surface(600 * 400);
  for (size_t i = 0; i < surface.size(); ++i) surface[i] = uint8_t(i * 7);
  Rgb colors[256];
  for (int i = 0; i < 256; ++i) colors[i] = Rgb{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)};
  const plat::SurfaceView frame{surface.data(), 600, 1, 0, colors};

  plat::Picture before = area.ComposePicture(nullptr);
  EXPECT_EQ(before.At(5, 402), (Rgb{0, 0, 0}));  // black before any frame
  plat::Picture shot = area.ComposePicture(&frame);
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 41}, {5, 402}, {511, 424}}) {
    const Rgb want = colors[surface[size_t(y - 41) * 600 + x + 1]];
    EXPECT_EQ(shot.At(x, y), want) << x << "," << y;
  }
  EXPECT_EQ(area.ComposePicture(nullptr).At(5, 402), shot.At(5, 402));  // the last frame stays
  EXPECT_EQ(shot.At(440, 10), (Rgb{10, 200, 30}));                       // the picture

  area.SetLabelCaption(0, "SC:777");
  const plat::Picture changed = area.ComposePicture(&frame);
  EXPECT_NE(changed.At(17, 10), shot.At(17, 10));  // the fourth character: "0" became "7"
  const std::vector<ClientArea::Rect>& rects = area.Update();
  ASSERT_FALSE(rects.empty());  // the screenshot composed the change, the window still needs it
  EXPECT_TRUE(Overlaps(rects.front(), {0, 8, 5 * 6, 9}));
}

TEST(ScaleWhole, EachPixelOfTheRectangleBecomesABlockAndNothingElseIsWritten) {
  std::vector<uint32_t> picture(7 * 5);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint32_t(i * 2654435761u);
  for (int scale : {1, 2, 3}) {
    const int outPitch = 7 * scale + 3;
    std::vector<uint32_t> out(size_t(outPitch) * 5 * scale, 0xABCDEF);
    plat::ScaleWhole(picture.data(), 7, 2, 1, 4, 3, scale, out.data(), outPitch);  // (2, 1) 4 x 3
    for (int y = 0; y < 5 * scale; ++y)
      for (int x = 0; x < outPitch; ++x) {
        const int px = x / scale, py = y / scale;
        const bool inside = x < 7 * scale && px >= 2 && px < 6 && py >= 1 && py < 4;
        ASSERT_EQ(out[size_t(y) * outPitch + x], inside ? picture[size_t(py) * 7 + px] : 0xABCDEFu)
            << "scale " << scale << " at " << x << "," << y;
      }
  }
}

}  // namespace
