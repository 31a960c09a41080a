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

#include "platform/Platform.h"
#include "render/DP4Spr.h"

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
// one beyond the loaded patterns draws nothing.
struct TSSAttr : TSAttr {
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
};

class TSpritePaint : public TDP4Spr {
 public:
  explicit TSpritePaint(TComponent* AOwner);
  ~TSpritePaint() override;

  TPats Pats;
  int32_t NextPat = 0;                             // the number the next cut pattern gets
  std::vector<std::unique_ptr<TSSAttr>> Sprites;   // drawn first to last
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
  void SetSprite(TSSAttr* Attr, int32_t X, int32_t Y, int32_t Pat, bool Mirror);    // world
  void PlaceSprite(TSSAttr* Attr, int32_t X, int32_t Y, int32_t Pat, bool Mirror);  // view
  void RemoveSprite(TSSAttr* Attr);
  void SpriteToFront(TSSAttr* Attr);
  void SpriteToBack(TSSAttr* Attr);
  // Draws one record whole when it fits the surface, else not at all.
  void DrawSprite(const TSSAttr* Attr);

  // ---- Tile map
  void SetMapSize(int32_t Cols, int32_t Rows, int32_t CellW, int32_t CellH);
  void FreeMap();
  void GetCell(int32_t cx, int32_t cy, int32_t& Pat, bool& Flag) const;
  int32_t CellPat(int32_t cx, int32_t cy) const;
  void SetCell(int32_t cx, int32_t cy, int32_t Pat, bool Flag);
  void PixelToCell(int32_t x, int32_t y, int32_t& cx, int32_t& cy) const;
  void SetScroll(int32_t x, int32_t y);

  // The map, then every sprite.
  void DrawBits(uint8_t* ABits) override;

  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override;
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override;

 private:
  // One map cell that fits the surface, ready to be copied.
  struct TMapPiece {
    uint8_t* Dst;
    const uint8_t* Src;
    int32_t W, H;
    bool Opaque;
    uint8_t Key;
  };
  std::vector<TMapPiece> MapPieces;  // kept between frames so that drawing allocates nothing
  void DrawMap();
  size_t IndexOf(const TSSAttr* Attr) const;  // Sprites.size() when absent
};
