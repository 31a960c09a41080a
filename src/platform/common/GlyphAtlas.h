// A glyph atlas: the glyphs of the label faces as coverage bitmaps with the metrics the font
// renderer lays them out by, so that a backend without the system fonts (the web page) draws
// every caption with the same pixels. The build renders it with the desktop's renderer
// (TtfText::BuildAtlas) into the data file Labels.glyphs.
//
// Layout, as the desktop's renderer does it: the pen starts at 0 and moves by each glyph's Step;
// a glyph's bitmap sits at (pen + Left, Top) from the line's top-left corner. The caption's
// image spans every bitmap, the pen's end and the face's line height, and its origin moves right
// and down by whatever lies left of 0 or above 0; overlapping glyphs keep the larger coverage
// bit by bit (the renderer ors them).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/TextRaster.h"

namespace plat {

struct AtlasGlyph {
  uint32_t Code = 0;  // Unicode code point; 0 is the face's glyph for characters it lacks
  int Left = 0, Top = 0, Width = 0, Rows = 0, Step = 0;
  std::vector<uint8_t> Alpha;  // Width x Rows
  friend bool operator==(const AtlasGlyph&, const AtlasGlyph&) = default;
};

struct AtlasFace {
  FontFace Face = FontFace::Proportional;
  int SizePx = 0;
  bool Bold = false;
  int Height = 0;  // the line height
  std::vector<AtlasGlyph> Glyphs;  // in ascending Code order
  // The glyph of `code`, the face's fallback glyph when it has none, or nullptr.
  const AtlasGlyph* Find(uint32_t code) const;
  friend bool operator==(const AtlasFace&, const AtlasFace&) = default;
};

struct GlyphAtlas {
  std::vector<AtlasFace> Faces;
  const AtlasFace* Find(const LabelStyle& style) const;
  friend bool operator==(const GlyphAtlas&, const GlyphAtlas&) = default;
};

// The atlas file: "RLGA", a version, then each face with its glyphs (little-endian).
std::vector<uint8_t> EncodeGlyphAtlas(const GlyphAtlas& atlas);
// False with a message for anything but a whole, well-formed atlas file.
bool DecodeGlyphAtlas(const std::vector<uint8_t>& bytes, GlyphAtlas& atlas, std::string& error);
// Reads the atlas file `name`; false with a message naming it when it is missing or broken.
bool ReadGlyphAtlas(const std::string& name, GlyphAtlas& atlas, std::string& error);

// The code points of a UTF-8 text; a malformed sequence gives U+FFFD for its first byte.
std::vector<uint32_t> DecodeUtf8(const std::string& text);
std::string EncodeUtf8(uint32_t code);

// Captions composed from an atlas, pixel for pixel as the renderer that made the atlas draws
// them. A style without a face in the atlas renders nothing.
class AtlasText : public TextRasterizer {
 public:
  AtlasText() = default;
  explicit AtlasText(GlyphAtlas atlas) : Atlas_(std::move(atlas)) {}
  void SetAtlas(GlyphAtlas atlas) { Atlas_ = std::move(atlas); }
  const GlyphAtlas& Atlas() const { return Atlas_; }
  bool Render(const LabelStyle& style, const std::string& caption, TextImage& image) override;

 private:
  GlyphAtlas Atlas_;
};

}  // namespace plat
