#include "engine/render/DP4Spr.h"

#include <algorithm>
#include <cstring>

ENotForm::ENotForm()
    : std::runtime_error("TDirectPaintBoxのオーナーはTFormでなければなりません") {}

TDP4Spr::TDP4Spr(TComponent* AOwner) : TComponent(AOwner) {
  OwnerForm = dynamic_cast<TForm*>(AOwner);
  if (OwnerForm == nullptr) throw ENotForm();
  Ready = false;
  LastWidth = -1;
  LastHeight = -1;
  InitMasForm();
  CreateBm();
}

TDP4Spr::~TDP4Spr() {
  if (plat::Platform* host = plat::Installed()) host->ForgetFrame(Frame);
}

void TDP4Spr::InitMasForm() { ClientRect = TRect{0, 0, Width, Height}; }

// The header: width (Width + OverRight) rounded down to a multiple of 4, height negative
// (top row first). Sizes below zero make an empty surface.
void TDP4Spr::BuildHeader() {
  const int64_t w = std::max<int64_t>(0, int64_t(Width) + OverRight);
  const int64_t h = std::max<int64_t>(0, int64_t(Height) + OverBottom);
  Header = TBitmapInfoHeader{};
  Header.biWidth = static_cast<int32_t>(std::min<int64_t>(w, INT32_MAX) & ~int64_t(3));
  Header.biHeight = -static_cast<int32_t>(std::min<int64_t>(h, INT32_MAX));
  SurfW = Header.biWidth;
  SurfH = -Header.biHeight;
}

void TDP4Spr::CreateBm() {
  for (int i = 0; i < 256; ++i) {
    ColorTable[i].G = static_cast<uint8_t>((i >> 5) * 35);
    ColorTable[i].R = static_cast<uint8_t>(((i >> 2) & 7) * 35);
    ColorTable[i].B = static_cast<uint8_t>((i & 3) * 80);
  }
  BuildHeader();
  // The backends present true colour, so there is no hardware palette to match: every
  // surface value shows its own table colour.
  for (int i = 0; i < 256; ++i) ColorMap[i] = static_cast<uint8_t>(i);
  // Keep an existing surface the size its description says, so drawing never runs past it.
  if (Bits != nullptr && Surface.size() != size_t(SurfW) * size_t(SurfH)) {
    Surface.assign(size_t(SurfW) * size_t(SurfH), 0);
    Bits = Surface.empty() ? nullptr : Surface.data();
    SurfaceReplaced();
  }
}

void TDP4Spr::MakeDib() {
  if (Bits != nullptr) {
    Surface.clear();
    Bits = nullptr;
    BuildHeader();
  }
  Surface.assign(size_t(SurfW) * size_t(SurfH), 0);
  Bits = Surface.empty() ? nullptr : Surface.data();
  SurfaceReplaced();
}

void TDP4Spr::FormResize() {
  InitMasForm();
  MakeDib();
}

void TDP4Spr::FormPaint(TComponent* /*Sender*/) {
  if (!Ready) {
    Ready = true;
    InitMasForm();
    CreateBm();  // the published sizes are final by now
  }
  if (Width != LastWidth || Height != LastHeight) {
    LastWidth = Width;
    LastHeight = Height;
    FormResize();
  }
  BeginFrame();
  if (Width <= 0 || Height <= 0) return;
  plat::Host().Present(Frame);
}

plat::SurfaceView TDP4Spr::FramePixels() {
  FinishFrame();
  if (Bits != nullptr && AdjustX >= 0 && AdjustY >= 0 && int64_t(AdjustX) + Width <= SurfW &&
      int64_t(AdjustY) + Height <= SurfH) {
    return {Bits, SurfW, AdjustX, AdjustY, ColorTable};
  }
  // The view reaches past the surface (an odd width lost columns to the rounding, or the
  // guard band is smaller than the offset): show what lies inside it, black elsewhere.
  Scratch.assign(size_t(Width) * size_t(Height), 0);
  const int64_t x0 = std::max<int64_t>(0, AdjustX), x1 = std::min<int64_t>(SurfW, int64_t(AdjustX) + Width);
  const int64_t y0 = std::max<int64_t>(0, AdjustY), y1 = std::min<int64_t>(SurfH, int64_t(AdjustY) + Height);
  if (Bits != nullptr && x0 < x1) {
    for (int64_t y = y0; y < y1; ++y) {
      std::memcpy(&Scratch[size_t(y - AdjustY) * Width + size_t(x0 - AdjustX)],
                  Bits + y * SurfW + x0, size_t(x1 - x0));
    }
  }
  return {Scratch.data(), Width, 0, 0, ColorTable};
}

void TDP4Spr::Repaint() { FormPaint(this); }

void TDP4Spr::DrawBits(uint8_t* /*ABits*/) {}

void TDP4Spr::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseDown) OnMouseDown(this, Button, Shift, X, Y);
}

void TDP4Spr::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseUp) OnMouseUp(this, Button, Shift, X, Y);
}

void TDP4Spr::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  if (OnMouseMove) OnMouseMove(this, Shift, X, Y);
}
