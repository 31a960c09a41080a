// Sheet layout, the bitmap file and the cutter that reads it back as the game does.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Sheetc.h"

namespace sheetc {

namespace {

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Reads low byte first, without a bounds check, so the caller must know that four bytes follow.
// The top byte is widened before the shift, as a value of 128 or more would otherwise reach the
// sign bit of an int.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

// The frame colour doubles as the transparent key, so a colour the pattern uses would punch holes
// in it, and the background colour would hide the frame from the cutter. Pixels must be Clear or 0
// … 255, as they index the table directly. Frames may share a colour, because background separates
// them.
Pixel ChooseFrame(const Canvas& pattern, Pixel background) {
  bool used[256] = {};
  for (Pixel p : pattern.Pixels())
    if (p != Clear) used[p] = true;
  // Loud colours first, so transparent areas stand out when the sheet is looked at.
  const Pixel preferred[] = {Col(0, 7, 3), Col(7, 0, 3), Col(0, 7, 0), Col(7, 0, 0), Col(0, 0, 3)};
  for (Pixel p : preferred)
    if (!used[p] && p != background) return p;
  for (int p = 255; p >= 0; --p)
    if (!used[p] && p != background) return static_cast<Pixel>(p);
  throw Error("the pattern uses every colour but the background: no frame colour is left");
}

// Works in two passes, since the image size is known only after all frames are placed. Two 32 × 32
// patterns have 34-pixel frames at x = 1 and x = 36, giving a sheet 71 wide and 36 high.
Image Compose(const std::vector<Canvas>& patterns, int maxWidth, Pixel background,
              std::vector<Placement>* placements) {
  std::vector<Placement> place;
  int x = 1, y = 1, rowH = 0, width = 1;
  for (const Canvas& p : patterns) {
    int fw = p.W() + 2, fh = p.H() + 2;
    // The test counts the background column right of the frame. A pattern at the start of a row is
    // placed whatever its width, so one wider than maxWidth does not cause endless wrapping.
    if (x > 1 && x + fw + 1 > maxWidth) {
      y += rowH + 1;
      x = 1;
      rowH = 0;
    }
    place.push_back({x, y, ChooseFrame(p, background)});
    x += fw + 1;
    rowH = std::max(rowH, fh);
    width = std::max(width, x);
  }
  Image img;
  img.W = width;
  img.H = y + rowH + 1;
  img.Px.assign(static_cast<size_t>(img.W) * img.H, background);
  for (size_t i = 0; i < patterns.size(); ++i) {
    const Canvas& p = patterns[i];
    const Placement& at = place[i];
    for (int yy = 0; yy < p.H() + 2; ++yy)
      for (int xx = 0; xx < p.W() + 2; ++xx) {
        Pixel v = p.Get(xx - 1, yy - 1);  // Clear on the frame itself
        // Transparent pixels and the frame get the same colour, which is how the cutter learns the
        // key.
        img.Px[static_cast<size_t>(at.Y + yy) * img.W + at.X + xx] = v == Clear ? at.Frame : v;
      }
  }
  if (placements) *placements = std::move(place);
  return img;
}

std::vector<uint8_t> EncodeBmp(const Image& image) {
  // Rounds the row up to a multiple of four bytes: 71 pixels are 213 bytes, stored as 216.
  const uint32_t stride = (static_cast<uint32_t>(image.W) * 3 + 3) & ~3u;
  const uint32_t data = stride * static_cast<uint32_t>(image.H);
  std::vector<uint8_t> b;
  b.reserve(54 + data);
  b.push_back('B');
  b.push_back('M');
  Put32(b, 54 + data);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, static_cast<uint32_t>(image.W));
  Put32(b, static_cast<uint32_t>(image.H));  // positive: bottom-up
  Put16(b, 1);
  Put16(b, 24);
  Put32(b, 0);  // no compression
  Put32(b, data);
  Put32(b, 2835);
  Put32(b, 2835);
  Put32(b, 0);
  Put32(b, 0);
  for (int y = image.H - 1; y >= 0; --y) {
    size_t start = b.size();
    for (int x = 0; x < image.W; ++x) {
      Rgb8 c = TableRgb(image.At(x, y));
      b.push_back(c.B);
      b.push_back(c.G);
      b.push_back(c.R);
    }
    while (b.size() - start < stride) b.push_back(0);
  }
  return b;
}

RgbImage DecodeBmp(const std::vector<uint8_t>& b) {
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw Error("not a bitmap file");
  uint32_t offset = Get32(b, 10), header = Get32(b, 14);
  int32_t w = static_cast<int32_t>(Get32(b, 18)), h = static_cast<int32_t>(Get32(b, 22));
  // INT32_MIN is refused because the negation below would overflow.
  if (header < 40 || Get16(b, 28) != 24 || Get32(b, 30) != 0 || w <= 0 || h == 0 ||
      h == INT32_MIN)
    throw Error("only uncompressed 24-bit bitmaps are read back");
  bool bottomUp = h > 0;
  int height = bottomUp ? h : -h;
  // 64-bit arithmetic keeps the size check from wrapping on huge dimensions. The check comes
  // before the resize, so a short file with a large header throws instead of allocating.
  uint64_t stride = (static_cast<uint64_t>(w) * 3 + 3) & ~3ull;
  if (offset + stride * height > b.size()) throw Error("the bitmap file is cut short");
  RgbImage img;
  img.W = w;
  img.H = height;
  img.Px.resize(static_cast<size_t>(w) * height);
  for (int y = 0; y < height; ++y) {
    size_t row = offset + stride * static_cast<size_t>(bottomUp ? height - 1 - y : y);
    for (int x = 0; x < w; ++x) {
      const uint8_t* p = &b[row + 3 * static_cast<size_t>(x)];
      img.Px[static_cast<size_t>(y) * w + x] = {p[2], p[1], p[0]};
    }
  }
  return img;
}

// Takes its own copy of the image, because erasing each found pattern is part of the scan.
std::vector<CutPattern> Cut(RgbImage img) {
  std::vector<CutPattern> out;
  if (img.W <= 0 || img.H <= 0) return out;
  auto at = [&](int x, int y) -> Rgb8& { return img.Px[static_cast<size_t>(y) * img.W + x]; };
  const Rgb8 bg = at(0, 0);
  for (int y0 = 0; y0 < img.H; ++y0)
    for (int x0 = 0; x0 < img.W; ++x0) {
      if (at(x0, y0) == bg) continue;
      const Rgb8 frame = at(x0, y0);
      int x = x0;
      while (x < img.W && at(x, y0) == frame) ++x;
      // The last frame column on the top edge. For a 32-wide pattern framed at x0 = 1 the run
      // stops at x = 35, so right is 34 and w is 34 − 1 − 1 = 32.
      const int right = x - 1;
      int y = y0;
      while (y < img.H && at(right, y) == frame) ++y;
      const int bottom = y - 1;
      const int w = right - x0 - 1, h = bottom - y0 - 1;
      // A run too small to enclose a pixel is passed over without being erased, so its other
      // pixels are tried in their turn.
      if (w < 1 || h < 1) continue;
      CutPattern p;
      p.W = w;
      p.H = h;
      // The conversion undoes TableRgb exactly: red level 7 is stored as 245, and 245 >> 5 is 7;
      // blue level 2 is stored as 160, and 160 >> 6 is 2.
      p.Key = IndexOfRgb(frame);
      for (int yy = y0 + 1; yy <= y0 + h; ++yy)
        for (int xx = x0 + 1; xx <= x0 + w; ++xx) p.Px.push_back(IndexOfRgb(at(xx, yy)));
      // Erases the frame along with the inside. Otherwise the following rows would meet the
      // pattern's own pixels and could measure them as frames.
      for (int yy = y0; yy <= y0 + h + 1 && yy < img.H; ++yy)
        for (int xx = x0; xx <= x0 + w + 1 && xx < img.W; ++xx) at(xx, yy) = bg;
      out.push_back(std::move(p));
    }
  return out;
}

// Stops at the first difference, so the message names one pattern and at most one pixel.
std::string Compare(const std::vector<Canvas>& patterns, const std::vector<CutPattern>& cut) {
  if (patterns.size() != cut.size())
    return "cut " + std::to_string(cut.size()) + " patterns, expected " +
           std::to_string(patterns.size());
  for (size_t i = 0; i < patterns.size(); ++i) {
    const Canvas& want = patterns[i];
    const CutPattern& got = cut[i];
    std::string name = "pattern " + std::to_string(i);
    if (got.W != want.W() || got.H != want.H())
      return name + " is cut as " + std::to_string(got.W) + " x " + std::to_string(got.H) +
             ", expected " + std::to_string(want.W()) + " x " + std::to_string(want.H());
    for (int y = 0; y < want.H(); ++y)
      for (int x = 0; x < want.W(); ++x) {
        Pixel w = want.Get(x, y), g = got.Px[static_cast<size_t>(y) * got.W + x];
        // For an opaque pixel the right colour is not enough: if it equalled the key, it would
        // count as transparent.
        bool ok = w == Clear ? g == got.Key : (g == w && g != got.Key);
        if (!ok)
          return name + " pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                 ") is cut as colour " + std::to_string(g) + " (key " + std::to_string(got.Key) +
                 "), expected " + (w == Clear ? std::string("transparent") : std::to_string(w));
      }
  }
  return "";
}

// The sheet is written to a temporary file and takes the final name only after the read-back
// matches, so a sheet that fails the comparison leaves an earlier outFile untouched.
void CompileSheet(Library& lib, const SheetSpec& spec, const std::string& outFile,
                  std::vector<std::string>& notes) {
  std::vector<int> placeholders;
  std::vector<Canvas> patterns = lib.BuildSheet(spec, &placeholders);
  int widest = 0;
  // Two frame columns and two background columns, so the widest pattern fits within the limit
  // passed to Compose.
  for (const Canvas& p : patterns) widest = std::max(widest, p.W() + 4);
  Image img = Compose(patterns, std::max(widest, 420), SheetBackground);
  std::vector<uint8_t> bytes = EncodeBmp(img);

  std::string tmp = outFile + ".tmp";
  {
    // The inner scope closes the stream, which flushes its buffer, before the file is read back.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw Error(outFile + ": cannot be written");
  }
  // Read the file back from disk and cut it the way the game will.
  std::vector<uint8_t> back;
  {
    std::ifstream in(tmp, std::ios::binary);
    back.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string diff = Compare(patterns, Cut(DecodeBmp(back)));
  if (!diff.empty()) {
    std::remove(tmp.c_str());
    throw Error(outFile + ": the sheet does not cut back as built: " + diff);
  }
  std::error_code ec;
  // The error_code form does not throw filesystem_error, so callers see this failure as an Error
  // like the others.
  std::filesystem::rename(tmp, outFile, ec);
  if (ec) throw Error(outFile + ": cannot be written (" + ec.message() + ")");

  if (!placeholders.empty()) {
    std::string list;
    for (int i : placeholders) {
      if (!list.empty()) list += ' ';
      list += std::to_string(i);
    }
    notes.push_back(spec.Name + ": " + std::to_string(placeholders.size()) + " of " +
                    std::to_string(spec.Patterns.size()) + " patterns are placeholders (" + list +
                    ")");
  }
}

}  // namespace sheetc
