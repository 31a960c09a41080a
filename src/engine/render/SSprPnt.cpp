#include "engine/render/SSprPnt.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/base/Floor.h"
#include "engine/base/Wide.h"

// The drawing loops are built for AVX2 too (a 32-pixel row in one store).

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

// A row of a 32-pixel pattern (the game's cells and most sprites) at once.
// No 32-byte vector is passed to or returned from a function: the calls stay the same whether
// the processor has AVX or not.
typedef uint8_t V32 __attribute__((vector_size(32)));

inline void Copy32(uint8_t* dst, const uint8_t* src) {
  V32 v;
  std::memcpy(&v, src, 32);
  std::memcpy(dst, &v, 32);
}

inline void Blend32(uint8_t* dst, const uint8_t* src, uint8_t key) {
  V32 s, d;
  std::memcpy(&s, src, 32);
  std::memcpy(&d, dst, 32);
  const V32 transparent = (V32)(s == key);
  d = (d & transparent) | (s & ~transparent);
  std::memcpy(dst, &d, 32);
}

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
RILO_WIDE void DrawRows(uint8_t* dst, ptrdiff_t pitch, const uint8_t* src, int32_t w, int32_t h,
                        bool opaque, uint8_t key) {
  if (opaque && w == 32) {
    for (int32_t r = 0; r < h; ++r, dst += pitch, src += 32) Copy32(dst, src);
  } else if (opaque) {
    for (int32_t r = 0; r < h; ++r, dst += pitch, src += w) CopyRow(dst, src, w);
  } else if (w == 32) {
    for (int32_t r = 0; r < h; ++r, dst += pitch, src += 32) Blend32(dst, src, key);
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

TSpritePaint::~TSpritePaint() {
  while (TSSAttr* attr = Sprites.front()) {
    Sprites.Unlink(attr);
    attr->~TSSAttr();
    SpritePool.Deallocate(attr, sizeof(TSSAttr));
  }
}

int32_t TSpritePaint::LoadSheet(const std::string& FileName) {
  try {
    plat::Picture picture;
    std::string error;
    if (!plat::LoadPicture(FileName, picture, error)) {
      // The file layer's messages name the file (a data file by its name and its folders).
      const std::string name = FileName.substr(FileName.find_last_of("/\\") + 1);
      if (error.find(plat::Printable(name)) == std::string::npos) error = plat::Quoted(FileName) + ": " + error;
      throw ESheetError(error);
    }
    return Pats.CutSheet(picture);
  } catch (const std::bad_alloc&) {
    throw ESheetError("Cannot read " + plat::Quoted(FileName) + ": out of memory");
  }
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
  auto* attr = new (SpritePool.Allocate(sizeof(TSSAttr))) TSSAttr();
  attr->World = false;
  attr->X = X;
  attr->Y = Y;
  attr->Pat = Pat;
  attr->Mirror = Mirror;
  Sprites.PushBack(attr);
  return attr;
}

// A record that is not in the list (never added, or another control's) is left alone: the list
// frees only what it owns.
void TSpritePaint::RemoveSprite(TSSAttr* Attr) {
  if (!Sprites.Contains(Attr)) return;
  if (OnDeleteSpr) OnDeleteSpr(Attr);
  if (!Sprites.Contains(Attr)) return;  // the handler removed it itself
  Sprites.Unlink(Attr);
  Attr->~TSSAttr();
  SpritePool.Deallocate(Attr, sizeof(TSSAttr));
}

void TSpritePaint::SpriteToFront(TSSAttr* Attr) {
  if (Sprites.Contains(Attr)) Sprites.MoveToBack(Attr);  // the end of the list is drawn last
}

void TSpritePaint::SpriteToBack(TSSAttr* Attr) {
  if (Sprites.Contains(Attr)) Sprites.MoveToFront(Attr);
}

inline bool TSpritePaint::SpritePiece(const TSSAttr* Attr, TPiece& piece) const {
  int64_t x = Attr->X, y = Attr->Y;
  if (Attr->World) {
    x -= ViewX;
    y -= ViewY;
  }
  x += AdjustX;
  y += AdjustY;
  if (Attr->Pat < 0 || Attr->Pat >= PatCount() || Bits == nullptr) return false;
  const TPattern& p = Pats[Attr->Pat];
  // Whole or not at all: the copy has no bounds tests.
  if (x < 1 || y < 1 || x + p.W > int64_t(SurfW) - 1 || y + p.H > int64_t(SurfH) - 2) return false;
  piece = TPiece{Attr->Mirror ? p.Mirrored.data() : p.Pixels.data(), int32_t(x), int32_t(y), p.W, p.H,
                 p.Key, p.Opaque};
  return true;
}

void TSpritePaint::DrawSprite(const TSSAttr* Attr) {
  TPiece q;
  if (SpritePiece(Attr, q))
    DrawRows(Bits + ptrdiff_t(q.Y) * SurfW + q.X, SurfW, q.Src, q.W, q.H, q.Opaque, uint8_t(q.Key));
}

// ---- Tile map --------------------------------------------------------------------------------

// Sizes below one cell or one pixel are raised to one, so that every wrap stays defined.
void TSpritePaint::SetMapSize(int32_t Cols, int32_t Rows, int32_t CellW, int32_t CellH) {
  FreeMap();
  Map.Cols = std::max(1, Cols);
  Map.Rows = std::max(1, Rows);
  Map.CellW = std::clamp(CellW, 1, 1 << 16);
  Map.CellH = std::clamp(CellH, 1, 1 << 16);
  const auto shift = [](int32_t size) {
    return std::has_single_bit(uint32_t(size)) ? std::countr_zero(uint32_t(size)) : -1;
  };
  Map.ShiftW = shift(Map.CellW);
  Map.ShiftH = shift(Map.CellH);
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

void TSpritePaint::SetCell(int32_t cx, int32_t cy, int32_t Pat, bool Flag) {
  if (Map.Cells.empty()) return;
  Map.Cells[CellIndex(cx, cy)] = Flag ? ~Pat : Pat;
}

int32_t TSpritePaint::CellOf(int32_t pixel, int32_t cellSize) { return FloorDiv(pixel, cellSize); }

void TSpritePaint::SetScroll(int32_t x, int32_t y) {
  ViewX = x;
  ViewY = y;
}

// ---- Frames ----------------------------------------------------------------------------------
//
// A frame is taken as a record of what it draws (the map cells visited that reach the view, the
// sprites' copies that reach it) and drawn from the record. Drawing a record twice leaves the
// surface as drawing it once (each pixel ends with the last copy that is opaque there, or what
// was there before), so
//   - a frame with the same record as the frame before, which was drawn, needs no drawing;
//   - a frame left undrawn can still be drawn later, when somebody looks at it, provided the
//     surface holds the frame before it wherever its map leaves the view open. Taking the next
//     frame therefore first draws the undrawn one into the rows the next one leaves open (with
//     the game's map: none, or the view's bottom row when FloorMod(ViewY, 32) = 1).

namespace {

template <class T>
bool SameItems(const std::vector<T>& a, const std::vector<T>& b) {
  static_assert(std::has_unique_object_representations_v<T>);
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

}  // namespace

bool TSpritePaint::TFrameRecord::SameDrawing(const TFrameRecord& other) const {
  return Rows == other.Rows && Cols == other.Cols && X == other.X && Y == other.Y &&
         CellW == other.CellW && CellH == other.CellH && PatLimit == other.PatLimit &&
         SameItems(Cells, other.Cells) && SameItems(Sprites, other.Sprites);
}

TSpritePaint::TViewRect TSpritePaint::ViewRect() const {
  return {std::max<int64_t>(0, AdjustX), std::max<int64_t>(0, AdjustY),
          std::min<int64_t>(SurfW, int64_t(AdjustX) + Width), std::min<int64_t>(SurfH, int64_t(AdjustY) + Height)};
}

void TSpritePaint::TakeFrame() {
  std::swap(Current, Previous);
  const bool previousDrawn = CurrentDrawn;
  TFrameRecord& r = Current;
  RecordMap(r, Previous);
  // The sprites by the rule of DrawSprite, with what it reads held in locals.
  const TViewRect v = ViewRect();
  std::vector<TPiece>& pieces = r.Sprites;
  pieces.clear();
  pieces.reserve(Sprites.size());
  const TPattern* const pats = Pats.Items.data();
  const int32_t patCount = PatCount();
  const int64_t right = int64_t(SurfW) - 1, bottom = int64_t(SurfH) - 2;
  // Where a sprite's position lands on the surface, in world and in view coordinates.
  const int64_t worldX = int64_t(AdjustX) - ViewX, worldY = int64_t(AdjustY) - ViewY;
  const int64_t viewX = AdjustX, viewY = AdjustY;
  for (const TSSAttr* attr = Bits ? Sprites.front() : nullptr; attr; attr = Sprites.Next(attr)) {
    const TSSAttr& a = *attr;
    if (uint32_t(a.Pat) >= uint32_t(patCount)) continue;  // no pattern (below 0 or beyond the last)
    const TPattern& p = pats[a.Pat];
    // Most sprites lie beside the view to the left or right: x is tested first.
    const int64_t x = int64_t(a.X) + (a.World ? worldX : viewX);
    if (x < 1 || x + p.W > right || x >= v.Right || x + p.W <= v.Left) continue;
    const int64_t y = int64_t(a.Y) + (a.World ? worldY : viewY);
    if (y < 1 || y + p.H > bottom || y >= v.Bottom || y + p.H <= v.Top) continue;
    pieces.push_back(TPiece{a.Mirror ? p.Mirrored.data() : p.Pixels.data(), int32_t(x), int32_t(y), p.W, p.H,
                            p.Key, p.Opaque});
  }
  if (!previousDrawn) {
    for (const auto& [from, to] : r.OpenRows) DrawRecord(Previous, from, to);
  }
  PreviousDrawn = previousDrawn && !FreshSurface;
  FreshSurface = false;
  CurrentDrawn = false;
  ChangedState = -1;
}

void TSpritePaint::BeginFrame() { TakeFrame(); }

bool TSpritePaint::FrameChanged() {
  if (ChangedState < 0) {
    ChangedState = !(PreviousDrawn && Current.SameDrawing(Previous));
    // The surface holds the drawing of the frame before, which is this one's: this frame is
    // drawn as it is, and the next one is compared with it.
    if (ChangedState == 0) CurrentDrawn = true;
  }
  return ChangedState != 0;
}

void TSpritePaint::FinishFrame() {
  if (CurrentDrawn) return;
  if (FrameChanged()) DrawRecord(Current, 0, SurfH);
  CurrentDrawn = true;
}

void TSpritePaint::SurfaceReplaced() {
  // A new surface is blank, which is all a frame taken before it can leave there now; what
  // the window showed of the old one is no longer on it.
  Current = TFrameRecord{};
  Previous = TFrameRecord{};
  CurrentDrawn = true;
  PreviousDrawn = false;
  FreshSurface = true;
  ChangedState = -1;
}

void TSpritePaint::DrawBits(uint8_t* /*ABits: the surface, Bits*/) {
  TakeFrame();
  DrawRecord(Current, 0, SurfH);
  CurrentDrawn = true;
  ChangedState = 1;
}

// Visits (SurfW + 1) div CellW by (SurfH + 1) div CellH cells from the one under the view's
// top-left corner; each is drawn by the sprite rule at its place (cells that do not fit the
// surface are skipped), and MapAttr ends placed on the last one, as drawing each cell through
// it leaves it. The first cell lies at or left of (above) the view's left (top) edge, so the
// cells that reach the view are those before its right and bottom edges: only they are kept.
// Whether a row's cells all cover their cells is taken from `before` when it holds the same
// cells in that row (the view mostly moves by less than a cell).
void TSpritePaint::RecordMap(TFrameRecord& r, const TFrameRecord& before) {
  r.OpenRows.clear();
  r.RowCovered.clear();
  r.Rows = r.Cols = 0;
  r.PatLimit = PatCount();
  r.CellW = Map.CellW;
  r.CellH = Map.CellH;
  Map.ViewRows = (SurfH + 1) / Map.CellH;
  Map.ViewCols = (SurfW + 1) / Map.CellW;
  int32_t c0, r0;
  PixelToCell(ViewX, ViewY, c0, r0);
  const int32_t ox = -FloorMod(ViewX, Map.CellW);
  const int32_t oy = -FloorMod(ViewY, Map.CellH);
  const TViewRect v = ViewRect();
  if (Map.ViewRows > 0 && Map.ViewCols > 0) {
    int32_t p;
    bool f;
    GetCell(c0 + Map.ViewCols - 1, r0 + Map.ViewRows - 1, p, f);
    PlaceSprite(&MapAttr, (Map.ViewCols - 1) * Map.CellW + ox, (Map.ViewRows - 1) * Map.CellH + oy, p, f);
  }
  if (v.Left >= v.Right || v.Top >= v.Bottom) {  // the view shows nothing
    r.Cells.clear();
    return;
  }
  const auto open = [&r](int64_t from, int64_t to) {
    if (!r.OpenRows.empty() && r.OpenRows.back().second == from)
      r.OpenRows.back().second = int32_t(to);
    else
      r.OpenRows.push_back({int32_t(from), int32_t(to)});
  };
  if (Map.ViewRows <= 0 || Map.ViewCols <= 0 || Map.Cells.empty() || Bits == nullptr) {
    r.Cells.clear();
    open(v.Top, v.Bottom);
    return;
  }
  r.X = int64_t(AdjustX) + ox;
  r.Y = int64_t(AdjustY) + oy;
  const int64_t x0 = r.X, y0 = r.Y;
  r.Cols = int32_t(std::clamp<int64_t>((v.Right - x0 + Map.CellW - 1) / Map.CellW, 0, Map.ViewCols));
  r.Rows = int32_t(std::clamp<int64_t>((v.Bottom - y0 + Map.CellH - 1) / Map.CellH, 0, Map.ViewRows));
  if (CoversCell.size() != size_t(r.PatLimit) || CoversCellW != Map.CellW || CoversCellH != Map.CellH) {
    CoversCell.resize(size_t(r.PatLimit));
    for (int32_t k = 0; k < r.PatLimit; ++k) {
      const TPattern& p = Pats[k];
      CoversCell[size_t(k)] = p.Opaque && p.W == Map.CellW && p.H == Map.CellH;
    }
    CoversCellW = Map.CellW;
    CoversCellH = Map.CellH;
  }
  // Where a cell-sized pattern fits, by column and by row: columns between two that fit do too.
  const int64_t lastX = x0 + int64_t(r.Cols - 1) * Map.CellW;
  const bool columnsFit = x0 >= 1 && lastX + Map.CellW <= int64_t(SurfW) - 1;
  const bool reachesRight = lastX + Map.CellW >= v.Right;  // the visit may end short of it
  const uint8_t* const covers = CoversCell.data();
  const int32_t limit = r.PatLimit;
  r.Cells.resize(size_t(r.Rows) * size_t(r.Cols));  // mostly the size it has: nothing to fill
  int32_t* out = r.Cells.data();
  const int32_t col0 = FloorMod(c0, Map.Cols);
  int32_t row = FloorMod(r0, Map.Rows);
  int64_t shut = v.Top;  // the view's rows above `shut` are settled
  const bool sameCells = before.Cols == r.Cols && before.PatLimit == limit && before.CellW == r.CellW &&
                         before.CellH == r.CellH && before.RowCovered.size() == size_t(before.Rows);
  r.RowCovered.resize(size_t(r.Rows));
  for (int32_t i = 0; i < r.Rows; ++i, out += r.Cols) {
    const int32_t* cells = Map.Cells.data() + size_t(row) * size_t(Map.Cols);
    if (++row == Map.Rows) row = 0;
    // The row's cells, wrapping past the map's last column.
    for (int32_t j = 0, col = col0; j < r.Cols;) {
      const int32_t n = std::min(r.Cols - j, Map.Cols - col);
      std::memcpy(out + j, cells + col, size_t(n) * sizeof(int32_t));
      j += n;
      col = 0;
    }
    bool covered = true;
    if (sameCells && i < before.Rows &&
        std::memcmp(out, before.Cells.data() + size_t(i) * size_t(r.Cols), size_t(r.Cols) * sizeof(int32_t)) == 0) {
      covered = before.RowCovered[size_t(i)];
    } else {
      for (int32_t j = 0; j < r.Cols && covered; ++j) {
        const int32_t pat = out[j] < 0 ? ~out[j] : out[j];
        covered = pat < limit && covers[pat];
      }
    }
    r.RowCovered[size_t(i)] = covered;
    const int64_t y = y0 + int64_t(i) * Map.CellH;
    const bool closed = covered && columnsFit && reachesRight && y >= 1 && y + Map.CellH <= int64_t(SurfH) - 2;
    const int64_t bandEnd = std::min(y + Map.CellH, v.Bottom);
    if (!closed && shut < bandEnd) open(shut, bandEnd);
    shut = std::max(shut, bandEnd);
  }
  if (shut < v.Bottom) open(shut, v.Bottom);
}

void TSpritePaint::MapPiecesOf(const TFrameRecord& r) {
  MapPieces.clear();
  MapRows.clear();
  const TViewRect v = ViewRect();
  const int32_t cellW = r.CellW, cellH = r.CellH;
  const int64_t surfW = SurfW, surfH = SurfH;
  const TPattern* const pats = Pats.Items.data();
  const int32_t* value = r.Cells.data();
  for (int32_t i = 0; i < r.Rows; ++i) {
    const int64_t y = int64_t(r.Y) + int64_t(i) * cellH;
    TMapRow mr;
    mr.First = uint32_t(MapPieces.size());
    int64_t x = r.X;
    for (int32_t j = 0; j < r.Cols; ++j, ++value, x += cellW) {
      const int32_t pat = *value < 0 ? ~*value : *value;
      if (pat >= r.PatLimit) continue;
      const TPattern& p = pats[pat];
      if (x < 1 || y < 1 || x + p.W > surfW - 1 || y + p.H > surfH - 2) continue;
      if (x + p.W <= v.Left || y + p.H <= v.Top) continue;  // beside the view
      MapPieces.push_back(TPiece{*value < 0 ? p.Mirrored.data() : p.Pixels.data(), int32_t(x), int32_t(y), p.W,
                                 p.H, p.Key, p.Opaque});
      mr.Tallest = std::max(mr.Tallest, p.H);
      mr.Disjoint = mr.Disjoint && p.W <= cellW && p.H <= cellH;
      mr.Uniform32 = mr.Uniform32 && p.Opaque && p.W == 32 && p.H == cellH;
    }
    mr.Count = uint32_t(MapPieces.size()) - mr.First;
    if (mr.Count > 0) MapRows.push_back(mr);
  }
}

RILO_WIDE void TSpritePaint::DrawMapRow(const TMapRow& row) {
  const TPiece* const begin = MapPieces.data() + row.First;
  const TPiece* const end = begin + row.Count;
  const ptrdiff_t pitch = SurfW;
  if (!row.Disjoint) {
    for (const TPiece* q = begin; q != end; ++q)
      DrawRows(Bits + q->Y * pitch + q->X, pitch, q->Src, q->W, q->H, q->Opaque, uint8_t(q->Key));
    return;
  }
  // The cells of a row do not overlap, so the row is drawn one pixel row at a time across all
  // of them (the surface is then written front to back, which the caches like).
  uint8_t* const rowStart = Bits + begin->Y * pitch;
  if (row.Uniform32) {
    for (int32_t y = 0; y < row.Tallest; ++y) {
      uint8_t* const line = rowStart + y * pitch;
      const ptrdiff_t srcOff = y * 32;
      for (const TPiece* q = begin; q != end; ++q) {
        Copy32(line + q->X, q->Src + srcOff);
      }
    }
    return;
  }
  for (int32_t y = 0; y < row.Tallest; ++y) {
    for (const TPiece* q = begin; q != end; ++q) {
      if (y >= q->H) continue;
      DrawRows(rowStart + y * pitch + q->X, pitch, q->Src + ptrdiff_t(y) * q->W, q->W, 1, q->Opaque,
               uint8_t(q->Key));
    }
  }
}

void TSpritePaint::DrawRecord(const TFrameRecord& r, int32_t yFrom, int32_t yTo) {
  if (Bits == nullptr) return;
  MapPiecesOf(r);
  const ptrdiff_t pitch = SurfW;
  if (yFrom <= 0 && yTo >= SurfH) {
    for (const TMapRow& row : MapRows) DrawMapRow(row);
    for (const TPiece& q : r.Sprites)
      DrawRows(Bits + q.Y * pitch + q.X, pitch, q.Src, q.W, q.H, q.Opaque, uint8_t(q.Key));
    return;
  }
  // Some rows only: every piece in order, cut to them.
  const auto cut = [&](const TPiece& q) {
    const int32_t from = std::max(q.Y, yFrom), to = std::min(q.Y + q.H, yTo);
    if (from < to)
      DrawRows(Bits + from * pitch + q.X, pitch, q.Src + ptrdiff_t(from - q.Y) * q.W, q.W, to - from, q.Opaque,
               uint8_t(q.Key));
  };
  for (const TPiece& q : MapPieces) cut(q);
  for (const TPiece& q : r.Sprites) cut(q);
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
