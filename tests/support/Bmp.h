// Writes fixture pictures as Windows bitmap files (24 bits per pixel, bottom-up rows), the
// format the game's sheets come in.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace testbmp {

inline void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

inline std::vector<uint8_t> EncodeBmp24(const plat::Picture& picture) {
  const uint32_t rowBytes = (uint32_t(picture.Width) * 3 + 3) & ~3u;
  const uint32_t imageBytes = rowBytes * uint32_t(picture.Height);
  std::vector<uint8_t> out;
  out.push_back('B');
  out.push_back('M');
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, uint32_t(picture.Width));
  Put32(out, uint32_t(picture.Height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  for (int y = picture.Height - 1; y >= 0; --y) {
    const size_t start = out.size();
    for (int x = 0; x < picture.Width; ++x) {
      const plat::Rgb c = picture.At(x, y);
      out.push_back(c.B);
      out.push_back(c.G);
      out.push_back(c.R);
    }
    out.resize(start + rowBytes, 0);
  }
  return out;
}

inline bool WriteBmp24(const std::string& path, const plat::Picture& picture) {
  const std::vector<uint8_t> bytes = EncodeBmp24(picture);
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return bool(file);
}

// A picture filled with one colour.
inline plat::Picture Blank(int width, int height, plat::Rgb color) {
  plat::Picture p;
  p.Width = width;
  p.Height = height;
  p.Pixels.assign(size_t(width) * size_t(height), color);
  return p;
}

// Draws a one-pixel frame whose top-left corner is (x, y) and whose outer size is w x h.
inline void Frame(plat::Picture& p, int x, int y, int w, int h, plat::Rgb color) {
  for (int i = 0; i < w; ++i) {
    p.At(x + i, y) = color;
    p.At(x + i, y + h - 1) = color;
  }
  for (int j = 0; j < h; ++j) {
    p.At(x, y + j) = color;
    p.At(x + w - 1, y + j) = color;
  }
}

// Fills the inside of the frame at (x, y) of outer size w x h.
inline void FillInside(plat::Picture& p, int x, int y, int w, int h, plat::Rgb color) {
  for (int j = 1; j < h - 1; ++j) {
    for (int i = 1; i < w - 1; ++i) p.At(x + i, y + j) = color;
  }
}

}  // namespace testbmp
