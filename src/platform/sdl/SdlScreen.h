// The main window's picture: the client area scaled by whole numbers, black around it when the
// window is larger (the largest fit when the screen is too small for one whole step). With a
// graphics card an SDL renderer scales a streaming texture. Where the renderer would itself
// work in software (SDL's own renderer, or OpenGL through Mesa's software rasterizers on a
// machine without a graphics driver, which scale the picture many times slower than a plain
// copy), the picture is kept here and scaled by whole numbers straight into the window's
// surface, and only the rectangles that changed are handed to the window system.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "platform/common/ClientArea.h"

namespace plat {

class SdlScreen {
 public:
  using Rect = ClientArea::Rect;

  SdlScreen() = default;
  ~SdlScreen();
  SdlScreen(const SdlScreen&) = delete;
  SdlScreen& operator=(const SdlScreen&) = delete;

  // Chooses the way for `window`, which is not shown yet. A renderer asked for by name
  // (SDL_RENDER_DRIVER) is used as it is.
  void Open(SDL_Window* window);
  bool InSoftware() const { return Software_; }
  // The client area's size: the picture is made anew (black).
  void SetSize(int width, int height);
  // Whole-number steps (false: the largest fit, for a screen smaller than the client area).
  void SetIntegerScale(bool on);
  // The window's size in pixels.
  void OutputSize(int& width, int& height) const;
  // Whether showing a picture waits for the display's next frame (a renderer with vsync).
  bool Synchronised() const;

  // Copies the rectangle `r` of the client area from `pixels` (`pitch` pixels a row, the
  // client area's first pixel first).
  void Put(const Rect& r, const uint32_t* pixels, int pitch);
  // The rectangle `r` of the picture to write straight into (`pitch` pixels a row) until
  // Unlock; false when it cannot be had.
  bool Lock(const Rect& r, uint32_t*& pixels, int& pitch);
  void Unlock();
  // The window has to be drawn again (uncovered, resized).
  void Invalidate();
  // Shows what changed since the last call, if anything did.
  void Show();
  // A mouse position in the window as one in the client area.
  void ToClient(int& x, int& y) const;
  // Frees the renderer; before the window goes.
  void Close();

 private:
  void ShowInSoftware();

  SDL_Window* Window_ = nullptr;
  SDL_Renderer* Renderer_ = nullptr;
  SDL_Texture* Texture_ = nullptr;
  bool Software_ = false;
  int Width_ = 0, Height_ = 0;
  bool IntegerScale_ = true;
  bool Changed_ = true;  // something to show
  Rect Locked_;
  // Without a renderer: the picture, what changed of it, and where the window shows it.
  std::vector<uint32_t> Picture_;
  std::vector<Rect> Dirty_;
  bool Whole_ = true;  // the whole window is to be drawn
  const SDL_Surface* LastSurface_ = nullptr;
  int LastW_ = 0, LastH_ = 0;
  SDL_Rect Shown_{0, 0, 0, 0};  // the client area's place in the window
};

}  // namespace plat
