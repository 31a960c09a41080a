#include <SDL.h>
#include <SDL_image.h>

#include "platform/Platform.h"

namespace plat {

bool LoadPicture(const std::string& name, Picture& picture, std::string& error) {
  if (!FileExists(name)) {
    error = "File \"" + name + "\" not found";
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
