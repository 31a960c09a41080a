// The direct-paint surface: its size and guard band, re-creation, colour table, presentation.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/base/Forms.h"
#include "engine/render/DP4Spr.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

namespace {

// A platform that only records what the play field was shown with.
class PresentRecorder : public plat::Platform {
 public:
  int ViewW = 0, ViewH = 0;  // the play field's size, set by the test
  int Calls = 0;
  int Pitch = 0, SrcX = 0, SrcY = 0;
  const plat::Rgb* Colors = nullptr;
  std::vector<uint8_t> Shown;  // the ViewW x ViewH rectangle, copied at the call

  void Present(plat::PlayFrame& frame) override {
    const plat::SurfaceView view = frame.Pixels();
    Calls += 1;
    Pitch = view.Pitch;
    SrcX = view.SrcX;
    SrcY = view.SrcY;
    Colors = view.Colors;
    Shown.assign(size_t(ViewW) * ViewH, 0);
    for (int y = 0; y < ViewH; ++y) {
      std::memcpy(&Shown[size_t(y) * ViewW], view.Surface + size_t(view.SrcY + y) * view.Pitch + view.SrcX, ViewW);
    }
  }

  void SetAppTitle(const std::string&) override {}
  void RunMessageLoop(plat::FormEvents&) override {}
  void ProcessMessages() override {}
  [[noreturn]] void ExitProcess(int) override { std::abort(); }
  void MessageBox(const std::string&, const std::string&) override {}
  void CreateMainWindow(const std::string&, plat::FormEvents&) override {}
  void SetClientSize(int, int) override {}
  void SetPlayField(int, int, int, int) override {}
  void CloseMainWindow() override {}
  int AddLabel(const plat::LabelStyle&, const std::string&) override { return 0; }
  void SetLabelCaption(int, const std::string&) override {}
  std::string LabelCaption(int) const override { return {}; }
  void SetLabelColor(int, plat::Rgb) override {}
  plat::Rgb LabelColor(int) const override { return {}; }
  void SetPanelCaption(int, int, int, int, const plat::LabelStyle&,
                       const std::string&) override {}
  void SetPicture(int, int, const plat::Picture&) override {}
  void ShowWaitWindow(const std::string&, int, int) override {}
  void SetWaitProgress(int, int, int) override {}
  void CloseWaitWindow() override {}
  uint32_t TimeGetTime() override { return 0; }
  plat::WaveOut& Wave() override { std::abort(); }
};

// Draws a marker into the surface: each call writes its call number at view (0, 0), so the
// test sees whether DrawBits ran before the view was shown.
class MarkingSurface : public TDP4Spr {
 public:
  using TDP4Spr::TDP4Spr;
  int Draws = 0;
  void DrawBits(uint8_t* bits) override {
    Draws += 1;
    bits[size_t(AdjustY) * SurfW + AdjustX] = static_cast<uint8_t>(Draws);
  }
};

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::Install(&host); }
  void TearDown() override { plat::Install(nullptr); }
  TestForm form;
  PresentRecorder host;
};

TEST_F(SurfaceTest, OwnerMustBeAForm) {
  TComponent plain;
  for (TComponent* owner : {static_cast<TComponent*>(nullptr), &plain}) {
    try {
      TDP4Spr surface(owner);
      ADD_FAILURE() << "created with an owner that is not a form";
    } catch (const ENotForm& e) {
      EXPECT_STREQ(e.what(), "TDirectPaintBoxのオーナーはTFormでなければなりません");
    }
  }
  TDP4Spr ok(&form);
  EXPECT_EQ(ok.OwnerForm, &form);
  EXPECT_EQ(ok.LastWidth, -1);
  EXPECT_EQ(ok.LastHeight, -1);
  EXPECT_FALSE(ok.Ready);
  EXPECT_EQ(ok.Bits, nullptr);  // the surface is made by the first paint
}

TEST_F(SurfaceTest, ColourTableIsGGGRRRBBAndTheMapIsTheIdentity) {
  TDP4Spr s(&form);
  struct Case { int index; plat::Rgb rgb; };
  const Case cases[] = {{0, {0, 0, 0}},           {255, {245, 245, 240}},
                        {0b00100000, {0, 35, 0}}, {0b00000100, {35, 0, 0}},
                        {0b00000001, {0, 0, 80}}, {0b10110110, {175, 175, 160}}};
  for (const Case& c : cases) EXPECT_EQ(s.ColorTable[c.index], c.rgb) << "index " << c.index;
  for (int i = 0; i < 256; ++i) ASSERT_EQ(s.ColorMap[i], i);
}

TEST_F(SurfaceTest, HeaderWidthRoundsDownToAMultipleOfFour) {
  struct Case { int width, overRight, height, overBottom, surfW, surfH; };
  const Case cases[] = {{511, 256, 384, 64, 764, 448},  // 767 -> 764
                        {512, 256, 384, 64, 768, 448},
                        {3, 0, 1, 0, 0, 1},
                        {0, 0, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    TDP4Spr s(&form);
    s.Width = c.width;
    s.OverRight = c.overRight;
    s.Height = c.height;
    s.OverBottom = c.overBottom;
    s.CreateBm();
    EXPECT_EQ(s.SurfW, c.surfW);
    EXPECT_EQ(s.SurfH, c.surfH);
    EXPECT_EQ(s.Header.biSize, 40u);
    EXPECT_EQ(s.Header.biWidth, c.surfW);
    EXPECT_EQ(s.Header.biHeight, -c.surfH);  // top row first
    EXPECT_EQ(s.Header.biBitCount, 8);
    EXPECT_EQ(s.Header.biPlanes, 1);
  }
}

TEST_F(SurfaceTest, PaintDrawsThenShowsTheViewAtTheAdjustOffset) {
  MarkingSurface s(&form);
  s.Width = 512;
  s.Height = 384;
  s.OverRight = 256;
  s.OverBottom = 64;
  s.AdjustX = 128;
  s.AdjustY = 32;
  host.ViewW = 512;
  host.ViewH = 384;
  s.Repaint();
  EXPECT_TRUE(s.Ready);
  EXPECT_EQ(s.SurfW, 768);
  EXPECT_EQ(s.SurfH, 448);
  ASSERT_EQ(host.Calls, 1);
  EXPECT_EQ(host.Pitch, 768);
  EXPECT_EQ(host.SrcX, 128);
  EXPECT_EQ(host.SrcY, 32);
  EXPECT_EQ(host.Colors, s.ColorTable);
  EXPECT_EQ(host.Shown[0], 1);  // drawn before it was shown
  s.Repaint();
  EXPECT_EQ(host.Shown[0], 2);
  EXPECT_EQ(s.Draws, 2);
}

TEST_F(SurfaceTest, SizeChangeRecreatesTheSurfaceOnTheNextPaint) {
  MarkingSurface s(&form);
  s.Width = 64;
  s.Height = 32;
  s.OverRight = 16;
  s.OverBottom = 8;
  host.ViewW = 64;
  host.ViewH = 32;
  s.Repaint();
  ASSERT_EQ(s.SurfW, 80);
  s.Bits[5] = 77;  // a pixel the next drawing does not touch

  s.OverRight = 32;  // the guard band alone does not make a new surface
  s.Repaint();
  EXPECT_EQ(s.SurfW, 80);
  EXPECT_EQ(s.Bits[5], 77);

  s.Width = 100;
  host.ViewW = 100;
  s.Repaint();
  EXPECT_EQ(s.LastWidth, 100);
  EXPECT_EQ(s.SurfW, 132);
  EXPECT_EQ(s.SurfH, 40);
  EXPECT_EQ(host.Pitch, 132);
  EXPECT_EQ(s.Bits[5], 0);  // a fresh surface
  EXPECT_EQ(host.Shown[0], 3);
}

// With no guard band, a 767-wide control has a 764-wide surface: the three columns beyond it
// are shown black instead of being read from past the surface.
TEST_F(SurfaceTest, ViewWiderThanTheRoundedSurfaceShowsBlackBeyondIt) {
  TDP4Spr s(&form);
  s.Width = 767;
  s.Height = 2;
  host.ViewW = 767;
  host.ViewH = 2;
  s.Repaint();
  ASSERT_EQ(s.SurfW, 764);
  std::memset(s.Bits, 9, size_t(s.SurfW) * s.SurfH);
  s.Repaint();
  ASSERT_EQ(host.Calls, 2);
  EXPECT_EQ(host.Pitch, 767);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(host.Shown[size_t(y) * 767 + 763], 9);
    for (int x = 764; x < 767; ++x) EXPECT_EQ(host.Shown[size_t(y) * 767 + x], 0);
  }
}

TEST_F(SurfaceTest, MouseEventsReachTheirHandlers) {
  TDP4Spr s(&form);
  std::vector<int> seen;
  s.OnMouseDown = [&](TComponent* sender, TMouseButton, TShiftState, int32_t x, int32_t y) {
    EXPECT_EQ(sender, &s);
    seen.insert(seen.end(), {1, x, y});
  };
  s.OnMouseMove = [&](TComponent*, TShiftState, int32_t x, int32_t y) {
    seen.insert(seen.end(), {2, x, y});
  };
  s.MouseDown(TMouseButton::mbLeft, 0, 3, 4);
  s.MouseUp(TMouseButton::mbLeft, 0, 5, 6);  // no handler: nothing happens
  s.MouseMove(0, 7, 8);
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 2, 7, 8}));
}

}  // namespace
