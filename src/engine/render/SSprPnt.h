// The play-field control: numbered patterns cut out of framed bitmap sheets, a list of sprites
// that each show one pattern, and a wrapping tile map drawn under them. Every frame draws the
// map, then every sprite in list order, into the 8-bit surface.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/Floor.h"
#include "engine/base/Links.h"
#include "engine/base/Pool.h"
#include "engine/render/DP4Spr.h"
#include "platform/Platform.h"

class TSpritePaint;

// Raised by LoadSheet when a sheet file is missing or unreadable; the message names the file.
class ESheetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One pattern: surface pixel values row by row from the top, and the value that is
// transparent in it. `Mirrored` holds the same rows reversed, so a mirrored sprite is a plain
// copy too; `Opaque` is set when no pixel has the key value.
struct TPattern {
  int32_t W = 0;
  int32_t H = 0;
  uint8_t Key = 0;
  bool Opaque = false;
  std::vector<uint8_t> Pixels;
  std::vector<uint8_t> Mirrored;
};

// The pattern list and the sheet cutter. Entry k is pattern k.
class TPats {
 public:
  explicit TPats(TSpritePaint* AOwner) : Owner(AOwner) {}

  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  const TPattern& operator[](int32_t k) const { return Items[static_cast<size_t>(k)]; }

  // Cuts every framed pattern out of `picture` (which is erased where patterns were found)
  // and appends them, numbered from the owner's NextPat on. Answers how many were cut.
  int32_t CutSheet(plat::Picture& picture);
  // Cuts the pattern whose frame has its top-left corner at (x0, y0); false when the frame
  // has no inside (nothing is stored or erased then).
  bool CutPattern(plat::Picture& picture, int32_t x0, int32_t y0, plat::Rgb frame, plat::Rgb bg);

  TSpritePaint* Owner;
  std::vector<TPattern> Items;
  // The cutter's state: the record being built, the write position in it, its size.
  TPattern Building;
  size_t WritePos = 0;
  int32_t FoundW = 0;
  int32_t FoundH = 0;
};

// A sprite's position: its top-left corner, in world coordinates (offset by the view) when
// `World` is set, else in view coordinates.
struct TSAttr {
  bool World = false;
  int32_t X = 0;
  int32_t Y = 0;
};

// A sprite: one pattern at a position, optionally mirrored left to right. A negative `Pat` or
// one beyond the loaded patterns draws nothing. It carries its place in the sprite list.
struct TSSAttr : TSAttr, TLinked<TSSAttr> {
  bool Mirror = false;
  int32_t Pat = 0;
};

using TDeleteSpr = std::function<void(TSSAttr* Attr)>;

// The wrapping tile map. A cell holds a pattern number p, or ~p when it is drawn mirrored.
class TMapState {
 public:
  explicit TMapState(TSpritePaint* AOwner) : Owner(AOwner) {}

  TSpritePaint* Owner;
  int32_t CellW = 16;
  int32_t CellH = 16;
  int32_t Cols = 1;
  int32_t Rows = 1;
  int32_t ViewCols = 0;  // cell columns visited per frame
  int32_t ViewRows = 0;
  std::vector<int32_t> Cells = std::vector<int32_t>(1, 0);  // cell (cx, cy) is cx + cy * Cols
  // CellW and CellH as powers of two (their logarithms), or -1: pixels then turn into cells by a
  // shift, which rounds toward minus infinity as the division by the cell size must.
  int32_t ShiftW = 4;
  int32_t ShiftH = 4;
};

class TSpritePaint : public TDP4Spr {
 public:
  explicit TSpritePaint(TComponent* AOwner);
  ~TSpritePaint() override;

  TPats Pats;
  int32_t NextPat = 0;                             // the number the next cut pattern gets
  TLinkedList<TSSAttr> Sprites;                    // drawn first to last; owned (from SpritePool)
  TMapState Map;
  TSSAttr MapAttr;                                 // scratch record the map cells are drawn with
  int32_t ViewX = 0;                               // world pixel at the view's top-left corner
  int32_t ViewY = 0;
  TDeleteSpr OnDeleteSpr;
  // Fired after the ordinary mouse events with the pointer's world position.
  TMouseEvent OnMapMouseDown;
  TMouseEvent OnMapMouseUp;
  TMouseMoveEvent OnMapMouseMove;

  // ---- Patterns
  // Loads and cuts a sheet; answers the number of patterns cut. Raises ESheetError.
  int32_t LoadSheet(const std::string& FileName);
  int32_t PatCount() const { return Pats.Count(); }
  // Width and height of a pattern; 0 x 0 when Pat is out of range.
  void PatSize(int32_t Pat, int32_t& W, int32_t& H) const;

  // ---- Sprites
  TSSAttr* AddSprite(int32_t X, int32_t Y, int32_t Pat, bool Mirror);
  // Inline: every actor places its sprite in every step.
  void SetSprite(TSSAttr* Attr, int32_t X, int32_t Y, int32_t Pat, bool Mirror) {  // world
    Attr->X = X;
    Attr->Y = Y;
    Attr->Pat = Pat;
    Attr->Mirror = Mirror;
    Attr->World = true;
  }
  void PlaceSprite(TSSAttr* Attr, int32_t X, int32_t Y, int32_t Pat, bool Mirror) {  // view
    Attr->X = X;
    Attr->Y = Y;
    Attr->Pat = Pat;
    Attr->Mirror = Mirror;
    Attr->World = false;
  }
  void RemoveSprite(TSSAttr* Attr);
  void SpriteToFront(TSSAttr* Attr);
  void SpriteToBack(TSSAttr* Attr);
  // Draws one record whole when it fits the surface, else not at all.
  void DrawSprite(const TSSAttr* Attr);

  // ---- Tile map
  void SetMapSize(int32_t Cols, int32_t Rows, int32_t CellW, int32_t CellH);
  void FreeMap();
  // Without cells (after FreeMap) every cell reads as pattern -1, which draws nothing. The
  // map tests of every actor come through here, so the common cases are inline.
  void GetCell(int32_t cx, int32_t cy, int32_t& Pat, bool& Flag) const {
    if (Map.Cells.empty()) {
      Pat = -1;
      Flag = false;
      return;
    }
    const int32_t v = Map.Cells[CellIndex(cx, cy)];
    Flag = v < 0;
    Pat = Flag ? ~v : v;
  }
  int32_t CellPat(int32_t cx, int32_t cy) const {
    if (Map.Cells.empty()) return -1;
    const int32_t v = Map.Cells[CellIndex(cx, cy)];
    return v < 0 ? ~v : v;
  }
  // Of the cells at the corners of a box whose top-left cell is (c0, r0) and bottom-right
  // (c1, r1), in the order top-left, top-right, bottom-right, bottom-left, the first whose
  // pattern lies in [first, last]: its pattern goes to `pat`. An actor's map test, with each
  // column and row wrapped once.
  bool CornerPatIn(int32_t c0, int32_t r0, int32_t c1, int32_t r1, int32_t first, int32_t last,
                   int32_t& pat) const {
    const auto in = [&](int32_t p) {
      if (p < first || p > last) return false;
      pat = p;
      return true;
    };
    if (Map.Cells.empty()) return in(-1);  // no map: every cell's pattern is -1
    const auto cell = [](int32_t v) { return v < 0 ? ~v : v; };
    const size_t left = size_t(Wrap(c0, Map.Cols)), right = size_t(Wrap(c1, Map.Cols));
    const int32_t* top = Map.Cells.data() + size_t(Wrap(r0, Map.Rows)) * size_t(Map.Cols);
    const int32_t* bottom = Map.Cells.data() + size_t(Wrap(r1, Map.Rows)) * size_t(Map.Cols);
    return in(cell(top[left])) || in(cell(top[right])) || in(cell(bottom[right])) || in(cell(bottom[left]));
  }
  void SetCell(int32_t cx, int32_t cy, int32_t Pat, bool Flag);
  void PixelToCell(int32_t x, int32_t y, int32_t& cx, int32_t& cy) const {
    cx = Map.ShiftW >= 0 ? x >> Map.ShiftW : CellOf(x, Map.CellW);
    cy = Map.ShiftH >= 0 ? y >> Map.ShiftH : CellOf(y, Map.CellH);
  }
  void SetScroll(int32_t x, int32_t y);

  // The map, then every sprite: the whole view is drawn at once.
  void DrawBits(uint8_t* ABits) override;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

 protected:
  // A paint takes the frame (what it would draw) and draws it only when the backend asks for
  // the pixels; a frame that shows what the one before it showed is not drawn again.
  void BeginFrame() override;
  void FinishFrame() override;
  bool FrameChanged() override;
  void SurfaceReplaced() override;

 private:
  // One pattern copy: rows of W pixels from Src (the mirrored rows for a mirrored cell or
  // sprite) at surface position (X, Y), the key value left out unless the pattern is opaque.
  // Plain 32-bit fields without padding, so that records compare byte by byte.
  struct TPiece {
    const uint8_t* Src;
    int32_t X, Y, W, H;
    int32_t Key;
    int32_t Opaque;
  };
  // One row of map cells, as pieces: how they may be copied.
  struct TMapRow {
    uint32_t First = 0, Count = 0;
    int32_t Tallest = 0;
    bool Disjoint = true;   // no piece larger than a cell: copied a pixel row at a time
    bool Uniform32 = true;  // every piece opaque, 32 wide and a cell high
  };
  // What a frame draws, kept until it is drawn: the stored values of the map cells visited that
  // reach the view (Rows rows of Cols cells of CellW x CellH, the first at surface position
  // (X, Y)), the sprites' copies that reach the view in list order, and the surface rows of the
  // view where no opaque map cell lies (there the frame shows over what the one before it
  // left). What lies wholly beside the view is left out: nothing else is ever shown.
  struct TFrameRecord {
    std::vector<int32_t> Cells;
    int32_t Rows = 0, Cols = 0, CellW = 0, CellH = 0;
    int64_t X = 0, Y = 0;
    int32_t PatLimit = 0;  // the patterns there were: cells beyond them draw nothing
    std::vector<TPiece> Sprites;
    std::vector<std::pair<int32_t, int32_t>> OpenRows;  // [first, end) surface rows
    std::vector<uint8_t> RowCovered;  // per row of Cells: every cell's pattern covers its cell
    bool SameDrawing(const TFrameRecord& other) const;
  };

  // Takes the frame the map and the sprites make now, and brings the surface's open rows of it
  // up to date when the frame before was left undrawn.
  void TakeFrame();
  void RecordMap(TFrameRecord& r, const TFrameRecord& before);
  // The map's part of a record as pieces, into MapPieces and MapRows.
  void MapPiecesOf(const TFrameRecord& r);
  // Draws a record into the surface rows [yFrom, yTo).
  void DrawRecord(const TFrameRecord& r, int32_t yFrom, int32_t yTo);
  void DrawMapRow(const TMapRow& row);
  // The copy a sprite makes under the fit rule; false when it draws nothing.
  bool SpritePiece(const TSSAttr* Attr, TPiece& piece) const;
  // The part of the surface the view shows, clipped to the surface.
  struct TViewRect {
    int64_t Left, Top, Right, Bottom;
  };
  TViewRect ViewRect() const;

  // Where cell (cx, cy), wrapped around the map, is kept in Map.Cells (which is not empty).
  size_t CellIndex(int32_t cx, int32_t cy) const {
    return size_t(Wrap(cx, Map.Cols)) + size_t(Wrap(cy, Map.Rows)) * size_t(Map.Cols);
  }
  // c mod n in 0 ... n - 1: mostly c lies in the map already, or one lap off.
  static int32_t Wrap(int32_t c, int32_t n) { return uint32_t(c) < uint32_t(n) ? c : WrapFar(c, n); }
  static int32_t WrapFar(int32_t c, int32_t n) {
    if (c < 0 && c >= -n) return c + n;
    if (c >= n && c - n < n) return c - n;
    return FloorMod(c, n);
  }
  static int32_t CellOf(int32_t pixel, int32_t cellSize);  // FloorDiv(pixel, cellSize)

  TRecordPool SpritePool;  // where the sprite records are kept
  TFrameRecord Current, Previous;  // the frame last taken and the one before it
  std::vector<TPiece> MapPieces;   // scratch of DrawRecord, kept so that drawing allocates nothing
  std::vector<TMapRow> MapRows;
  // Per pattern: opaque and exactly a cell large, so that it covers its cell wherever it fits.
  std::vector<uint8_t> CoversCell;
  int32_t CoversCellW = 0, CoversCellH = 0;
  bool CurrentDrawn = true;        // the surface holds Current's drawing
  bool PreviousDrawn = false;      // ... and held Previous's when Current was taken
  bool FreshSurface = true;        // the surface was made after the last frame was taken
  int ChangedState = -1;           // FrameChanged's answer for Current, -1 until asked
};
