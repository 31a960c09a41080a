#include "platform/sdl/SdlScreen.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/common/Scale.h"

namespace plat {

namespace {

// Whether a renderer does its work on the processor: SDL's own software renderer, or OpenGL
// that Mesa rasterizes in software (a machine without a graphics driver, or a virtual display).
bool RendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  // A renderer that cannot be queried counts as software, which sends Open to the window surface.
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  if ((info.flags & SDL_RENDERER_SOFTWARE) || !(info.flags & SDL_RENDERER_ACCELERATED)) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;  // opengl, opengles2
  // The renderer's context is current: ask OpenGL who draws (GL_RENDERER).
  using GetString = const unsigned char* (*)(unsigned int);
  const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString ? getString(0x1F01) : nullptr;
  if (!name) return false;
  std::string lower(reinterpret_cast<const char*>(name));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software"})
    if (lower.find(soft) != std::string::npos) return true;
  return false;
}

// Whether the machine can have a graphics driver at all. On Linux a driver shows its devices
// under /dev (DRM's render nodes and cards, NVIDIA's own); without any, an OpenGL renderer can
// only be Mesa's software one, which is not worth loading (its libraries alone take tens of
// megabytes).
bool MayHaveGraphicsDriver() {
#if defined(__linux__)
  struct Devices {
    const char* Folder;
    const char* Prefix;
  };
  for (const Devices& d : {Devices{"/dev/dri", "renderD"}, Devices{"/dev/dri", "card"}, Devices{"/dev", "nvidia"}}) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(d.Folder, error), end; !error && it != end; it.increment(error))
      if (it->path().filename().string().rfind(d.Prefix, 0) == 0) return true;
  }
  return false;
#else
  return true;
#endif
}

// Division rounding toward minus infinity (b > 0).
int64_t FloorDiv(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

SdlScreen::~SdlScreen() { Close(); }

void SdlScreen::Close() {
  // The texture goes first because destroying a renderer frees its textures too. The null pointers
  // let the destructor call this again after an explicit Close.
  if (Texture_) SDL_DestroyTexture(Texture_);
  if (Renderer_) SDL_DestroyRenderer(Renderer_);
  Texture_ = nullptr;
  Renderer_ = nullptr;
}

void SdlScreen::Open(SDL_Window* window) {
  Window_ = window;
  const bool named = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
  if (named || MayHaveGraphicsDriver()) {
    Renderer_ = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (Renderer_ && (named || !RendersInSoftware(Renderer_))) return;
    if (Renderer_) SDL_DestroyRenderer(Renderer_);
    Renderer_ = nullptr;
  }
  // The window's own surface, not one SDL would draw through an OpenGL renderer again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  Software_ = SDL_GetWindowSurface(window) != nullptr;
  // A window system without surfaces of its own: a renderer after all, whatever it is.
  if (!Software_) Renderer_ = SDL_CreateRenderer(window, -1, 0);
}

void SdlScreen::SetSize(int width, int height) {
  Width_ = std::max(0, width);
  Height_ = std::max(0, height);
  if (Renderer_) {
    if (Texture_) SDL_DestroyTexture(Texture_);
    Texture_ = SDL_CreateTexture(Renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, Width_, Height_);
    // The logical size lets Show copy to a null target and still keep the picture's shape, centred
    // in the window.
    SDL_RenderSetLogicalSize(Renderer_, Width_, Height_);
  } else {
    Picture_.assign(size_t(Width_) * size_t(Height_), 0);
  }
  Invalidate();
}

void SdlScreen::SetIntegerScale(bool on) {
  IntegerScale_ = on;
  if (Renderer_) SDL_RenderSetIntegerScale(Renderer_, on ? SDL_TRUE : SDL_FALSE);
  Invalidate();
}

void SdlScreen::OutputSize(int& width, int& height) const {
  width = height = 0;
  if (Renderer_)
    SDL_GetRendererOutputSize(Renderer_, &width, &height);
  else if (Window_)
    SDL_GetWindowSizeInPixels(Window_, &width, &height);
}

bool SdlScreen::Synchronised() const {
  SDL_RendererInfo info;
  return Renderer_ && !Software_ && SDL_GetRendererInfo(Renderer_, &info) == 0 &&
         (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

void SdlScreen::Put(const Rect& r, const uint32_t* pixels, int pitch) {
  if (r.Empty()) return;
  const uint32_t* from = pixels + ptrdiff_t(r.Y) * pitch + r.X;
  if (Texture_) {
    const SDL_Rect rect{r.X, r.Y, r.W, r.H};
    // SDL counts the pitch in bytes, the caller in pixels of four bytes.
    SDL_UpdateTexture(Texture_, &rect, from, pitch * 4);
  } else if (Software_) {
    // Nothing is clipped here: r has to lie inside the picture, or the copy runs into other rows
    // or out of Picture_.
    for (int y = 0; y < r.H; ++y)
      std::memcpy(&Picture_[size_t(r.Y + y) * Width_ + r.X], from + ptrdiff_t(y) * pitch, size_t(r.W) * 4);
    Dirty_.push_back(r);
  }
  Changed_ = true;
}

bool SdlScreen::Lock(const Rect& r, uint32_t*& pixels, int& pitch) {
  if (r.Empty()) return false;
  // Unlock is given no rectangle, so the one it marks as dirty is remembered here.
  Locked_ = r;
  if (Texture_) {
    const SDL_Rect rect{r.X, r.Y, r.W, r.H};
    void* at = nullptr;
    int bytes = 0;
    if (SDL_LockTexture(Texture_, &rect, &at, &bytes) != 0) return false;
    pixels = static_cast<uint32_t*>(at);
    pitch = bytes / 4;
    return true;
  }
  if (!Software_) return false;
  pixels = &Picture_[size_t(r.Y) * Width_ + r.X];
  pitch = Width_;
  return true;
}

void SdlScreen::Unlock() {
  if (Texture_) SDL_UnlockTexture(Texture_);
  if (Software_) Dirty_.push_back(Locked_);
  Changed_ = true;
}

void SdlScreen::Invalidate() {
  Whole_ = true;
  Changed_ = true;
}

void SdlScreen::Show() {
  if (!Changed_) return;
  Changed_ = false;
  if (Software_) {
    ShowInSoftware();
  } else if (Renderer_ && Texture_) {
    // A back buffer's content is not kept after a present, so the clear comes before each copy; it
    // also blackens the border.
    SDL_SetRenderDrawColor(Renderer_, 0, 0, 0, 255);
    SDL_RenderClear(Renderer_);
    SDL_RenderCopy(Renderer_, Texture_, nullptr, nullptr);
    SDL_RenderPresent(Renderer_);
  }
}

void SdlScreen::ShowInSoftware() {
  SDL_Surface* surface = Window_ ? SDL_GetWindowSurface(Window_) : nullptr;
  if (!surface || Width_ <= 0 || Height_ <= 0) return;
  if (surface != LastSurface_ || surface->w != LastW_ || surface->h != LastH_) {
    Whole_ = true;  // a new or resized window surface holds nothing yet
    LastSurface_ = surface;
    LastW_ = surface->w;
    LastH_ = surface->h;
  }
  // A 512 x 466 picture on a 1100 x 1000 surface gets step min(2, 2) = 2 and is placed at (38,
  // 34), 1024 x 932 large. Step 0 means that not even one whole step fits, or none is wanted.
  const int step = IntegerScale_ ? std::min(surface->w / Width_, surface->h / Height_) : 0;
  if (step >= 1) {
    Shown_ = {(surface->w - step * Width_) / 2, (surface->h - step * Height_) / 2, step * Width_, step * Height_};
  } else {  // the largest fit that keeps the shape
    // Compares the two shapes by cross-multiplying, without fractions. For 512 x 466 on 400 x 400,
    // 186400 <= 204800, so the width limits: w = 400, h = 400 * 466 / 512 = 364.
    const bool wide = int64_t(surface->w) * Height_ <= int64_t(surface->h) * Width_;
    const int w = wide ? surface->w : int(int64_t(surface->h) * Width_ / Height_);
    const int h = wide ? int(int64_t(surface->w) * Height_ / Width_) : surface->h;
    Shown_ = {(surface->w - w) / 2, (surface->h - h) / 2, w, h};
  }
  if (Whole_) {
    // The fill wipes the picture as well as the border, so the gathered rectangles give way to one
    // that covers everything.
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    Dirty_.assign(1, Rect{0, 0, Width_, Height_});
  }
  const SDL_PixelFormat* format = surface->format;
  const bool direct = step >= 1 && format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 &&
                      format->Gmask == 0xFF00 && format->Bmask == 0xFF;
  std::vector<SDL_Rect> changed;
  if (direct) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    const int pitch = surface->pitch / 4;
    uint32_t* origin = static_cast<uint32_t*>(surface->pixels) + ptrdiff_t(Shown_.y) * pitch + Shown_.x;
    for (const Rect& r : Dirty_) {
      const int x0 = std::max(0, r.X), y0 = std::max(0, r.Y);
      const int x1 = std::min(Width_, r.X + r.W), y1 = std::min(Height_, r.Y + r.H);
      if (x0 >= x1 || y0 >= y1) continue;
      ScaleWhole(Picture_.data(), Width_, x0, y0, x1 - x0, y1 - y0, step, origin, pitch);
      changed.push_back({Shown_.x + x0 * step, Shown_.y + y0 * step, (x1 - x0) * step, (y1 - y0) * step});
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  } else if (!Dirty_.empty()) {  // another pixel format or no whole step: SDL converts and fits
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(Picture_.data(), Width_, Height_, 32, Width_ * 4,
                                                              SDL_PIXELFORMAT_RGB888);
    if (picture) {
      // SDL_BlitScaled writes the clipped rectangle back through this pointer; the copy keeps
      // Shown_ intact for ToClient.
      SDL_Rect to = Shown_;
      SDL_BlitScaled(picture, nullptr, surface, &to);
      SDL_FreeSurface(picture);
    }
    changed.push_back(Shown_);
  }
  // The border lies outside the changed rectangles, so after a fill the whole surface has to be
  // handed over.
  if (Whole_)
    SDL_UpdateWindowSurface(Window_);
  else if (!changed.empty())
    SDL_UpdateWindowSurfaceRects(Window_, changed.data(), int(changed.size()));
  Dirty_.clear();
  Whole_ = false;
}

void SdlScreen::ToClient(int& x, int& y) const {
  // A renderer's logical size has SDL hand over client positions already.
  if (!Software_ || Shown_.w <= 0 || Shown_.h <= 0) return;
  // Rounding down keeps positions left of the picture negative: with Shown_.x = 38, a width of
  // 1024 and Width_ = 512, x = 37 gives -512 / 1024 = -1, where plain division would give column
  // 0.
  x = int(FloorDiv(int64_t(x - Shown_.x) * Width_, Shown_.w));
  y = int(FloorDiv(int64_t(y - Shown_.y) * Height_, Shown_.h));
}

}  // namespace plat
