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

  // The glyphs of `codes` (plus the fallback glyph, code 0) in the face of each style, measured
  // so that AtlasText composes every caption as Render draws it. False with a message when a
  // face cannot be opened or a glyph rendered.
  bool BuildAtlas(const std::vector<LabelStyle>& styles, const std::vector<uint32_t>& codes,
                  GlyphAtlas& atlas, std::string& error);
};

}  // namespace plat
