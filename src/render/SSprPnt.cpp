#include "render/SSprPnt.h"

#include <algorithm>
#include <cstring>

#include "base/Floor.h"

namespace {

// Sixteen surface bytes at once; loads and stores go through memcpy, so no alignment is needed.
typedef uint8_t V16 __attribute__((vector_size(16)));

inline V16 Load16(const uint8_t* p) {
  V16 v;
  std::memcpy(&v, p, 16);
  return v;
}

inline void Store16(uint8_t* p, V16 v) { std::memcpy(p, &v, 16); }

inline uint64_t Load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

inline void Store8(uint8_t* p, uint64_t v) { std::memcpy(p, &v, 8); }

// Sixteen pixels of a pattern row over the surface; a byte equal to the key leaves the
// surface byte as it is.
inline void Blend16(uint8_t* dst, const uint8_t* src, V16 key) {
  const V16 s = Load16(src);
  const V16 transparent = (V16)(s == key);
  Store16(dst, (Load16(dst) & transparent) | (s & ~transparent));
}

// The same for eight pixels; `key` holds the key value in every byte. A byte of s ^ key is zero
// exactly where the pixel is transparent.
inline void Blend8(uint8_t* dst, const uint8_t* src, uint64_t key) {
  constexpr uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
  const uint64_t s = Load8(src);
  const uint64_t t = s ^ key;
  const uint64_t zeroHigh = ~(((t & low7) + low7) | t | low7);  // 0x80 in each zero byte
  const uint64_t transparent = (zeroHigh >> 7) * 0xFF;
  Store8(dst, (Load8(dst) & transparent) | (s & ~transparent));
}

// Copies one opaque pattern row. Rows of 16 pixels or more end with a block that overlaps
// the one before it: writing the same bytes twice gives the same surface.
inline void CopyRow(uint8_t* dst, const uint8_t* src, int32_t w) {
  if (w >= 16) {
    int32_t c = 0;
    for (; c + 16 < w; c += 16) Store16(dst + c, Load16(src + c));
    Store16(dst + w - 16, Load16(src + w - 16));
  } else if (w >= 8) {
    Store8(dst, Load8(src));
    Store8(dst + w - 8, Load8(src + w - 8));
  } else {
    for (int32_t c = 0; c < w; ++c) dst[c] = src[c];
  }
}

// Copies one pattern row, leaving the surface unchanged where the pattern holds `key`.
// Blending a block twice is the same as once, so the last block may overlap as well.
inline void BlendRow(uint8_t* dst, const uint8_t* src, int32_t w, uint8_t key) {
  if (w >= 16) {
    const V16 k = V16{} + key;
    int32_t c = 0;
    for (; c + 16 < w; c += 16) Blend16(dst + c, src + c, k);
    Blend16(dst + w - 16, src + w - 16, k);
  } else if (w >= 8) {
    const uint64_t k = 0x0101010101010101ull * key;
    Blend8(dst, src, k);
    Blend8(dst + w - 8, src + w - 8, k);
  } else {
    for (int32_t c = 0; c < w; ++c) {
      if (src[c] != key) dst[c] = src[c];
    }
  }
}

// Draws a pattern's rows. Everything arrives by value: the surface stores may alias any
// field, and locals keep the compiler from reloading them after every row. The game's cells
// and most sprites are 32 pixels wide, so that width has its own loops.
void DrawRows(uint8_t* dst, ptrdiff_t pitch, const uint8_t* src, int32_t w, int32_t h,
              bool opaque, uint8_t key) {
  if (opaque && w == 32) {
    for (int32_t r = 0; r < h; ++r, dst += pitch, src += 32) {
      Store16(dst, Load16(src));
      Store16(dst + 16, Load16(src + 16));
    }
  } else if (opaque) {
    for (int32_t r = 0; r < h; ++r, dst += pitch, src += w) CopyRow(dst, src, w);
  } else if (w == 32) {
    const V16 k = V16{} + key;
    for (int32_t r = 0; r < h; ++r, dst += pitch, src += 32) {
      Blend16(dst, src, k);
      Blend16(dst + 16, src + 16, k);
    }
  } else {
    for (int32_t r = 0; r < h; ++r, dst += pitch, src += w) BlendRow(dst, src, w, key);
  }
}

}  // namespace

// ---- Sheet cutter ----------------------------------------------------------------------------

int32_t TPats::CutSheet(plat::Picture& picture) {
  if (picture.Width <= 0 || picture.Height <= 0 ||
      picture.Pixels.size() < size_t(picture.Width) * size_t(picture.Height)) {
    return 0;
  }
  const plat::Rgb bg = picture.At(0, 0);
  int32_t cut = 0;
  for (int32_t y = 0; y < picture.Height; ++y) {
    for (int32_t x = 0; x < picture.Width; ++x) {
      const plat::Rgb pixel = picture.At(x, y);
      if (pixel == bg) continue;
      if (CutPattern(picture, x, y, pixel, bg)) {
        Items.push_back(std::move(Building));
        Building = TPattern{};
        Owner->NextPat += 1;
        cut += 1;
      } else {
        // Every later pixel of the same top edge would measure the same right edge, only
        // narrower, and fail too: go on after the edge (a sheet of long failing edges would
        // otherwise take time quadratic in its width).
        x += FoundW + 1;
      }
    }
  }
  return cut;
}

bool TPats::CutPattern(plat::Picture& picture, int32_t x0, int32_t y0, plat::Rgb frame,
                       plat::Rgb bg) {
  const int32_t pw = picture.Width, ph = picture.Height;
  // Only the top edge and the right edge of the frame are measured.
  int32_t x = x0;
  while (x < pw && picture.At(x, y0) == frame) x += 1;
  const int32_t right = x - 1;
  FoundW = right - x0 - 1;
  // Without an inside the right edge does not matter (and measuring every pixel of a long
  // vertical line down to its end would take time quadratic in its height).
  if (FoundW < 1) {
    FoundH = 0;
    return false;
  }
  int32_t y = y0;
  while (y < ph && picture.At(right, y) == frame) y += 1;
  const int32_t bottom = y - 1;
  FoundH = bottom - y0 - 1;
  if (FoundH < 1) return false;

  const uint8_t* colorMap = Owner->ColorMap;
  auto convert = [colorMap](plat::Rgb c) {
    return colorMap[(c.G >> 5) * 32 + (c.R >> 5) * 4 + (c.B >> 6)];
  };
  Building = TPattern{};
  Building.W = FoundW;
  Building.H = FoundH;
  Building.Key = convert(frame);
  Building.Pixels.resize(size_t(FoundW) * size_t(FoundH));
  WritePos = 0;
  for (int32_t r = 1; r <= FoundH; ++r) {
    for (int32_t c = 1; c <= FoundW; ++c) {
      Building.Pixels[WritePos++] = convert(picture.At(x0 + c, y0 + r));
    }
  }
  Building.Opaque = std::find(Building.Pixels.begin(), Building.Pixels.end(), Building.Key) ==
                    Building.Pixels.end();
  Building.Mirrored = Building.Pixels;
  for (int32_t r = 0; r < FoundH; ++r) {
    auto row = Building.Mirrored.begin() + ptrdiff_t(r) * FoundW;
    std::reverse(row, row + FoundW);
  }

  // Erase the frame and its inside so that the scan does not meet them again.
  for (int32_t yy = y0; yy <= bottom; ++yy) {
    for (int32_t xx = x0; xx <= right; ++xx) picture.At(xx, yy) = bg;
  }
  return true;
}

// ---- The control -----------------------------------------------------------------------------

TSpritePaint::TSpritePaint(TComponent* AOwner) : TDP4Spr(AOwner), Pats(this), Map(this) {
  MapAttr.X = 0;
  MapAttr.Y = 0;
  MapAttr.Pat = -1;
  NextPat = 0;
}

TSpritePaint::~TSpritePaint() = default;

int32_t TSpritePaint::LoadSheet(const std::string& FileName) {
  plat::Picture picture;
  std::string error;
  if (!plat::LoadPicture(FileName, picture, error)) {
    if (error.find(FileName) == std::string::npos) error = FileName + ": " + error;
    throw ESheetError(error);
  }
  return Pats.CutSheet(picture);
}

void TSpritePaint::PatSize(int32_t Pat, int32_t& W, int32_t& H) const {
  if (Pat < 0 || Pat >= PatCount()) {
    W = 0;
    H = 0;
    return;
  }
  W = Pats[Pat].W;
  H = Pats[Pat].H;
}

// ---- Sprites ---------------------------------------------------------------------------------

TSSAttr* TSpritePaint::AddSprite(int32_t X, int32_t Y, int32_t Pat, bool Mirror) {
  auto attr = std::make_unique<TSSAttr>();
  attr->World = false;
  attr->X = X;
  attr->Y = Y;
  attr->Pat = Pat;
  attr->Mirror = Mirror;
  Sprites.push_back(std::move(attr));
  return Sprites.back().get();
}

void TSpritePaint::SetSprite(TSSAttr* Attr, int32_t X, int32_t Y, int32_t Pat, bool Mirror) {
  Attr->X = X;
  Attr->Y = Y;
  Attr->Pat = Pat;
  Attr->Mirror = Mirror;
  Attr->World = true;
}

void TSpritePaint::PlaceSprite(TSSAttr* Attr, int32_t X, int32_t Y, int32_t Pat, bool Mirror) {
  Attr->X = X;
  Attr->Y = Y;
  Attr->Pat = Pat;
  Attr->Mirror = Mirror;
  Attr->World = false;
}

size_t TSpritePaint::IndexOf(const TSSAttr* Attr) const {
  for (size_t i = 0; i < Sprites.size(); ++i) {
    if (Sprites[i].get() == Attr) return i;
  }
  return Sprites.size();
}

// A record that is not in the list (already removed, or never added) is left alone: the list
// frees only what it owns.
void TSpritePaint::RemoveSprite(TSSAttr* Attr) {
  if (Attr == nullptr || IndexOf(Attr) == Sprites.size()) return;
  if (OnDeleteSpr) OnDeleteSpr(Attr);
  const size_t i = IndexOf(Attr);  // the handler may have changed the list
  if (i < Sprites.size()) Sprites.erase(Sprites.begin() + ptrdiff_t(i));
}

void TSpritePaint::SpriteToFront(TSSAttr* Attr) {
  const size_t i = IndexOf(Attr);
  if (i == Sprites.size()) return;
  std::rotate(Sprites.begin() + ptrdiff_t(i), Sprites.begin() + ptrdiff_t(i) + 1, Sprites.end());
}

void TSpritePaint::SpriteToBack(TSSAttr* Attr) {
  const size_t i = IndexOf(Attr);
  if (i == Sprites.size()) return;
  std::rotate(Sprites.begin(), Sprites.begin() + ptrdiff_t(i), Sprites.begin() + ptrdiff_t(i) + 1);
}

void TSpritePaint::DrawSprite(const TSSAttr* Attr) {
  int64_t x = Attr->X, y = Attr->Y;
  if (Attr->World) {
    x -= ViewX;
    y -= ViewY;
  }
  x += AdjustX;
  y += AdjustY;
  if (Attr->Pat < 0 || Attr->Pat >= PatCount() || Bits == nullptr) return;
  const TPattern& p = Pats[Attr->Pat];
  // Whole or not at all: the copy below has no bounds tests.
  if (x < 1 || y < 1 || x + p.W > int64_t(SurfW) - 1 || y + p.H > int64_t(SurfH) - 2) return;

  DrawRows(Bits + y * SurfW + x, SurfW, Attr->Mirror ? p.Mirrored.data() : p.Pixels.data(),
           p.W, p.H, p.Opaque, p.Key);
}

void TSpritePaint::DrawBits(uint8_t* /*ABits: the surface, Bits*/) {
  DrawMap();
  for (const auto& attr : Sprites) DrawSprite(attr.get());
}

// ---- Tile map --------------------------------------------------------------------------------

// Sizes below one cell or one pixel are raised to one, so that every wrap stays defined.
void TSpritePaint::SetMapSize(int32_t Cols, int32_t Rows, int32_t CellW, int32_t CellH) {
  FreeMap();
  Map.Cols = std::max(1, Cols);
  Map.Rows = std::max(1, Rows);
  Map.CellW = std::clamp(CellW, 1, 1 << 16);
  Map.CellH = std::clamp(CellH, 1, 1 << 16);
  Map.Cells.assign(size_t(Map.Cols) * size_t(Map.Rows), 0);
  ViewX = 0;
  ViewY = 0;
  AdjustX = Map.CellW;
  AdjustY = Map.CellH;
  OverRight = 2 * Map.CellW;
  OverBottom = 2 * Map.CellH;
  SetScroll(0, 0);
}

void TSpritePaint::FreeMap() {
  Map.Cells.clear();
  Map.Cells.shrink_to_fit();
}

// Without cells (after FreeMap) every cell reads as pattern -1, which draws nothing.
void TSpritePaint::GetCell(int32_t cx, int32_t cy, int32_t& Pat, bool& Flag) const {
  if (Map.Cells.empty()) {
    Pat = -1;
    Flag = false;
    return;
  }
  const int32_t v =
      Map.Cells[size_t(FloorMod(cx, Map.Cols)) + size_t(FloorMod(cy, Map.Rows)) * Map.Cols];
  Flag = v < 0;
  Pat = Flag ? ~v : v;
}

int32_t TSpritePaint::CellPat(int32_t cx, int32_t cy) const {
  int32_t pat;
  bool flag;
  GetCell(cx, cy, pat, flag);
  return pat;
}

void TSpritePaint::SetCell(int32_t cx, int32_t cy, int32_t Pat, bool Flag) {
  if (Map.Cells.empty()) return;
  Map.Cells[size_t(FloorMod(cx, Map.Cols)) + size_t(FloorMod(cy, Map.Rows)) * Map.Cols] =
      Flag ? ~Pat : Pat;
}

void TSpritePaint::PixelToCell(int32_t x, int32_t y, int32_t& cx, int32_t& cy) const {
  cx = FloorDiv(x, Map.CellW);
  cy = FloorDiv(y, Map.CellH);
}

void TSpritePaint::SetScroll(int32_t x, int32_t y) {
  ViewX = x;
  ViewY = y;
}

// Visits (SurfW + 1) div CellW by (SurfH + 1) div CellH cells from the one under the view's
// top-left corner, each placed in MapAttr and drawn by the sprite rule: cells that do not fit
// the surface are skipped. The cells of one row never overlap when no pattern is larger than
// a cell, so such a row is drawn one pixel row at a time across all its cells (the surface is
// then written front to back, which the caches like); a row holding a larger pattern is drawn
// cell by cell in order. Either way the surface ends up as drawing each cell in turn leaves it.
void TSpritePaint::DrawMap() {
  Map.ViewRows = (SurfH + 1) / Map.CellH;
  Map.ViewCols = (SurfW + 1) / Map.CellW;
  int32_t c0, r0;
  PixelToCell(ViewX, ViewY, c0, r0);
  const int32_t ox = -FloorMod(ViewX, Map.CellW);
  const int32_t oy = -FloorMod(ViewY, Map.CellH);
  if (Map.Cells.empty() || Bits == nullptr || Map.ViewRows <= 0 || Map.ViewCols <= 0) {
    for (int32_t i = 0; i < Map.ViewRows; ++i) {
      for (int32_t j = 0; j < Map.ViewCols; ++j) {
        int32_t p;
        bool f;
        GetCell(c0 + j, r0 + i, p, f);
        PlaceSprite(&MapAttr, j * Map.CellW + ox, i * Map.CellH + oy, p, f);
        DrawSprite(&MapAttr);
      }
    }
    return;
  }

  const int32_t patCount = PatCount();
  const int32_t col0 = FloorMod(c0, Map.Cols);
  int32_t row = FloorMod(r0, Map.Rows);
  int32_t lastPat = 0;
  bool lastFlag = false;
  for (int32_t i = 0; i < Map.ViewRows; ++i) {
    const int32_t* cells = Map.Cells.data() + size_t(row) * size_t(Map.Cols);
    const int64_t y = int64_t(i) * Map.CellH + oy + AdjustY;
    int32_t col = col0;
    int32_t tallest = 0;
    bool disjoint = true;
    bool uniform32 = true;  // opaque, 32 wide and a cell high: the game's own map rows
    MapPieces.clear();
    for (int32_t j = 0; j < Map.ViewCols; ++j) {
      const int32_t v = cells[col];
      if (++col == Map.Cols) col = 0;
      lastFlag = v < 0;
      lastPat = lastFlag ? ~v : v;
      if (lastPat >= patCount) continue;
      const TPattern& p = Pats[lastPat];
      const int64_t x = int64_t(j) * Map.CellW + ox + AdjustX;
      if (x < 1 || y < 1 || x + p.W > int64_t(SurfW) - 1 || y + p.H > int64_t(SurfH) - 2) continue;
      MapPieces.push_back(TMapPiece{Bits + y * SurfW + x,
                                    lastFlag ? p.Mirrored.data() : p.Pixels.data(), p.W, p.H,
                                    p.Opaque, p.Key});
      tallest = std::max(tallest, p.H);
      disjoint = disjoint && p.W <= Map.CellW && p.H <= Map.CellH;
      uniform32 = uniform32 && p.Opaque && p.W == 32 && p.H == Map.CellH;
    }
    if (++row == Map.Rows) row = 0;
    if (!disjoint) {
      for (const TMapPiece& q : MapPieces) DrawRows(q.Dst, SurfW, q.Src, q.W, q.H, q.Opaque, q.Key);
      continue;
    }
    TMapPiece* const begin = MapPieces.data();
    TMapPiece* const end = MapPieces.data() + MapPieces.size();
    const ptrdiff_t pitch = SurfW;
    if (uniform32) {
      for (int32_t r = 0; r < tallest; ++r) {
        const ptrdiff_t dstOff = r * pitch, srcOff = r * 32;
        for (const TMapPiece* q = begin; q != end; ++q) {
          const uint8_t* src = q->Src + srcOff;
          uint8_t* dst = q->Dst + dstOff;
          const V16 a = Load16(src), b = Load16(src + 16);
          Store16(dst, a);
          Store16(dst + 16, b);
        }
      }
      continue;
    }
    for (int32_t r = 0; r < tallest; ++r) {
      for (TMapPiece* q = begin; q != end; ++q) {
        if (r >= q->H) continue;
        DrawRows(q->Dst, pitch, q->Src, q->W, 1, q->Opaque, q->Key);
        q->Dst += pitch;
        q->Src += q->W;
      }
    }
  }
  PlaceSprite(&MapAttr, (Map.ViewCols - 1) * Map.CellW + ox, (Map.ViewRows - 1) * Map.CellH + oy,
              lastPat, lastFlag);
}

// ---- Mouse -----------------------------------------------------------------------------------

namespace {
int32_t WrapAdd(int32_t a, int32_t b) { return static_cast<int32_t>(uint32_t(a) + uint32_t(b)); }
}  // namespace

void TSpritePaint::MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TDP4Spr::MouseDown(Button, Shift, X, Y);
  if (OnMapMouseDown) OnMapMouseDown(this, Button, Shift, WrapAdd(X, ViewX), WrapAdd(Y, ViewY));
}

void TSpritePaint::MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) {
  TDP4Spr::MouseUp(Button, Shift, X, Y);
  if (OnMapMouseUp) OnMapMouseUp(this, Button, Shift, WrapAdd(X, ViewX), WrapAdd(Y, ViewY));
}

void TSpritePaint::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TDP4Spr::MouseMove(Shift, X, Y);
  if (OnMapMouseMove) OnMapMouseMove(this, Shift, WrapAdd(X, ViewX), WrapAdd(Y, ViewY));
}
