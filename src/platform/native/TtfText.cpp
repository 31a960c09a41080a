#include "platform/native/TtfText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

namespace plat {

namespace {

const char* const kProportional[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipagp.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
const char* const kFixed[] = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                              "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};

TTF_Font* OpenFont(FontFace face, int sizePx, bool bold) {
  // Open for the whole run: the cache is never destroyed, so the fonts stay reachable until the
  // process ends instead of being dropped by a static destructor.
  static auto& fonts = *new std::map<std::tuple<int, int, bool>, TTF_Font*>;
  const auto key = std::make_tuple(static_cast<int>(face), sizePx, bold);
  if (auto it = fonts.find(key); it != fonts.end()) return it->second;
  if (!TTF_WasInit() && TTF_Init() != 0) return fonts[key] = nullptr;
  TTF_Font* font = nullptr;
  for (const char* path : face == FontFace::Fixed ? kFixed : kProportional) {
    font = TTF_OpenFont(path, sizePx);
    if (font) break;
  }
  if (font && bold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  return fonts[key] = font;
}

bool RenderWith(TTF_Font* font, const std::string& caption, TextImage& image) {
  image = TextImage{};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, caption.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return false;
  image.W = rgba->w;
  image.H = rgba->h;
  image.Alpha.resize(static_cast<size_t>(image.W) * image.H);
  SDL_LockSurface(rgba);
  for (int y = 0; y < image.H; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
    for (int x = 0; x < image.W; ++x) image.Alpha[static_cast<size_t>(y) * image.W + x] = row[4 * x + 3];
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return true;
}

// One glyph as the renderer lays it out: its bitmap box from the glyph metrics (relative to the
// pen and the line's top), the bitmap cut from the glyph rendered alone, and the pen's step,
// which is how much wider the glyph twice is than once.
bool MeasureGlyph(TTF_Font* font, uint32_t code, uint32_t drawn, AtlasGlyph& glyph) {
  int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
  if (TTF_GlyphMetrics32(font, drawn, &minX, &maxX, &minY, &maxY, &advance) != 0) return false;
  glyph.Code = code;
  glyph.Left = minX;
  glyph.Width = maxX - minX;
  glyph.Top = TTF_FontAscent(font) - maxY;
  glyph.Rows = maxY - minY;
  const std::string once = EncodeUtf8(drawn);
  int onceW = 0, twiceW = 0, h = 0;
  if (TTF_SizeUTF8(font, once.c_str(), &onceW, &h) != 0 ||
      TTF_SizeUTF8(font, (once + once).c_str(), &twiceW, &h) != 0)
    return false;
  glyph.Step = twiceW - onceW;
  glyph.Alpha.assign(static_cast<size_t>(glyph.Width) * glyph.Rows, 0);
  TextImage alone;
  if (!RenderWith(font, once, alone)) return glyph.Width == 0 || glyph.Rows == 0;
  // Alone, the glyph's box is moved right and down by whatever of it lies left of or above the
  // line's origin.
  const int x0 = glyph.Left < 0 ? 0 : glyph.Left, y0 = glyph.Top < 0 ? 0 : glyph.Top;
  for (int y = 0; y < glyph.Rows; ++y)
    for (int x = 0; x < glyph.Width; ++x) {
      const int px = x0 + x, py = y0 + y;
      if (px < alone.W && py < alone.H)
        glyph.Alpha[static_cast<size_t>(y) * glyph.Width + x] = alone.Alpha[static_cast<size_t>(py) * alone.W + px];
    }
  return true;
}

// The bytes of the first `count` characters of UTF-8 `text`.
size_t Utf8Prefix(const std::string& text, int count) {
  size_t at = 0;
  for (int i = 0; i < count && at < text.size(); ++i) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  }
  return at;
}

// Marks that close a phrase: a line does not start with one.
bool ClosingMark(const std::string& text, size_t at) {
  for (const char* mark : {"\u3002", "\u3001", "\uFF0C", "\uFF0E", "\u300D", "\u300F", "\uFF09"})
    if (text.compare(at, std::strlen(mark), mark) == 0) return true;
  return false;
}

// Splits one paragraph into lines that fit `width` pixels of `font`.
void WrapParagraph(TTF_Font* font, std::string rest, int width, std::vector<std::string>& lines) {
  while (!rest.empty()) {
    int extent = 0, count = 0;
    if (TTF_MeasureUTF8(font, rest.c_str(), width, &extent, &count) != 0 || count <= 0) count = 1;
    size_t cut = Utf8Prefix(rest, count);
    if (cut < rest.size()) {
      const auto wordByte = [](char c) { return c > ' ' && c < 0x7F; };
      if (wordByte(rest[cut]) && wordByte(rest[cut - 1])) {
        // Inside a word: the line ends at the last space before it, if there is one.
        const size_t space = rest.rfind(' ', cut);
        if (space != std::string::npos && space > 0) cut = space;
      } else if (ClosingMark(rest, cut) && count > 1) {
        cut = Utf8Prefix(rest, count - 1);  // the character before the mark goes down with it
      }
    }
    lines.push_back(rest.substr(0, cut));
    while (cut < rest.size() && rest[cut] == ' ') ++cut;
    rest.erase(0, cut);
  }
}

}  // namespace

bool TtfText::RenderWrapped(const LabelStyle& style, const std::string& text, int width, TextImage& image) {
  image = TextImage{};
  TTF_Font* font = OpenFont(style.Face, style.SizePx, style.Bold);
  if (!font || width <= 0) return false;
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    const size_t feed = text.find('\n', from);
    const std::string paragraph = text.substr(from, feed == std::string::npos ? std::string::npos : feed - from);
    if (paragraph.empty())
      lines.emplace_back();
    else
      WrapParagraph(font, paragraph, width, lines);
    if (feed == std::string::npos) break;
    from = feed + 1;
  }
  const int skip = TTF_FontLineSkip(font) + style.SizePx / 4;  // a little air between lines
  image.H = skip * static_cast<int>(lines.size());
  std::vector<TextImage> rendered(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty() && !RenderWith(font, lines[i], rendered[i])) return false;
    image.W = std::max(image.W, rendered[i].W);
  }
  image.Alpha.assign(static_cast<size_t>(image.W) * image.H, 0);
  for (size_t i = 0; i < lines.size(); ++i) {
    const TextImage& line = rendered[i];
    for (int y = 0; y < line.H && static_cast<int>(i) * skip + y < image.H; ++y)
      std::copy_n(line.Alpha.begin() + static_cast<ptrdiff_t>(y) * line.W, line.W,
                  image.Alpha.begin() + static_cast<ptrdiff_t>(static_cast<int>(i) * skip + y) * image.W);
  }
  return image.W > 0;
}

bool TtfText::Render(const LabelStyle& style, const std::string& caption, TextImage& image) {
  image = TextImage{};
  if (caption.empty()) return false;
  TTF_Font* font = OpenFont(style.Face, style.SizePx, style.Bold);
  return font && RenderWith(font, caption, image);
}

bool TtfText::BuildAtlas(const std::vector<LabelStyle>& styles, const std::vector<uint32_t>& codes,
                         GlyphAtlas& atlas, std::string& error) {
  atlas = GlyphAtlas{};
  for (const LabelStyle& style : styles) {
    if (atlas.Find(style)) continue;
    TTF_Font* font = OpenFont(style.Face, style.SizePx, style.Bold);
    if (!font) {
      error = "no font for a " + std::to_string(style.SizePx) + " px label";
      return false;
    }
    AtlasFace face;
    face.Face = style.Face;
    face.SizePx = style.SizePx;
    face.Bold = style.Bold;
    face.Height = TTF_FontHeight(font);
    // The fallback: a noncharacter, which no font maps, draws the face's missing-glyph box.
    std::vector<std::pair<uint32_t, uint32_t>> wanted = {{0, 0xFFFF}};
    for (uint32_t code : codes)
      if (code != 0) wanted.push_back({code, code});
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    for (const auto& [code, drawn] : wanted) {
      AtlasGlyph glyph;
      if (!MeasureGlyph(font, code, drawn, glyph)) {
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(drawn));
        error = std::string("cannot render ") + name + ": " + TTF_GetError();
        return false;
      }
      face.Glyphs.push_back(std::move(glyph));
    }
    atlas.Faces.push_back(std::move(face));
  }
  return true;
}

}  // namespace plat
