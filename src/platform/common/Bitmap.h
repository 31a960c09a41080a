// Windows bitmap files without SDL, for the web backend's picture loader. The decoder reads
// what the desktop's loader (SDL_LoadBMP, then a conversion to RGB) reads, to the same pixels:
// core and info headers up to version 5; 1, 2, 4 and 8-bit paletted, 12, 15 and 16-bit (5-5-5
// unless bit fields say otherwise), 24 and 32-bit pixels; the bit-field layouts SDL knows; run-
// length encoded 4 and 8-bit pictures; bottom-up and top-down rows. Anything else is refused
// with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace plat {

// The largest picture the loader takes, per side. A bitmap's header names its size before any
// pixel is read, and a small (run-length encoded) file may claim a picture of gigabytes; such a
// file is refused before it is decoded.
constexpr int64_t MaxPictureSide = 4096;

// The picture loader's first check on every backend: false, with the message naming `name`,
// when the header of the bitmap file `file` claims more than MaxPictureSide pixels a side.
bool CheckPictureSize(const std::string& name, const std::vector<uint8_t>& file, std::string& error);

// Decodes a whole bitmap file into RGB pixels; false with the reason when it cannot.
bool DecodeBitmap(const std::vector<uint8_t>& file, Picture& picture, std::string& error);

}  // namespace plat
