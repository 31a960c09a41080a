// The sheet compiler: builds every pattern of a sheet from its sources (.pat text files and
// drawing code compiled into the tool), lays the patterns out in frames the game's cutter reads
// back, writes the sheet as a 24-bit Windows bitmap and checks the result by cutting it again.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Canvas.h"

namespace sheetc {

// Any fault in a source or in the output; the message names the file.
struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- Inventory -------------------------------------------------------------------------------

struct Size {
  int W = 0, H = 0;
  friend bool operator==(Size, Size) = default;
};
struct PatSpec {
  int W = 0, H = 0;
  bool Opaque = false;  // map cells: no transparent pixel allowed
  std::string Name;     // a shared layout's name of the cell; "" takes the source file's name
  Size Dim() const { return {W, H}; }
};
struct SheetSpec {
  std::string Name;               // file name without ".bmp", also the source folder's name
  std::string Prefix;             // of the names in the pattern header ("E": E_PenguinStep)
  std::vector<PatSpec> Patterns;  // every pattern, by offset
};
// The ten sheets in the game's load order, with every pattern's size.
const std::vector<SheetSpec>& Inventory();
const SheetSpec* FindSheet(std::string_view name);

// ---- Drawing code ----------------------------------------------------------------------------

class Library;
using DrawFn = void (*)(Canvas&, Library&);

// Registers the drawing code of the file `file` (its __FILE__: the folder names the sheet, the
// leading two digits of the file name the pattern offset). Used by SHEETC_PATTERN.
bool RegisterDrawing(const char* file, int w, int h, DrawFn fn);

#define SHEETC_CAT2(a, b) a##b
#define SHEETC_CAT(a, b) SHEETC_CAT2(a, b)
// Starts the drawing code of one pattern of size W × H: the body draws on `c` (a transparent
// canvas of that size) and may read other patterns through `lib`. Its names are numbered by
// __COUNTER__, so that the drawings of a sheet can be compiled as one translation unit.
#define SHEETC_PATTERN(W, H) SHEETC_PATTERN_NUMBERED(W, H, __COUNTER__)
#define SHEETC_PATTERN_NUMBERED(W, H, N)                                                   \
  static void SHEETC_CAT(sheetc_draw_, N)(::sheetc::Canvas & c, ::sheetc::Library & lib); \
  [[maybe_unused]] static const bool SHEETC_CAT(sheetc_reg_, N) =                          \
      ::sheetc::RegisterDrawing(__FILE__, W, H, &SHEETC_CAT(sheetc_draw_, N));              \
  static void SHEETC_CAT(sheetc_draw_, N)([[maybe_unused]] ::sheetc::Canvas & c,             \
                                          [[maybe_unused]] ::sheetc::Library & lib)

// ---- Building patterns -----------------------------------------------------------------------

// Finds, builds and caches the patterns of every sheet from the source folder (one subfolder
// per sheet). Patterns may refer to each other (derived patterns, drawing code copying another
// pattern, text from the font); a cycle is an error.
class Library {
 public:
  explicit Library(std::string assetsDir);

  // The finished picture of a pattern; `sheet` empty means the sheet of the pattern being built.
  const Canvas& Get(std::string_view sheet, int offset);
  const Canvas& Get(int offset) { return Get("", offset); }
  // Draws `text` with the glyphs of the Font sheet, top-left of the first glyph at (x, y), the
  // glyphs `advance` pixels apart; characters without a glyph leave their place empty.
  void Text(Canvas& c, int x, int y, std::string_view text, int advance = 16);

  // Every pattern of a sheet, in offset order; offsets without a source get a placeholder and
  // are listed in `placeholders`.
  std::vector<Canvas> BuildSheet(const SheetSpec& spec, std::vector<int>* placeholders);

  // The source file of a pattern ("" when none).
  std::string SourceOf(std::string_view sheet, int offset);

 private:
  struct Source {
    std::string Path;
    bool Code = false;
  };
  const std::map<int, Source>& Sources(const std::string& sheet);
  Canvas Build(const std::string& sheet, int offset);

  std::string dir_;
  std::map<std::string, std::map<int, Source>> sources_;
  std::map<std::pair<std::string, int>, Canvas> done_;
  std::set<std::pair<std::string, int>> building_;
  std::vector<std::string> stack_;  // sheets of the patterns being built, innermost last
};

// Reads a .pat source (see docs/art.md). `lib` serves "from" references within `sheet`.
Canvas ParsePat(const std::string& path, const std::string& sheet, Library& lib);

// A flat magenta box with its offset written in small digits: stands in for a pattern that
// has no source yet.
Canvas Placeholder(Size size, int offset);

// The C++ header of named pattern offsets and per-sheet counts the game draws by: each offset
// is named after its source file (`Rilo-E/03-penguin-step.cpp` is E_PenguinStep = 3) or its
// cell of a shared layout (the map sheets' Map_Top = 3, once for the four); a run of sources of
// one name (the frames of an animation) is named at its first. The counts are the inventory's.
// Throws Error on a name that is no identifier or is used twice.
std::string PatternHeader(Library& lib);
// "penguin-step" as an identifier's word: "PenguinStep"; "" when it makes none.
std::string IdentifierOf(std::string_view name);

// ---- Sheet layout, bitmap file and cutter ----------------------------------------------------

// A picture of table colours without transparency (a whole sheet).
struct Image {
  int W = 0, H = 0;
  std::vector<Pixel> Px;
  Pixel At(int x, int y) const { return Px[static_cast<size_t>(y) * W + x]; }
};

struct Placement {
  int X = 0, Y = 0;   // top-left corner of the frame
  Pixel Frame = 0;    // frame colour = the pattern's transparent colour
};

constexpr Pixel SheetBackground = Col(1, 1, 1);  // dark grey

// A colour used nowhere in `pattern` and different from `background`; throws when the pattern
// uses every other colour.
Pixel ChooseFrame(const Canvas& pattern, Pixel background);

// Lays the patterns out in rows no wider than maxWidth (wider patterns get a row of their own):
// one pixel of background around the sheet and between frames, frames of a row sharing their
// top edge, so the cutter's row-by-row scan meets their top-left corners in pattern order.
Image Compose(const std::vector<Canvas>& patterns, int maxWidth, Pixel background,
              std::vector<Placement>* placements = nullptr);

// 24-bit Windows bitmap, bottom-up, rows padded to four bytes, every pixel its table RGB.
std::vector<uint8_t> EncodeBmp(const Image& image);
// A pattern scaled up by the largest whole number that fits and centred on a transparent
// `size` x `size` square, as RGBA bytes row by row.
std::vector<uint8_t> IconPixels(const Canvas& pattern, int size);
// Writes IconPixels as a PNG file with alpha; throws Error on failure.
void SaveIconPng(const std::vector<uint8_t>& rgba, int size, const std::string& file);
// Reads back a 24-bit uncompressed bitmap (either row order) into RGB pixels.
struct RgbImage {
  int W = 0, H = 0;
  std::vector<Rgb8> Px;
};
RgbImage DecodeBmp(const std::vector<uint8_t>& bytes);

// A pattern as the game's cutter stores it: size, key (the frame's colour) and pixels.
struct CutPattern {
  int W = 0, H = 0;
  Pixel Key = 0;
  std::vector<Pixel> Px;
};
// The game's sheet cutter: background at (0, 0); the scan meets a non-background pixel, measures
// the top edge rightwards and the right edge downwards in that colour, takes the inside as the
// pattern and erases the framed area.
std::vector<CutPattern> Cut(RgbImage image);

// Checks that `cut` is exactly `patterns` (count, sizes, transparent pixels as the key, every
// other pixel its colour); answers "" or what differs.
std::string Compare(const std::vector<Canvas>& patterns, const std::vector<CutPattern>& cut);

// Builds one sheet from the library and writes it to `outFile`; verifies the file by cutting it.
// Notes (placeholders) go to `notes`.
void CompileSheet(Library& lib, const SheetSpec& spec, const std::string& outFile,
                  std::vector<std::string>& notes);

}  // namespace sheetc
