// The wrapping tile map: cell access, pixel-to-cell conversion and the drawing of each frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"
#include "support/Bmp.h"
#include "support/TestSupport.h"

namespace {

using plat::Rgb;

// Three cells that are no plain 32 x 32 tile: one with holes, one of 2 x 2 and one of 40 x 5,
// wider than a cell.
plat::Picture OddCellSheet() {
  plat::Picture p = testbmp::Blank(80, 44, Rgb{0, 0, 0});
  testbmp::Frame(p, 1, 1, 34, 34, Rgb{255, 255, 255});  // 32 x 32 with holes
  for (int y = 2; y < 34; ++y)
    for (int x = 2; x < 34; ++x) p.At(x, y) = (x * y) % 3 ? Rgb{0, 0, 255} : Rgb{255, 255, 255};
  testbmp::Frame(p, 36, 1, 4, 4, Rgb{255, 255, 255});  // 2 x 2
  testbmp::FillInside(p, 36, 1, 4, 4, Rgb{0, 255, 0});
  testbmp::Frame(p, 1, 36, 42, 7, Rgb{255, 255, 255});  // 40 x 5
  testbmp::FillInside(p, 1, 36, 42, 7, Rgb{255, 0, 0});
  return p;
}

// The game's map and surface, as start-up sets them: 198 x 15 cells of 32 x 32, a 512 x 384
// view in a 768 x 448 surface at (128, 32). Patterns 0 ... 7 are opaque cells of one value
// each (Value(k)); pattern 8 is opaque with a first column of value 3 and the rest 224.
struct GameMap {
  TestForm form;
  TSpritePaint spr{&form};
  static uint8_t Value(int k) { return static_cast<uint8_t>(32 + 4 * k); }
  GameMap() {
    spr.Width = 512;
    spr.Height = 384;
    spr.SetMapSize(198, 15, 32, 32);
    spr.OverRight = 256;
    spr.AdjustX = 128;
    spr.CreateBm();
    spr.MakeDib();
    plat::Picture sheet = testbmp::Blank(9 * 35 + 1, 35, Rgb{0, 0, 0});
    for (int k = 0; k < 9; ++k) {
      testbmp::Frame(sheet, 1 + 35 * k, 1, 34, 34, Rgb{255, 255, 255});
      testbmp::FillInside(sheet, 1 + 35 * k, 1, 34, 34, Rgb{uint8_t(32 * k), 32, 0});
    }
    for (int y = 2; y <= 33; ++y) {
      sheet.At(35 * 8 + 2, y) = Rgb{0, 0, 255};
      for (int x = 3; x <= 33; ++x) sheet.At(35 * 8 + x, y) = Rgb{0, 255, 0};
    }
    if (spr.Pats.CutSheet(sheet) != 9) ADD_FAILURE() << "fixture sheet";
  }
  void Fill(uint8_t v) { std::fill(spr.Bits, spr.Bits + size_t(spr.SurfW) * spr.SurfH, v); }
  uint8_t At(int sx, int sy) const { return spr.Bits[size_t(sy) * spr.SurfW + sx]; }
  // What the window shows of a surface like this one: the 512 x 384 view at (128, 32). Only
  // the view is compared; the map need not draw what lies wholly in the guard band.
  static std::vector<uint8_t> View(const uint8_t* bits) {
    std::vector<uint8_t> view;
    for (int y = 32; y < 32 + 384; ++y) view.insert(view.end(), bits + y * 768 + 128, bits + y * 768 + 128 + 512);
    return view;
  }
};

TEST(MapGeometry, SetMapSizeClearsTheCellsAndSetsTheGuardBand) {
  TestForm form;
  TSpritePaint spr(&form);
  EXPECT_EQ(spr.Map.Cols * 1000 + spr.Map.Rows, 1001);  // created as 1 x 1 of 16 x 16
  EXPECT_EQ(spr.Map.CellW, 16);
  EXPECT_EQ(spr.MapAttr.Pat, -1);
  spr.SetMapSize(10, 3, 8, 8);
  spr.SetCell(4, 1, 77, true);
  spr.SetScroll(123, -45);
  spr.AdjustX = 99;

  spr.SetMapSize(198, 15, 32, 32);
  EXPECT_EQ(spr.Map.Cols, 198);
  EXPECT_EQ(spr.Map.Rows, 15);
  ASSERT_EQ(spr.Map.Cells.size(), 198u * 15u);
  EXPECT_TRUE(std::all_of(spr.Map.Cells.begin(), spr.Map.Cells.end(), [](int32_t v) { return v == 0; }));
  EXPECT_EQ(spr.ViewX, 0);
  EXPECT_EQ(spr.ViewY, 0);
  EXPECT_EQ(spr.AdjustX, 32);
  EXPECT_EQ(spr.AdjustY, 32);
  EXPECT_EQ(spr.OverRight, 64);
  EXPECT_EQ(spr.OverBottom, 64);

  spr.FreeMap();  // without cells nothing is stored and every cell reads as "no pattern"
  spr.SetCell(0, 0, 5, false);
  EXPECT_EQ(spr.CellPat(0, 0), -1);
}

TEST(MapGeometry, CellAccessWrapsBothWays) {
  TestForm form;
  TSpritePaint spr(&form);
  spr.SetMapSize(198, 15, 32, 32);
  for (int cy = 0; cy < 15; ++cy)
    for (int cx = 0; cx < 198; ++cx) spr.SetCell(cx, cy, cx + 1000 * cy, false);
  struct Case { int32_t cx, cy, col, row; };
  const Case cases[] = {{-1, 0, 197, 0},    {198, 15, 0, 0},   {-198, -15, 0, 0},
                        {-199, -16, 197, 14}, {401, 32, 5, 2}, {-2147483647 - 1, 0, 196, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(spr.CellPat(c.cx, c.cy), c.col + 1000 * c.row) << c.cx << "," << c.cy;
  }
  spr.SetCell(-1, -1, 42, false);  // writes wrap the same way
  EXPECT_EQ(spr.CellPat(197, 14), 42);
}

TEST(MapGeometry, PixelToCellRoundsTowardMinusInfinityAndDoesNotWrap) {
  TestForm form;
  TSpritePaint spr(&form);
  spr.SetMapSize(198, 15, 32, 32);
  struct Case { int32_t x, y, cx, cy; };
  const Case cases[] = {{-1, -1, -1, -1}, {-32, 31, -1, 0}, {0, 0, 0, 0},
                        {31, 32, 0, 1},   {-33, -64, -2, -2}, {6336, 480, 198, 15}};
  for (const Case& c : cases) {
    int32_t cx, cy;
    spr.PixelToCell(c.x, c.y, cx, cy);
    EXPECT_EQ(cx, c.cx) << c.x << "," << c.y;
    EXPECT_EQ(cy, c.cy) << c.x << "," << c.y;
  }
}

TEST(MapDrawing, FlaggedCellHoldsTheComplementAndDrawsMirrored) {
  GameMap g;
  g.spr.SetCell(0, 0, 5, true);
  EXPECT_EQ(g.spr.Map.Cells[0], -6);
  int32_t pat;
  bool flag;
  g.spr.GetCell(0, 0, pat, flag);
  EXPECT_EQ(pat, 5);
  EXPECT_TRUE(flag);

  g.spr.SetCell(1, 0, 8, true);
  g.spr.SetCell(2, 0, 8, false);
  g.Fill(0);
  g.spr.DrawBits(g.spr.Bits);
  EXPECT_EQ(g.At(128, 32), GameMap::Value(5));
  EXPECT_EQ(g.At(160, 32), 224);       // mirrored: the first column is at the right
  EXPECT_EQ(g.At(160 + 31, 32), 3);
  EXPECT_EQ(g.At(192, 32), 3);         // not mirrored
  EXPECT_EQ(g.At(192 + 31, 32), 224);
}

TEST(MapDrawing, TheViewStartsAtTheCellUnderItsTopLeftCorner) {
  GameMap g;
  for (int cx = 0; cx < 198; ++cx)
    for (int cy = 0; cy < 15; ++cy) g.spr.SetCell(cx, cy, cx % 8, false);
  g.Fill(0);
  g.spr.SetScroll(40, 0);
  g.spr.DrawBits(g.spr.Bits);
  EXPECT_EQ(g.spr.Map.ViewCols, 24);
  EXPECT_EQ(g.spr.Map.ViewRows, 14);
  const int y = 32 + 5;
  EXPECT_EQ(g.At(119, y), 0);                    // nothing left of the first column
  EXPECT_EQ(g.At(120, y), GameMap::Value(1));    // column 1 at view x -8
  EXPECT_EQ(g.At(151, y), GameMap::Value(1));
  EXPECT_EQ(g.At(152, y), GameMap::Value(2));    // column 2 at view x 24
  EXPECT_EQ(g.At(639, y), GameMap::Value(17 % 8));  // column 17 at view x 504 ends the view

  g.spr.SetScroll(-1, 0);  // left of column 0 lies column 197
  g.spr.SetCell(197, 0, 6, false);
  g.spr.DrawBits(g.spr.Bits);
  EXPECT_EQ(g.At(128 - 31, 32), GameMap::Value(6));
  EXPECT_EQ(g.At(128, 32), GameMap::Value(6));
  EXPECT_EQ(g.At(129, 32), GameMap::Value(0));
}

// The cell row under the view's bottom pixel row only fits the surface when the row offset is
// not 1: with FloorMod(ViewY, 32) = 1 that pixel row keeps what was drawn there before.
TEST(MapDrawing, BottomRowIsLeftOverWhenTheRowOffsetIsOne) {
  GameMap g;
  for (int cx = 0; cx < 198; ++cx)
    for (int cy = 0; cy < 15; ++cy) g.spr.SetCell(cx, cy, cy % 8, false);
  struct Case { int32_t viewY; bool kept; };
  const Case cases[] = {{0, false}, {1, true}, {2, false}, {31, false}, {33, true}, {-31, true}};
  for (const Case& c : cases) {
    g.Fill(0xEE);
    g.spr.SetScroll(17, c.viewY);
    g.spr.DrawBits(g.spr.Bits);
    size_t leftInView = 0;
    for (int y = 32; y < 32 + 384; ++y)
      for (int x = 128; x < 128 + 512; ++x) leftInView += g.At(x, y) == 0xEE;
    EXPECT_EQ(leftInView, c.kept ? 512u : 0u) << "ViewY " << c.viewY;
    if (c.kept) {
      EXPECT_EQ(g.At(300, 32 + 383), 0xEE);
    }
    EXPECT_NE(g.At(300, 32 + 382), 0xEE);
  }
}

TEST(MapDrawing, SpritesAreDrawnOverTheMapAndTheMapMouseEventsGetWorldPositions) {
  GameMap g;
  plat::Picture p = testbmp::Blank(6, 6, Rgb{0, 0, 0});
  testbmp::Frame(p, 1, 1, 4, 4, Rgb{255, 255, 255});
  testbmp::FillInside(p, 1, 1, 4, 4, Rgb{0, 0, 255});
  const int32_t dot = g.spr.PatCount();
  ASSERT_EQ(g.spr.Pats.CutSheet(p), 1);
  g.spr.SetScroll(3, 4);
  g.spr.SetSprite(g.spr.AddSprite(0, 0, dot, false), 3, 4, dot, false);
  g.spr.DrawBits(g.spr.Bits);
  EXPECT_EQ(g.At(128, 32), 3);
  EXPECT_EQ(g.At(130, 32), GameMap::Value(0));

  std::vector<int> seen;
  g.spr.OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int32_t x, int32_t y) {
    seen.insert(seen.end(), {1, x, y});
  };
  g.spr.OnMapMouseDown = [&](TComponent*, TMouseButton, TShiftState, int32_t x, int32_t y) {
    seen.insert(seen.end(), {2, x, y});
  };
  g.spr.OnMapMouseMove = [&](TComponent*, TShiftState, int32_t x, int32_t y) {
    seen.insert(seen.end(), {3, x, y});
  };
  g.spr.SetScroll(-400, 7);
  g.spr.MouseDown(TMouseButton::mbRight, 0, 10, 20);
  g.spr.MouseUp(TMouseButton::mbRight, 0, 10, 20);
  g.spr.MouseMove(0, 1, 2);
  EXPECT_EQ(seen, (std::vector<int>{1, 10, 20, 2, -390, 27, 3, -399, 9}));
}

// Any mix of cells (opaque, with holes, smaller than a cell, larger than a cell so that they
// overlap their neighbours, mirrored, out of range) leaves the view exactly as placing MapAttr
// on each visited cell in turn and drawing it as a sprite does.
TEST(MapDrawing, MatchesDrawingEachVisitedCellInTurn) {
  GameMap g;
  plat::Picture p = OddCellSheet();
  const int32_t holes = g.spr.PatCount();
  ASSERT_EQ(g.spr.Pats.CutSheet(p), 3);
  const int32_t kinds[] = {0, 8, holes, holes + 1, holes + 2, holes + 3, 1000};
  uint32_t h = 12345;
  auto next = [&h] { return h = h * 1103515245u + 12345u, h >> 16; };
  for (int cy = 0; cy < 15; ++cy)
    for (int cx = 0; cx < 198; ++cx) {
      const bool plain = cy % 3 == 0;  // some rows of whole cells only
      g.spr.SetCell(cx, cy, plain ? int32_t(next() % 8) : kinds[next() % 7], next() % 2 == 1);
    }
  const std::vector<std::pair<int32_t, int32_t>> views = {
      {0, 0}, {40, 1}, {-1, -1}, {6336 - 5, 33}, {1234, 95}, {-77, 479}};
  for (auto [vx, vy] : views) {
    g.spr.SetScroll(vx, vy);
    for (size_t k = 0; k < size_t(g.spr.SurfW) * g.spr.SurfH; ++k) g.spr.Bits[k] = uint8_t(next());
    const std::vector<uint8_t> before(g.spr.Bits, g.spr.Bits + size_t(g.spr.SurfW) * g.spr.SurfH);
    g.spr.DrawBits(g.spr.Bits);
    const std::vector<uint8_t> drawn = GameMap::View(g.spr.Bits);
    const TSSAttr lastCell = g.spr.MapAttr;

    std::copy(before.begin(), before.end(), g.spr.Bits);
    const int32_t rows = (g.spr.SurfH + 1) / 32, cols = (g.spr.SurfW + 1) / 32;
    const int32_t c0 = FloorDiv(vx, 32), r0 = FloorDiv(vy, 32);
    for (int32_t i = 0; i < rows; ++i)
      for (int32_t j = 0; j < cols; ++j) {
        int32_t pat;
        bool flag;
        g.spr.GetCell(c0 + j, r0 + i, pat, flag);
        g.spr.PlaceSprite(&g.spr.MapAttr, j * 32 - FloorMod(vx, 32), i * 32 - FloorMod(vy, 32),
                          pat, flag);
        g.spr.DrawSprite(&g.spr.MapAttr);
      }
    EXPECT_EQ(drawn, GameMap::View(g.spr.Bits)) << vx << "," << vy;
    EXPECT_EQ(lastCell.X, g.spr.MapAttr.X);
    EXPECT_EQ(lastCell.Y, g.spr.MapAttr.Y);
    EXPECT_EQ(lastCell.Pat, g.spr.MapAttr.Pat);
    EXPECT_EQ(lastCell.Mirror, g.spr.MapAttr.Mirror);
    EXPECT_FALSE(lastCell.World);
  }
}

// A cell changed between two frames (by SetCell or written into the cells directly) shows its
// new picture in the next, mirrored or not, also where the view wraps past the map's last
// column: the fast row copies keep nothing from one frame to the next.
TEST(MapDrawing, CellsChangedBetweenFramesShowTheirNewPictures) {
  GameMap g;
  for (int cy = 0; cy < 15; ++cy)
    for (int cx = 0; cx < 198; ++cx) g.spr.SetCell(cx, cy, (cx + cy) % 8, false);
  const auto reference = [&g](int32_t vx, int32_t vy) {
    std::vector<uint8_t> expected(g.spr.Bits, g.spr.Bits + size_t(g.spr.SurfW) * g.spr.SurfH);
    uint8_t* const drawn = g.spr.Bits;
    std::vector<uint8_t> scratch = expected;
    g.spr.Bits = scratch.data();
    for (int32_t i = 0; i < 14; ++i)
      for (int32_t j = 0; j < 24; ++j) {
        int32_t pat;
        bool flag;
        g.spr.GetCell(FloorDiv(vx, 32) + j, FloorDiv(vy, 32) + i, pat, flag);
        g.spr.PlaceSprite(&g.spr.MapAttr, j * 32 - FloorMod(vx, 32), i * 32 - FloorMod(vy, 32), pat, flag);
        g.spr.DrawSprite(&g.spr.MapAttr);
      }
    g.spr.Bits = drawn;
    return scratch;
  };
  for (const auto& [vx, vy] : std::vector<std::pair<int32_t, int32_t>>{{6336 - 100, 7}, {40, 0}}) {
    g.spr.SetScroll(vx, vy);
    g.Fill(0);
    g.spr.DrawBits(g.spr.Bits);  // the pictures of the visited cells are now kept
    const int32_t c0 = FloorDiv(vx, 32), r0 = FloorDiv(vy, 32);
    g.spr.SetCell(c0 + 3, r0 + 2, 8, true);   // a mirrored picture with a distinct first column
    g.spr.SetCell(c0 + 4, r0 + 2, 5, false);
    g.spr.SetCell(c0 + 5, r0 + 5, 8, false);
    g.spr.Map.Cells[size_t(FloorMod(c0 + 6, 198)) + size_t(FloorMod(r0 + 3, 15)) * 198] = ~2;
    g.Fill(0);
    const std::vector<uint8_t> expected = GameMap::View(reference(vx, vy).data());
    g.spr.DrawBits(g.spr.Bits);
    EXPECT_EQ(expected, GameMap::View(g.spr.Bits)) << vx << "," << vy;
  }
}

// A headless backend that keeps each frame it is handed, so the test can look at it.
class FrameKeeper : public plat::HeadlessPlatform {
 public:
  plat::PlayFrame* Last = nullptr;
  void Present(plat::PlayFrame& frame) override {
    Last = &frame;
    HeadlessPlatform::Present(frame);
  }
  void ForgetFrame(plat::PlayFrame& frame) override {
    if (Last == &frame) Last = nullptr;
    HeadlessPlatform::ForgetFrame(frame);
  }
};

// The view of a presented frame, as the backend gets it.
std::vector<uint8_t> Shown(plat::PlayFrame& frame) {
  const plat::SurfaceView v = frame.Pixels();
  EXPECT_EQ(v.Pitch, 768);
  EXPECT_EQ(v.SrcX, 128);
  EXPECT_EQ(v.SrcY, 32);
  return GameMap::View(v.Surface);
}

// A paint leaves the drawing of its frame until the backend asks for the pixels. Frames nobody
// looks at are never drawn, yet whenever somebody looks, the view is the one drawing every
// frame gives: also where the map leaves rows open (the bottom row when FloorMod(ViewY, 32) is
// 1, cells with holes, smaller than a cell or missing) and the view shows what earlier frames
// left there. A frame whose picture is the last one's says so, and nothing needs drawing.
TEST(MapFrames, FramesDrawnWhenLookedAtShowWhatDrawingEveryFrameShows) {
  FrameKeeper host;
  plat::Install(&host);
  GameMap lazy, eager;
  plat::Picture p = OddCellSheet();
  const int32_t holes = lazy.spr.PatCount();
  for (GameMap* g : {&lazy, &eager}) {
    plat::Picture sheet = p;
    ASSERT_EQ(g->spr.Pats.CutSheet(sheet), 3);
  }
  uint32_t h = 777;
  auto next = [&h] { return h = h * 1103515245u + 12345u, h >> 16; };
  const int32_t odd[] = {holes, holes + 1, holes + 2, 1000};
  std::vector<TSSAttr*> lazySprites, eagerSprites;
  for (int k = 0; k < 40; ++k) {
    lazySprites.push_back(lazy.spr.AddSprite(0, 0, -1, false));
    eagerSprites.push_back(eager.spr.AddSprite(0, 0, -1, false));
  }
  for (int cy = 0; cy < 15; ++cy)
    for (int cx = 0; cx < 198; ++cx) {
      const int32_t pat = int32_t(next() % 8);
      lazy.spr.SetCell(cx, cy, pat, false);
      eager.spr.SetCell(cx, cy, pat, false);
    }
  int32_t vx = 0, vy = 0, looked = 0, open = 0, unchanged = 0;
  std::vector<uint8_t> lastShown;
  for (int frame = 0; frame < 600; ++frame) {
    const uint32_t what = next() % 16;
    if (what < 10) {  // the view moves; often to a row offset of 1
      vx += int32_t(next() % 9) - 4;
      vy = next() % 3 == 0 ? 32 * int32_t(next() % 15) + 1 : int32_t(next() % 480) - 40;
    }
    if (what >= 8 && what < 12) {  // a cell changes, now and then to one that leaves holes
      const int32_t cx = FloorDiv(vx, 32) + int32_t(next() % 18), cy = FloorDiv(vy, 32) + int32_t(next() % 14);
      const int32_t pat = frame > 300 && next() % 4 == 0 ? odd[next() % 4] : int32_t(next() % 8);
      const bool flag = next() % 2 == 1;
      lazy.spr.SetCell(cx, cy, pat, flag);
      eager.spr.SetCell(cx, cy, pat, flag);
    }
    if (what != 15) {  // some sprites move (the last kind of frame changes nothing)
      for (int n = int(next() % 6); n > 0; --n) {
        const size_t k = next() % lazySprites.size();
        const int32_t x = int32_t(next() % 700) - 120, y = int32_t(next() % 440) - 30;
        const int32_t pat = next() % 3 == 0 ? int32_t(next() % 8) : holes + int32_t(next() % 3);
        const bool mirror = next() % 2 == 1;
        lazy.spr.PlaceSprite(lazySprites[k], x, y, pat, mirror);
        eager.spr.PlaceSprite(eagerSprites[k], x, y, pat, mirror);
      }
    }
    lazy.spr.SetScroll(vx, vy);
    eager.spr.SetScroll(vx, vy);
    eager.spr.DrawBits(eager.spr.Bits);
    lazy.spr.Repaint();
    ASSERT_NE(host.Last, nullptr);
    const bool look = next() % 5 == 0 || what == 15;
    if (!look) continue;
    const bool changed = host.Last->Changed();
    if (!changed && next() % 2 == 0) {
      // As the window does: the pixels of an unchanged frame are not asked for, and what it
      // still shows is this frame.
      EXPECT_EQ(lastShown, GameMap::View(eager.spr.Bits)) << "frame " << frame << " at " << vx << "," << vy;
      unchanged += 1;
      looked += 1;
      continue;
    }
    const std::vector<uint8_t> view = Shown(*host.Last);
    ASSERT_EQ(view, GameMap::View(eager.spr.Bits)) << "frame " << frame << " at " << vx << "," << vy;
    if (!changed) {
      EXPECT_EQ(view, lastShown) << "frame " << frame;
      unchanged += 1;
    }
    looked += 1;
    open += FloorMod(vy, 32) == 1;
    lastShown = view;
  }
  EXPECT_GT(looked, 100);
  EXPECT_GT(open, 20);
  EXPECT_GT(unchanged, 5);
  plat::Install(nullptr);
}

// A window takes the pixels of changed frames only. A still picture, frame after frame, is then
// unchanged every time (not every other time, as when a frame left undrawn counted as one that
// changed): the window draws and presents nothing. The views with the open bottom row included.
TEST(MapFrames, AStillPictureIsUnchangedInEveryFrameAfterTheFirst) {
  FrameKeeper host;
  plat::Install(&host);
  for (const int32_t vy : {0, 33}) {
    GameMap g;
    for (int cy = 0; cy < 15; ++cy)
      for (int cx = 0; cx < 198; ++cx) g.spr.SetCell(cx, cy, (cx + cy) % 8, false);
    TSSAttr* s = g.spr.AddSprite(100, 100, 3, false);
    g.spr.SetScroll(40, vy);
    g.spr.Repaint();
    ASSERT_TRUE(host.Last->Changed());
    const std::vector<uint8_t> first = Shown(*host.Last);
    for (int frame = 0; frame < 10; ++frame) {
      g.spr.Repaint();
      EXPECT_FALSE(host.Last->Changed()) << "frame " << frame << ", view y " << vy;
    }
    g.spr.PlaceSprite(s, 140, 100, 3, false);
    g.spr.Repaint();
    EXPECT_TRUE(host.Last->Changed());
    const std::vector<uint8_t> moved = Shown(*host.Last);
    EXPECT_NE(moved, first);
    GameMap eager;
    for (int cy = 0; cy < 15; ++cy)
      for (int cx = 0; cx < 198; ++cx) eager.spr.SetCell(cx, cy, (cx + cy) % 8, false);
    eager.spr.AddSprite(140, 100, 3, false);
    eager.spr.SetScroll(40, vy);
    eager.spr.DrawBits(eager.spr.Bits);
    if (vy % 32 != 1) {  // an open bottom row shows what earlier frames left there
      EXPECT_EQ(moved, GameMap::View(eager.spr.Bits)) << "view y " << vy;
    }
  }
  plat::Install(nullptr);
}

}  // namespace
