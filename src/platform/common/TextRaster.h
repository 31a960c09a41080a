// Caption rasterising for the client area: a caption in a label's face, size and weight as a
// coverage image, which the composition tints with the label's colour. The desktop and headless
// backends render with the system fonts (native/TtfText.h); the web backend composes the same
// pixels from a glyph atlas made with that renderer (common/GlyphAtlas.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace plat {

// A rendered caption: W x H coverage values, 0 (background) ... 255 (ink), row by row.
struct TextImage {
  int W = 0, H = 0;
  std::vector<uint8_t> Alpha;
  friend bool operator==(const TextImage&, const TextImage&) = default;
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  // Renders the UTF-8 `caption` in the style's face, size and weight (position and colour are
  // the caller's); false with an empty image when it cannot.
  virtual bool Render(const LabelStyle& style, const std::string& caption, TextImage& image) = 0;
};

}  // namespace plat
