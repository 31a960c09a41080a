// glyphatlas --out FILE: writes the glyph atlas of the faces of the window's labels (every
// printable ASCII character, and each face's missing-glyph box) as the desktop renders them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/shell/Labels.h"
#include "platform/native/TtfText.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
    std::fputs("usage: glyphatlas --out FILE\n", stderr);
    return 2;
  }
  const std::string out = argv[2];
  std::vector<uint32_t> codes;
  for (uint32_t c = 0x20; c < 0x7F; ++c) codes.push_back(c);
  plat::TtfText fonts;
  plat::GlyphAtlas atlas;
  std::string error;
  if (!fonts.BuildAtlas({std::begin(labels::All), std::end(labels::All)}, codes, atlas, error)) {
    std::fprintf(stderr, "glyphatlas: %s\n", error.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes = plat::EncodeGlyphAtlas(atlas);
  // Written under a temporary name first, so the atlas never shows half written.
  const std::string part = out + ".part";
  {
    std::ofstream file(part, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) {
      std::fprintf(stderr, "glyphatlas: cannot write \"%s\"\n", part.c_str());
      std::remove(part.c_str());
      return 1;
    }
  }
  if (std::rename(part.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "glyphatlas: cannot write \"%s\"\n", out.c_str());
    std::remove(part.c_str());
    return 1;
  }
  return 0;
}
