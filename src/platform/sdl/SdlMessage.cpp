/*
 * Shows a message by composing the whole box, text and button included, into a pixel buffer once
 * and then running a private event loop until the user dismisses it. The text is rendered and
 * measured first because the window height depends on it, and a failed rendering returns before
 * there is anything to release. Every redraw just copies the finished picture to the window. The
 * loop blocks the caller and reads SDL's common event queue, so it compares window ids before
 * reacting to keys, clicks and window events.
 */
#include "platform/sdl/SdlMessage.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plat {

namespace {

constexpr int kMargin = 20;
constexpr int kTextWidth = 440;
constexpr int kButtonW = 96, kButtonH = 30;
constexpr Rgb kBackground{240, 240, 240}, kInk{0, 0, 0}, kButtonFace{225, 225, 225},
    kButtonEdge{112, 112, 112};

constexpr LabelStyle kTextStyle{0, 0, FontFace::Proportional, 16, false, kInk};

// Pixels are stored row by row without padding, pixel (x, y) at y * W + x; the surface made from
// them later relies on this with its pitch of width * 4 bytes.
struct Canvas {
  int W, H;
  std::vector<uint32_t> Pixels;  // 0x00RRGGBB
  Canvas(int w, int h, Rgb fill) : W(w), H(h), Pixels(static_cast<size_t>(w) * h, Pack(fill)) {}
  static uint32_t Pack(Rgb c) { return (uint32_t{c.R} << 16) | (uint32_t{c.G} << 8) | c.B; }
  void Fill(int x, int y, int w, int h, Rgb c) {
    // Clamping both ranges to the canvas lets a rectangle hang over an edge; one wholly outside
    // fills nothing.
    for (int yy = std::max(y, 0); yy < std::min(y + h, H); ++yy)
      for (int xx = std::max(x, 0); xx < std::min(x + w, W); ++xx) Pixels[static_cast<size_t>(yy) * W + xx] = Pack(c);
  }
  // Ink of `color` through the coverage of `text`, at (x, y).
  void Draw(const TextImage& text, int x, int y, Rgb color) {
    for (int ty = 0; ty < text.H; ++ty)
      for (int tx = 0; tx < text.W; ++tx) {
        const int px = x + tx, py = y + ty;
        const int a = text.Alpha[static_cast<size_t>(ty) * text.W + tx];
        if (a == 0 || px < 0 || py < 0 || px >= W || py >= H) continue;
        uint32_t& p = Pixels[static_cast<size_t>(py) * W + px];
        // Blends by coverage, with 127 added so that the division rounds to nearest. Black over
        // 240 at coverage 128 gives (240 * 127 + 0 + 127) / 255 = 120; coverage 255 gives exactly
        // the ink.
        const auto mix = [a](int under, int over) { return (under * (255 - a) + over * a + 127) / 255; };
        p = Pack({static_cast<uint8_t>(mix(p >> 16 & 0xFF, color.R)), static_cast<uint8_t>(mix(p >> 8 & 0xFF, color.G)),
                  static_cast<uint8_t>(mix(p & 0xFF, color.B))});
      }
  }
};

}  // namespace

bool ShowMessageWindow(const std::string& title, const std::string& text, TtfText& fonts) {
  TextImage body, ok;
  if (!fonts.RenderWrapped(kTextStyle, text, kTextWidth, body) || !fonts.Render(kTextStyle, "OK", ok)) return false;
  const int width = kTextWidth + 2 * kMargin;
  int textH = body.H;
  // These bounds stand in when SDL cannot report the display's, as the result of the call is not
  // checked.
  SDL_Rect usable{0, 0, 1024, 768};
  SDL_GetDisplayUsableBounds(0, &usable);
  // Keeps the window 96 pixels shorter than the usable height. With 768 the text may take 768 - 96
  // - 60 - 30 = 582 rows, making the window 672 high. The inner maximum stops a tiny display from
  // giving a negative height.
  textH = std::min(textH, std::max(usable.h - 96 - 3 * kMargin - kButtonH, 0));  // a very long text is cut
  const int height = kMargin + textH + kMargin + kButtonH + kMargin;

  Canvas canvas(width, height, kBackground);
  // Cutting the copy's rows off at the end is enough, since the coverage is stored row by row and
  // the width stays the same.
  TextImage shown = body;
  shown.H = textH;
  shown.Alpha.resize(static_cast<size_t>(shown.W) * shown.H);
  canvas.Draw(shown, kMargin, kMargin, kInk);
  const SDL_Rect button{(width - kButtonW) / 2, height - kMargin - kButtonH, kButtonW, kButtonH};
  // The edge is the full rectangle; the face, inset by one pixel on each side, leaves a border one
  // pixel wide.
  canvas.Fill(button.x, button.y, button.w, button.h, kButtonEdge);
  canvas.Fill(button.x + 1, button.y + 1, button.w - 2, button.h - 2, kButtonFace);
  canvas.Draw(ok, button.x + (button.w - ok.W) / 2, button.y + (button.h - ok.H) / 2, kInk);

  SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, SDL_WINDOW_SHOWN);
  if (!window) return false;
  // The surface borrows the canvas's memory instead of copying it, so the canvas must outlive it.
  // The format matches the 0x00RRGGBB words that Pack makes.
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormatFrom(canvas.Pixels.data(), width, height, 32, width * 4,
                                                           SDL_PIXELFORMAT_RGB888);
  const auto draw = [&] {
    // Asked for anew at each draw, because SDL may replace a window's surface and an old pointer
    // would then be invalid.
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (surface && pixels) {
      SDL_BlitSurface(pixels, nullptr, surface, nullptr);
      SDL_UpdateWindowSurface(window);
    }
  };
  SDL_RaiseWindow(window);
  draw();
  const uint32_t id = SDL_GetWindowID(window);
  for (bool open = true; open;) {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) break;
    switch (event.type) {
      case SDL_QUIT:
        open = false;
        break;
      case SDL_KEYDOWN:
        if (event.key.windowID == id &&
            (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER ||
             event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_SPACE))
          open = false;
        break;
      case SDL_MOUSEBUTTONUP: {
        // Mouse positions are relative to the window, as the button rectangle is, so they compare
        // directly. The release decides, wherever the press began.
        const SDL_Point at{event.button.x, event.button.y};
        if (event.button.windowID == id && SDL_PointInRect(&at, &button)) open = false;
        break;
      }
      case SDL_WINDOWEVENT:
        if (event.window.windowID != id) break;
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) open = false;
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SHOWN) draw();
        break;
      default:
        break;
    }
  }
  if (pixels) SDL_FreeSurface(pixels);
  SDL_DestroyWindow(window);
  return true;
}

}  // namespace plat
