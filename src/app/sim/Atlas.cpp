/*
 * Turns the loaded patterns into one labelled picture. Groups cuts the pattern numbers into ranges
 * at the sheet bases, Arrange flows each range into rows and settles the size of the picture, and
 * DrawAtlas paints headings, patterns and number labels at the places it was given. LayoutAtlas
 * returns those places without drawing; both go through Arrange, so a layout and a drawing of the
 * same input agree. Text comes from a small font held here, so drawing needs no font from the
 * platform.
 */
#include "app/sim/Atlas.h"

#include <algorithm>
#include <cctype>

#include "engine/render/SSprPnt.h"

namespace {

// A 3 x 5 font for numbers and sheet names: five rows of three pixels, '#' is ink.
struct Glyph {
  char C;
  // Five rows run together into 15 characters: pixel (gx, gy) is at gy * 3 + gx, so the centre of
  // the second row is index 4.
  const char* Rows;
};
// Letters are in upper case only, as GlyphRows folds its argument. The '?' entry has to stay: it
// is what GlyphRows falls back on.
constexpr Glyph Font[] = {
    {'0', "###" "#.#" "#.#" "#.#" "###"}, {'1', ".#." "##." ".#." ".#." "###"},
    {'2', "###" "..#" "###" "#.." "###"}, {'3', "###" "..#" "###" "..#" "###"},
    {'4', "#.#" "#.#" "###" "..#" "..#"}, {'5', "###" "#.." "###" "..#" "###"},
    {'6', "###" "#.." "###" "#.#" "###"}, {'7', "###" "..#" "..#" "..#" "..#"},
    {'8', "###" "#.#" "###" "#.#" "###"}, {'9', "###" "#.#" "###" "..#" "###"},
    {'A', ".#." "#.#" "###" "#.#" "#.#"}, {'B', "##." "#.#" "##." "#.#" "##."},
    {'C', ".##" "#.." "#.." "#.." ".##"}, {'D', "##." "#.#" "#.#" "#.#" "##."},
    {'E', "###" "#.." "##." "#.." "###"}, {'F', "###" "#.." "##." "#.." "#.."},
    {'G', ".##" "#.." "#.#" "#.#" ".##"}, {'H', "#.#" "#.#" "###" "#.#" "#.#"},
    {'I', "###" ".#." ".#." ".#." "###"}, {'J', "..#" "..#" "..#" "#.#" ".#."},
    {'K', "#.#" "#.#" "##." "#.#" "#.#"}, {'L', "#.." "#.." "#.." "#.." "###"},
    {'M', "#.#" "###" "###" "#.#" "#.#"}, {'N', "##." "#.#" "#.#" "#.#" "#.#"},
    {'O', ".#." "#.#" "#.#" "#.#" ".#."}, {'P', "##." "#.#" "##." "#.." "#.."},
    {'Q', ".#." "#.#" "#.#" "##." ".##"}, {'R', "##." "#.#" "##." "#.#" "#.#"},
    {'S', ".##" "#.." ".#." "..#" "##."}, {'T', "###" ".#." ".#." ".#." ".#."},
    {'U', "#.#" "#.#" "#.#" "#.#" "###"}, {'V', "#.#" "#.#" "#.#" "#.#" ".#."},
    {'W', "#.#" "#.#" "###" "###" "#.#"}, {'X', "#.#" "#.#" ".#." "#.#" "#.#"},
    {'Y', "#.#" "#.#" ".#." ".#." ".#."}, {'Z', "###" "..#" ".#." "#.." "###"},
    {'-', "..." "..." "###" "..." "..."}, {'.', "..." "..." "..." "..." ".#."},
    {'(', ".#." "#.." "#.." "#.." ".#."}, {')', ".#." "..#" "..#" "..#" ".#."},
    {'_', "..." "..." "..." "..." "###"}, {':', "..." ".#." "..." ".#." "..."},
    {'/', "..#" "..#" ".#." "#.." "#.."}, {' ', "..." "..." "..." "..." "..."},
    {'?', "###" "..#" ".##" "..." ".#."},
};

const char* GlyphRows(char c) {
  // The cast matters: toupper is undefined for a negative char, which a byte of UTF-8 text can be.
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const Glyph& g : Font) {
    if (g.C == upper) return g.Rows;
  }
  // Ends after one more call because '?' is in the table; without that entry it would recurse for
  // ever.
  return GlyphRows('?');
}

constexpr int32_t GlyphW = 3, GlyphH = 5;
constexpr int32_t TextH = GlyphH * atlas::GlyphScale;
constexpr int32_t Margin = 8, Gap = 8, LabelGap = 3, HeadingGap = 6, MinWidth = 1024;

// A glyph takes its three columns and one of spacing, which the last one goes without: "12" is (2
// * 4 - 1) * 2 = 14 pixels. Empty text is handled apart, as the formula would give -2.
int32_t TextWidth(const std::string& text) {
  if (text.empty()) return 0;
  return (int32_t(text.size()) * (GlyphW + 1) - 1) * atlas::GlyphScale;
}

void DrawText(plat::Picture& pic, int32_t x, int32_t y, const std::string& text, plat::Rgb ink) {
  for (char c : text) {
    const char* rows = GlyphRows(c);
    for (int32_t gy = 0; gy < GlyphH; ++gy) {
      for (int32_t gx = 0; gx < GlyphW; ++gx) {
        if (rows[gy * GlyphW + gx] != '#') continue;
        for (int32_t sy = 0; sy < atlas::GlyphScale; ++sy) {
          for (int32_t sx = 0; sx < atlas::GlyphScale; ++sx) {
            const int32_t px = x + gx * atlas::GlyphScale + sx, py = y + gy * atlas::GlyphScale + sy;
            // Ink outside the picture is dropped, so text may overlap an edge without writing past
            // the pixels.
            if (px >= 0 && py >= 0 && px < pic.Width && py < pic.Height) pic.At(px, py) = ink;
          }
        }
      }
    }
    x += (GlyphW + 1) * atlas::GlyphScale;
  }
}

struct Group {
  std::string Heading;  // empty: no heading
  // A half-open range: End is one past the last pattern, and First == End is a sheet without
  // patterns.
  int32_t First, End;
};

// The sheets in base order, each up to the next base; patterns before the first base (or all,
// without sheets) form a group without heading.
std::vector<Group> Groups(const TSpritePaint& spr, const std::vector<AtlasSheet>& sheets) {
  const int32_t count = spr.PatCount();
  std::vector<AtlasSheet> sorted = sheets;
  // Stable, so sheets with the same base keep the caller's order; the last of them gets the
  // patterns and those before it are headed "(none)".
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const AtlasSheet& a, const AtlasSheet& b) { return a.FirstPat < b.FirstPat; });
  std::vector<Group> groups;
  // Without sheets this is the whole count, so everything lands in the one group without heading.
  // A base outside the loaded patterns is clamped to their range.
  const int32_t firstBase = sorted.empty() ? count : std::clamp(sorted.front().FirstPat, 0, count);
  if (firstBase > 0) groups.push_back({"", 0, firstBase});
  for (size_t k = 0; k < sorted.size(); ++k) {
    const int32_t first = std::clamp(sorted[k].FirstPat, 0, count);
    // Neighbouring groups meet exactly, so each pattern falls into one group and the numbers rise
    // through them. With bases 0 and 10 and 15 patterns the ranges are 0 to 10 and 10 to 15,
    // headed "0-9 (10)" and "10-14 (5)".
    const int32_t end = k + 1 < sorted.size() ? std::clamp(sorted[k + 1].FirstPat, first, count) : count;
    std::string heading = sorted[k].Name + "  ";
    if (end > first) {
      heading += std::to_string(first) + "-" + std::to_string(end - 1) + " (" +
                 std::to_string(end - first) + ")";
    } else {
      heading += "(none)";
    }
    groups.push_back({heading, first, end});
  }
  return groups;
}

struct Heading {
  int32_t Y;
  std::string Text;
};

// The width has to be final before the first cell is placed, since the line breaks depend on it.
// It is widened until the widest pattern and the longest heading fit between the margins.
void Arrange(const TSpritePaint& spr, const std::vector<AtlasSheet>& sheets, int32_t& width,
             int32_t& height, std::vector<AtlasPlace>& places, std::vector<Heading>& headings) {
  const std::vector<Group> groups = Groups(spr, sheets);
  width = MinWidth;
  for (int32_t k = 0; k < spr.PatCount(); ++k) width = std::max(width, spr.Pats[k].W + 2 * Margin);
  for (const Group& g : groups) width = std::max(width, TextWidth(g.Heading) + 2 * Margin);

  int32_t y = Margin;
  for (const Group& g : groups) {
    if (!g.Heading.empty()) {
      headings.push_back({y, g.Heading});
      y += TextH + HeadingGap;
    }
    int32_t x = Margin, lineH = 0;
    for (int32_t pat = g.First; pat < g.End; ++pat) {
      const TPattern& p = spr.Pats[pat];
      // The wider of pattern and label counts, so that the number under a narrow pattern does not
      // run into its neighbour.
      const int32_t cellW = std::max(p.W, TextWidth(std::to_string(pat)));
      const int32_t cellH = p.H + LabelGap + TextH;
      // The first cell of a row never wraps, which would only leave an empty row. At width 1024 a
      // cell may end at 1016: one 100 wide stays at x = 916 and wraps from 917 on.
      if (x > Margin && x + cellW > width - Margin) {
        x = Margin;
        y += lineH + Gap;
        lineH = 0;
      }
      places.push_back({pat, x, y, x, y + p.H + LabelGap});
      x += cellW + Gap;
      lineH = std::max(lineH, cellH);
    }
    y += lineH + 2 * Gap;
  }
  // Takes back the gap after the last group and adds the bottom margin. With no groups at all y is
  // still 8, the sum is 0 and the minimum of 16 applies.
  height = std::max(y - 2 * Gap + Margin, 2 * Margin);
}

}  // namespace

std::vector<AtlasPlace> LayoutAtlas(const TSpritePaint& spr, const std::vector<AtlasSheet>& sheets,
                                    int32_t& width, int32_t& height) {
  std::vector<AtlasPlace> places;
  std::vector<Heading> headings;
  Arrange(spr, sheets, width, height, places, headings);
  return places;
}

plat::Picture DrawAtlas(const TSpritePaint& spr, const std::vector<AtlasSheet>& sheets) {
  plat::Picture pic;
  std::vector<AtlasPlace> places;
  std::vector<Heading> headings;
  // Sets the picture's width and height, so it has to come before the pixels are allocated from
  // them.
  Arrange(spr, sheets, pic.Width, pic.Height, places, headings);
  pic.Pixels.assign(size_t(pic.Width) * size_t(pic.Height), atlas::Backdrop);
  for (const Heading& h : headings) DrawText(pic, Margin, h.Y, h.Text, atlas::HeadingInk);
  for (const AtlasPlace& place : places) {
    const TPattern& p = spr.Pats[place.Pat];
    for (int32_t r = 0; r < p.H; ++r) {
      for (int32_t c = 0; c < p.W; ++c) {
        const uint8_t v = p.Pixels[size_t(r) * p.W + c];
        // The squares are counted from the pattern's own corner, not the picture's: r = 0, c = 5
        // gives 0 + 1, which is odd and so dark.
        const bool light = ((r / atlas::CheckSize) + (c / atlas::CheckSize)) % 2 == 0;
        // Pixels are colour table indexes, and the one equal to the pattern's Key is transparent
        // and shows the checkerboard. There is no clipping here: Arrange made room for the whole
        // pattern.
        pic.At(place.X + c, place.Y + r) =
            v == p.Key ? (light ? atlas::CheckLight : atlas::CheckDark) : spr.ColorTable[v];
      }
    }
    DrawText(pic, place.LabelX, place.LabelY, std::to_string(place.Pat), atlas::LabelInk);
  }
  return pic;
}
