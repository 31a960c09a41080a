// Captions rendered with SDL_ttf from the system fonts: IPA Gothic when installed (IPAPGothic
// for the proportional face, IPAGothic for the fixed-pitch one), DejaVu otherwise. The desktop
// and headless backends draw their labels with it; the build measures it into the glyph atlas
// the web backend draws with.
#pragma once

#include <string>
#include <vector>

#include "platform/common/GlyphAtlas.h"
#include "platform/common/TextRaster.h"

namespace plat {

class TtfText : public TextRasterizer {
 public:
  bool Render(const LabelStyle& style, const std::string& caption, TextImage& image) override;
  // Renders `text` in the style's face and size as lines no wider than `width`: broken at line
  // feeds, else after the last space that keeps a line of words within the width, else after
  // the last character that fits (Japanese has no spaces), and never just before a closing mark
  // such as "。" or "、"; the lines a quarter of the size further apart than the font's own
  // spacing. False with an empty image when it cannot.
  bool RenderWrapped(const LabelStyle& style, const std::string& text, int width, TextImage& image);

  // The glyphs of `codes` (plus the fallback glyph, code 0) in the face of each style, measured
  // so that AtlasText composes every caption as Render draws it. False with a message when a
  // face cannot be opened or a glyph rendered.
  bool BuildAtlas(const std::vector<LabelStyle>& styles, const std::vector<uint32_t>& codes,
                  GlyphAtlas& atlas, std::string& error);
};

}  // namespace plat
