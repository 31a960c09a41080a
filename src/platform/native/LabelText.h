// What the SDL and headless backends draw their captions with. On Linux: the system fonts
// through SDL_ttf (TtfText). Windows has not those fonts: there the captions come from the glyph
// atlas the build measured from them (Labels.glyphs, a data file), as on the web page, so that
// every caption has the Linux pixels.
#pragma once

#include <string>

#ifdef _WIN32
#include "platform/common/GlyphAtlas.h"
#else
#include "platform/native/TtfText.h"
#endif

namespace plat {

#ifdef _WIN32
using LabelText = AtlasText;
#else
using LabelText = TtfText;
#endif

// Readies `text` once the data folder is known: on Windows it reads the atlas; false with a
// message naming the file when that is missing or broken. Linux has nothing to read.
bool LoadLabelText(LabelText& text, std::string& error);

}  // namespace plat
