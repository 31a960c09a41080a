#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include "platform/Platform.h"

namespace plat {

namespace {

// The largest sheet the loader takes, per side. A bitmap's header names its size before any
// pixel is read, and a small (run-length encoded) file may claim a picture of gigabytes; such
// a file is refused before it is decoded.
constexpr int64_t MaxPictureSide = 4096;

// Whether the file's bitmap header claims a size beyond the limit (a file too short to tell is
// left to the decoder, which refuses it).
bool ClaimsTooLarge(const std::string& name, int64_t& width, int64_t& height) {
  std::ifstream in(name, std::ios::binary);
  uint8_t h[26] = {};
  if (!in.read(reinterpret_cast<char*>(h), sizeof h) || h[0] != 'B' || h[1] != 'M') return false;
  auto u16 = [&h](int at) { return uint32_t{h[at]} | uint32_t{h[at + 1]} << 8; };
  auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
  if (u32(14) == 12) {  // the old core header: 16-bit sizes
    width = u16(18);
    height = u16(20);
  } else {
    width = static_cast<int32_t>(u32(18));
    height = static_cast<int32_t>(u32(22));
  }
  return width < -MaxPictureSide || width > MaxPictureSide || height < -MaxPictureSide ||
         height > MaxPictureSide;
}

}  // namespace

bool LoadPicture(const std::string& name, Picture& picture, std::string& error) {
  if (!FileExists(name)) {
    error = "File \"" + name + "\" not found";
    return false;
  }
  int64_t width = 0, height = 0;
  if (ClaimsTooLarge(name, width, height)) {
    error = "Bitmap \"" + name + "\" is too large (" + std::to_string(width) + " x " +
            std::to_string(height) + " pixels; at most " + std::to_string(MaxPictureSide) +
            " per side)";
    return false;
  }
  SDL_Surface* loaded = SDL_LoadBMP(name.c_str());
  if (!loaded) {
    error = "Cannot read bitmap \"" + name + "\": " + SDL_GetError();
    return false;
  }
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) {
    error = "Cannot convert bitmap \"" + name + "\": " + SDL_GetError();
    return false;
  }
  picture.Width = rgb->w;
  picture.Height = rgb->h;
  picture.Pixels.resize(static_cast<size_t>(rgb->w) * rgb->h);
  SDL_LockSurface(rgb);
  for (int y = 0; y < rgb->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(y) * rgb->pitch;
    for (int x = 0; x < rgb->w; ++x) picture.At(x, y) = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
  }
  SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return true;
}

bool SavePng(const std::string& name, const Picture& picture, std::string& error) {
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, picture.Width, picture.Height, 24, SDL_PIXELFORMAT_RGB24);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  SDL_LockSurface(surface);
  for (int y = 0; y < picture.Height; ++y) {
    auto* row = static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    for (int x = 0; x < picture.Width; ++x) {
      const Rgb c = picture.At(x, y);
      row[3 * x] = c.R;
      row[3 * x + 1] = c.G;
      row[3 * x + 2] = c.B;
    }
  }
  SDL_UnlockSurface(surface);
  const bool ok = IMG_SavePNG(surface, name.c_str()) == 0;
  if (!ok) error = "Cannot write \"" + name + "\": " + IMG_GetError();
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace plat
