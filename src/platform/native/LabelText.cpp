/*
 * Loads the caption glyphs from the atlas file on Windows; elsewhere it succeeds without touching
 * its arguments.
 */
#include "platform/native/LabelText.h"

namespace plat {

bool LoadLabelText(LabelText& text, std::string& error) {
#ifdef _WIN32
  GlyphAtlas atlas;
  if (!ReadGlyphAtlas(DataFile("Labels.glyphs"), atlas, error)) return false;
  text.SetAtlas(std::move(atlas));
#else
  (void)text;
  (void)error;
#endif
  return true;
}

}  // namespace plat
