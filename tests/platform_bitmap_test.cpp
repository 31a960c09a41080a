// The web backend's bitmap decoder against the desktop's loader (SDL): every sheet the build
// makes, each header version, pixel depth, bit-field layout, palette and run-length coding the
// loader takes, and damaged files, each read both ways from the same bytes: the same pixels,
// or both refuse.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "platform/common/Bitmap.h"
#include "support/TestSupport.h"

namespace {

// Low byte first, as bitmap files store numbers. Bits above the sixteenth are dropped, which also
// gives negative sizes their two's complement form.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// A bitmap file of any layout: the header fields, masks, palette and pixel bytes as given.
struct BmpSpec {
  // 12 selects the old core header, which has no room for compression, colours in use or masks;
  // Encode ignores those fields then.
  uint32_t HeaderSize = 40;
  // A negative height marks a picture stored from the top row down.
  int32_t Width = 0, Height = 0;
  int Bpp = 24;
  // The codes of the bitmap format: 0 plain rows, 1 run-length coded 8-bit, 2 run-length coded
  // 4-bit, 3 bit fields given by Masks.
  uint32_t Compression = 0;
  // 0 means as many colours as the depth can hold. It is written as given and need not match the
  // size of Palette, so a test can make the two disagree.
  uint32_t ColorsUsed = 0;
  std::vector<uint32_t> Masks;       // written after a 40-byte header, or inside a longer one
  std::vector<uint32_t> Palette;     // 0x00RRGGBB
  std::vector<uint8_t> Pixels;       // rows as stored (padding included), or the coded data
};

std::vector<uint8_t> Encode(const BmpSpec& s) {
  std::vector<uint8_t> h;
  // The core header stores width and height in 16 bits each, against 32 in the longer ones.
  if (s.HeaderSize == 12) {
    Put32(h, 12);
    Put16(h, uint32_t(s.Width));
    Put16(h, uint32_t(s.Height));
    Put16(h, 1);
    Put16(h, uint32_t(s.Bpp));
  } else {
    Put32(h, s.HeaderSize);
    Put32(h, uint32_t(s.Width));
    Put32(h, uint32_t(s.Height));
    Put16(h, 1);
    Put16(h, uint32_t(s.Bpp));
    Put32(h, s.Compression);
    Put32(h, uint32_t(s.Pixels.size()));
    Put32(h, 2835);
    Put32(h, 2835);
    Put32(h, s.ColorsUsed);
    Put32(h, 0);
    // After a 40-byte header the masks lie between header and palette and make h longer than
    // HeaderSize. In a longer header they fill its bytes from offset 40, and the rest is padded
    // with zeros.
    for (uint32_t m : s.Masks) Put32(h, m);
    while (h.size() < s.HeaderSize) h.push_back(0);
  }
  // Colours are stored blue, green, red. Palettes after a core header have three bytes per colour,
  // the others a fourth byte that is zero here.
  for (uint32_t c : s.Palette) {
    h.push_back(uint8_t(c));
    h.push_back(uint8_t(c >> 8));
    h.push_back(uint8_t(c >> 16));
    if (s.HeaderSize != 12) h.push_back(0);
  }
  std::vector<uint8_t> out = {'B', 'M'};
  // The file header takes 14 bytes: the two letters, the file size, four reserved bytes and the
  // offset of the pixels, which therefore follow directly after header, masks and palette.
  Put32(out, uint32_t(14 + h.size() + s.Pixels.size()));
  Put32(out, 0);
  Put32(out, uint32_t(14 + h.size()));
  out.insert(out.end(), h.begin(), h.end());
  out.insert(out.end(), s.Pixels.begin(), s.Pixels.end());
  return out;
}

// Rows of `bpp`-bit values (bottom-up when the height is positive), each padded to 4 bytes.
std::vector<uint8_t> Rows(int width, int height, int bpp, const std::function<uint32_t(int, int)>& value) {
  std::vector<uint8_t> out;
  for (int r = 0; r < std::abs(height); ++r) {
    // For a positive height the first row stored is the bottom one: with height 3, r = 0 holds y =
    // 2. `value` is thus asked in picture coordinates whichever way the rows are stored.
    const int y = height > 0 ? std::abs(height) - 1 - r : r;
    std::vector<uint8_t> row;
    // Pixels smaller than a byte are packed from the high bits down: at 4 bits, x = 0 is shifted
    // by 4 and x = 1 by 0. The value must fit its bits here, or it would spill into the pixel to
    // its left.
    if (bpp < 8) {
      row.assign(size_t((width * bpp + 7) / 8), 0);
      for (int x = 0; x < width; ++x)
        row[size_t(x * bpp / 8)] |= uint8_t(value(x, y) << (8 - bpp - (x * bpp) % 8));
    } else {
      // Whole bytes go out low byte first, and bits above the depth are dropped. The depth must be
      // a multiple of 8, so callers round 12 and 15 bits up to 16.
      for (int x = 0; x < width; ++x)
        for (int k = 0; k < bpp / 8; ++k) row.push_back(uint8_t(value(x, y) >> (8 * k)));
    }
    while (row.size() % 4) row.push_back(0);
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

// A fixed pattern computed from the coordinates, so a failing picture comes out the same on the
// next run. The products are unsigned and may wrap.
uint32_t Mix(int x, int y) { return uint32_t(x * 2654435761u ^ y * 40503u ^ (x + y) * 97u); }

// The mask clears the top byte, leaving the 0x00RRGGBB form that BmpSpec::Palette holds.
std::vector<uint32_t> Colors(int n) {
  std::vector<uint32_t> palette;
  for (int i = 0; i < n; ++i) palette.push_back(Mix(i, 7 * i + 1) & 0xFFFFFF);
  return palette;
}

// Compare answers just whether the two readers agree, which includes both refusing. The tests that
// know the right outcome use ExpectRead or ExpectRefused, which decode once more to tell which of
// the two it was.
class BitmapDecoder : public testing::Test {
 protected:
  // Reads `bytes` both ways; answers "" when they agree, else how they differ.
  std::string Compare(const std::vector<uint8_t>& bytes) {
    const std::string path = Dir.Path() + "/picture.bmp";
    // The desktop loader reads from a path, so the bytes go through a file. The stream is a
    // temporary that closes at the end of this statement; the file is complete before LoadPicture
    // opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               std::streamsize(bytes.size()));
    plat::Picture sdl, ours;
    std::string sdlError, ourError;
    const bool sdlOk = plat::LoadPicture(path, sdl, sdlError);
    // The size check runs first and the decoder is skipped when it refuses; ourError then holds
    // the reason from whichever of the two said no.
    const bool ourOk = plat::CheckPictureSize(path, bytes, ourError) && plat::DecodeBitmap(bytes, ours, ourError);
    if (sdlOk != ourOk)
      return sdlOk ? "refused (" + ourError + ") what SDL reads" : "read what SDL refuses (" + sdlError + ")";
    // Both refuse, which counts as agreement; the wording of the two errors is not compared.
    if (!sdlOk) return "";
    if (sdl.Width != ours.Width || sdl.Height != ours.Height)
      return "size " + std::to_string(ours.Width) + " x " + std::to_string(ours.Height) + " instead of " +
             std::to_string(sdl.Width) + " x " + std::to_string(sdl.Height);
    for (int y = 0; y < sdl.Height; ++y)
      for (int x = 0; x < sdl.Width; ++x)
        if (!(sdl.At(x, y) == ours.At(x, y))) {
          // Reports the first differing pixel and stops. Six hex digits and the closing zero need
          // seven of the eight characters.
          const auto hex = [](plat::Rgb c) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%02x%02x%02x", c.R, c.G, c.B);
            return std::string(buf);
          };
          return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " + hex(ours.At(x, y)) +
                 " instead of " + hex(sdl.At(x, y));
        }
    return "";
  }
  // Accepted by both, with the same pixels.
  void ExpectRead(const BmpSpec& spec, const std::string& what) {
    const std::vector<uint8_t> bytes = Encode(spec);
    EXPECT_EQ(Compare(bytes), "") << what;
    plat::Picture p;
    std::string error;
    // Needed beside Compare, which would also answer "" if both readers refused the file.
    EXPECT_TRUE(plat::DecodeBitmap(bytes, p, error)) << what << ": " << error;
  }
  void ExpectRefused(const BmpSpec& spec, const std::string& what) {
    const std::vector<uint8_t> bytes = Encode(spec);
    EXPECT_EQ(Compare(bytes), "") << what;
    plat::Picture p;
    std::string error;
    // Calls the decoder without the size check in front, so it must refuse the bytes by itself,
    // and with a message.
    EXPECT_FALSE(plat::DecodeBitmap(bytes, p, error)) << what;
    EXPECT_FALSE(error.empty()) << what;
  }
  TempDir Dir;
};

TEST_F(BitmapDecoder, TheSheetsOfTheBuild) {
  for (const char* name : {"Rilo-J", "Rilo-M1", "Rilo-M2", "Rilo-M3", "Rilo-M4", "Rilo-E", "Rilo-CB",
                           "Rilo-B", "Font", "Title"}) {
    std::ifstream in(std::string(RILO_GAME_DIR) + "/" + name + ".bmp", std::ios::binary);
    // Fails at once with the sheet's name when the file cannot be opened, instead of comparing an
    // empty file.
    ASSERT_TRUE(in) << name;
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(Compare(bytes), "") << name;
  }
}

TEST_F(BitmapDecoder, DirectColourDepthsAndLayouts) {
  // An odd width makes row padding matter: 13 pixels take 39 bytes at 24 bits, stored as 40, and
  // 26 bytes at 16 bits, stored as 28.
  const int w = 13, h = 7;
  struct Case {
    const char* What;
    int Bpp;
    uint32_t Compression, HeaderSize;
    // In the format's order: red, green, blue and, where the header has room for it, alpha.
    std::vector<uint32_t> Masks;
  } cases[] = {
      {"24-bit", 24, 0, 40, {}},
      {"24-bit, version 4 header", 24, 0, 108, {}},
      {"24-bit, version 5 header", 24, 0, 124, {}},
      {"24-bit, core header", 24, 0, 12, {}},
      {"24-bit, OS/2 header", 24, 0, 64, {}},
      {"32-bit", 32, 0, 40, {}},
      {"16-bit 5-5-5", 16, 0, 40, {}},
      {"15-bit", 15, 0, 40, {}},
      {"16-bit 5-6-5 bit fields", 16, 3, 40, {0xF800, 0x07E0, 0x001F}},
      {"16-bit 5-5-5 bit fields", 16, 3, 40, {0x7C00, 0x03E0, 0x001F}},
      {"16-bit blue-first 5-6-5", 16, 3, 40, {0x001F, 0x07E0, 0xF800}},
      {"16-bit 4-4-4-4 in a version 3 header", 16, 3, 56, {0x0F00, 0x00F0, 0x000F, 0xF000}},
      {"16-bit 1-5-5-5", 16, 3, 56, {0x7C00, 0x03E0, 0x001F, 0x8000}},
      {"16-bit 5-5-5-1", 16, 3, 56, {0xF800, 0x07C0, 0x003E, 0x0001}},
      {"16-bit 5-5-6 taken as 5-6-5", 16, 3, 40, {0x003F, 0x07C0, 0xF800}},
      {"32-bit bit fields, red first", 32, 3, 40, {0xFF000000, 0x00FF0000, 0x0000FF00}},
      {"32-bit bit fields, blue last", 32, 3, 40, {0x000000FF, 0x0000FF00, 0x00FF0000}},
      {"32-bit bit fields with alpha", 32, 3, 108, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}},
      {"32-bit 2-10-10-10", 32, 3, 56, {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
      {"24-bit bit fields, red first", 24, 3, 40, {0x0000FF, 0x00FF00, 0xFF0000}},
      {"32-bit, unknown compression", 32, 7, 40, {}},
      {"16-bit, unknown compression", 16, 7, 40, {}},
      {"8-bit 3-3-2 bit fields", 8, 3, 40, {0xE0, 0x1C, 0x03}},
      {"12-bit", 12, 0, 40, {}},
      {"12-bit 4-4-4 bit fields", 12, 3, 40, {0x0F00, 0x00F0, 0x000F}},
      {"12-bit blue-first 4-4-4 bit fields", 12, 3, 40, {0x000F, 0x00F0, 0x0F00}},
      {"15-bit blue-first bit fields", 15, 3, 40, {0x001F, 0x03E0, 0x7C00}},
  };
  for (const Case& c : cases)
    for (int32_t height : {h, -h}) {
      BmpSpec spec;
      spec.HeaderSize = c.HeaderSize;
      spec.Width = w;
      // The core header cannot express a negative height, so this case stays bottom-up in both
      // passes.
      spec.Height = c.HeaderSize == 12 ? h : height;
      spec.Bpp = c.Bpp;
      spec.Compression = c.Compression;
      spec.Masks = c.Masks;
      // Pixels of 12 and 15 bits are stored in two whole bytes: (12 + 7) / 8 * 8 = 16.
      spec.Pixels = Rows(w, spec.Height, (c.Bpp + 7) / 8 * 8, Mix);
      ExpectRead(spec, std::string(c.What) + (spec.Height < 0 ? ", top-down" : ""));
    }
}

TEST_F(BitmapDecoder, EveryChannelLevelOfSixteenBits) {
  BmpSpec spec;
  spec.Width = 256;
  spec.Height = 256;
  spec.Bpp = 16;
  // y * 256 + x gives each of the 65536 values of a 16-bit pixel exactly once, so the widening of
  // each channel to 8 bits is compared at all its levels.
  spec.Pixels = Rows(256, 256, 16, [](int x, int y) { return uint32_t(y * 256 + x); });
  ExpectRead(spec, "5-5-5");
  // The pixel bytes stay the same from here on; just the header changes how they are split into
  // channels.
  spec.Compression = 3;
  spec.Masks = {0xF800, 0x07E0, 0x001F};
  ExpectRead(spec, "5-6-5");
  spec.Masks = {0x0F00, 0x00F0, 0x000F, 0xF000};
  // Four masks take 16 bytes, which makes the header 40 + 16 = 56 bytes long.
  spec.HeaderSize = 56;
  ExpectRead(spec, "4-4-4-4");
}

TEST_F(BitmapDecoder, Palettes) {
  const int w = 11, h = 5;
  for (int bpp : {1, 2, 4, 8})
    for (uint32_t header : {12u, 40u, 124u}) {
      // 2, 4, 16 or 256 colours.
      const int entries = 1 << bpp;
      BmpSpec spec;
      spec.HeaderSize = header;
      spec.Width = w;
      spec.Height = h;
      spec.Bpp = bpp;
      spec.Palette = Colors(entries);
      spec.Pixels = Rows(w, h, bpp, [entries](int x, int y) { return Mix(x, y) % uint32_t(entries); });
      const std::string what = std::to_string(bpp) + "-bit, header " + std::to_string(header);
      ExpectRead(spec, what);
      // A core header has no field for the colours in use, so the rest does not apply to it.
      if (header == 12) continue;
      // Fewer colours in use than the depth holds: read while every pixel stays within them.
      const int used = entries > 2 ? entries / 2 : 1;
      spec.ColorsUsed = uint32_t(used);
      spec.Palette = Colors(used);
      spec.Pixels = Rows(w, h, bpp, [used](int x, int y) { return Mix(x, y) % uint32_t(used); });
      ExpectRead(spec, what + ", " + std::to_string(used) + " colours");
      // One pixel, at (3, 2), holds the first index past the palette, and the others hold 0. A
      // single bad index must be enough to refuse the whole picture.
      spec.Pixels = Rows(w, h, bpp, [used](int x, int y) { return x == 3 && y == 2 ? uint32_t(used) : 0u; });
      ExpectRefused(spec, what + ", a pixel past the colours in use");
    }
  BmpSpec more;
  more.Width = 4;
  more.Height = 4;
  more.Bpp = 8;
  more.ColorsUsed = 300;  // more than 8 bits hold: taken as 256
  // The file holds 256 entries although the header claims 300. Taking the header at its word would
  // look for the pixels 44 entries too far on, or read past the palette.
  more.Palette = Colors(256);
  // The largest index is 3 * 60 + 3 = 183, well inside the palette.
  more.Pixels = Rows(4, 4, 8, [](int x, int y) { return uint32_t(x * 60 + y); });
  ExpectRead(more, "300 colours");
}

// Lets the tables below be written as plain numbers and characters; each value is cut to its low
// byte.
std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<uint8_t> out;
  for (int v : values) out.push_back(uint8_t(v));
  return out;
}

TEST_F(BitmapDecoder, RunLengthCoding) {
  struct Case {
    const char* What;
    int Bpp;
    uint32_t Compression;
    // A pair is a count and a value. After a zero, 0 ends the row, 1 ends the picture, 2 moves
    // right and up by the next two bytes, and 3 or more is that many literal pixels padded to an
    // even number of bytes. So {1, 6, 0, 2, 2, 1, 3, 7, 0, 1} sets one pixel, moves from x = 1 to
    // x = 3 one row up, and sets three more.
    std::vector<uint8_t> Data;
    // Runs that leave the picture are still read; data that stops before the 0, 1 that ends the
    // picture is refused.
    bool Read;
  } cases[] = {
      {"8-bit runs and end of line", 8, 1, Bytes({3, 5, 2, 9, 0, 0, 5, 1, 0, 1}), true},
      {"8-bit absolute run with padding", 8, 1, Bytes({0, 3, 7, 8, 9, 0, 2, 4, 0, 1}), true},
      {"8-bit delta", 8, 1, Bytes({1, 6, 0, 2, 2, 1, 3, 7, 0, 1}), true},
      {"8-bit run past the row's end", 8, 1, Bytes({20, 4, 0, 1}), true},
      {"8-bit rows above the top", 8, 1, Bytes({0, 2, 0, 9, 2, 3, 0, 1}), true},
      {"8-bit without its end", 8, 1, Bytes({3, 5, 0, 0, 2, 9}), false},
      {"8-bit cut in an absolute run", 8, 1, Bytes({0, 5, 1, 2}), false},
      {"4-bit runs", 4, 2, Bytes({5, 0x1F, 0, 0, 4, 0x23, 0, 1}), true},
      {"4-bit absolute runs with padding", 4, 2, Bytes({0, 5, 0x12, 0x34, 0x50, 0, 0, 0, 0, 3, 0x67, 0x80, 0, 1}), true},
      {"4-bit without its end", 4, 2, Bytes({5, 0x1F}), false},
  };
  for (const Case& c : cases) {
    BmpSpec spec;
    // Small on purpose: the run of 20 passes the end of a 6-pixel row, and the move up by 9 leaves
    // a picture 4 rows high.
    spec.Width = 6;
    spec.Height = 4;
    spec.Bpp = c.Bpp;
    spec.Compression = c.Compression;
    // A full palette, so an index can never be the reason for a refusal here.
    spec.Palette = Colors(1 << c.Bpp);
    spec.Pixels = c.Data;
    if (c.Read)
      ExpectRead(spec, c.What);
    else
      ExpectRefused(spec, c.What);
  }
}

TEST_F(BitmapDecoder, RefusedHeaders) {
  // An ordinary 24-bit picture that both readers take; each case changes what its name says, so
  // the refusal comes from that change.
  BmpSpec good;
  good.Width = 3;
  good.Height = 2;
  // Three pixels are 9 bytes, padded to 12, so the picture has 24 bytes and "rows cut short"
  // leaves 23.
  good.Pixels = Rows(3, 2, 24, Mix);
  struct Case {
    const char* What;
    std::function<void(BmpSpec&)> Change;
  } cases[] = {
      {"zero width", [](BmpSpec& s) { s.Width = 0; }},
      {"negative width", [](BmpSpec& s) { s.Width = -3; }},
      {"zero height", [](BmpSpec& s) { s.Height = 0; }},
      {"no depth", [](BmpSpec& s) { s.Bpp = 0; }},
      {"3 bits", [](BmpSpec& s) { s.Bpp = 3; }},
      {"13 bits", [](BmpSpec& s) { s.Bpp = 13; }},
      {"48 bits", [](BmpSpec& s) { s.Bpp = 48; }},
      {"a header of 20 bytes", [](BmpSpec& s) { s.HeaderSize = 20; }},
      {"unknown bit fields", [](BmpSpec& s) { s.Bpp = 32, s.Compression = 3, s.Masks = {0xF0, 0xF00, 0xF000}; }},
      {"4-4-4 without alpha in 16 bits",
       [](BmpSpec& s) { s.Bpp = 16, s.Compression = 3, s.Masks = {0x0F00, 0x00F0, 0x000F}; }},
      {"rows cut short", [](BmpSpec& s) { s.Pixels.resize(s.Pixels.size() - 1); }},
      {"far too wide", [](BmpSpec& s) { s.Width = 100000; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so the changes do not add up.
    BmpSpec spec = good;
    c.Change(spec);
    ExpectRefused(spec, c.What);
  }
  // Too short even for the two letters at the start: neither reader may fail in its own way on an
  // empty file or a single byte.
  EXPECT_EQ(Compare({}), "");
  EXPECT_EQ(Compare(Bytes({'B'})), "");
  // Cut inside the header, where the sizes read partly as zero: still 65535 x 14335 claimed.
  const std::vector<uint8_t> cut = Bytes({'B', 'M', 0x52, 0, 0, 0, 0, 0, 0, 0, 0x4A, 0, 0, 0, 12, 0, 0, 0,
                                          0xFF, 0xFF, 0xFF, 0x37, 0, 3, 12});
  std::string error;
  // These 25 bytes are one short of a file header and a core header (14 + 12). The size check must
  // refuse the claimed size before a picture of that size is set up.
  EXPECT_FALSE(plat::CheckPictureSize("cut.bmp", cut, error));
  EXPECT_EQ(Compare(cut), "");
  // Wrong letters at the start: not a bitmap at all.
  EXPECT_EQ(Compare(Bytes({'P', 'K', 3, 4})), "");
}

// Damaged copies of small files of several layouts: every cut, and random bytes changed.
TEST_F(BitmapDecoder, DamagedFiles) {
  std::vector<std::vector<uint8_t>> originals;
  BmpSpec spec;
  spec.Width = 5;
  spec.Height = 3;
  spec.Pixels = Rows(5, 3, 24, Mix);
  originals.push_back(Encode(spec));
  // The spec is changed step by step, so each file keeps the size and the header length of the one
  // before unless they are set again.
  spec.Bpp = 8;
  spec.Palette = Colors(256);
  spec.Pixels = Rows(5, 3, 8, Mix);
  originals.push_back(Encode(spec));
  spec.Bpp = 4;
  spec.Compression = 2;
  spec.Palette = Colors(16);
  // Holds each kind of code: a run, literal pixels that pass the end of the 5-pixel row (4 + 3 =
  // 7), the end of a row, a move and the end of the picture. Damage can thus turn one kind into
  // another.
  spec.Pixels = Bytes({4, 0x12, 0, 3, 0x45, 0x60, 0, 0, 0, 2, 1, 0, 1});
  originals.push_back(Encode(spec));
  // Starts over, since the palette and the run-length code must not carry into the bit-field file.
  spec = BmpSpec{};
  spec.Width = 4;
  spec.Height = -2;
  spec.Bpp = 16;
  spec.Compression = 3;
  spec.HeaderSize = 56;
  // The zero fourth mask says that there is no alpha; it is written because a 56-byte header has a
  // place for it.
  spec.Masks = {0xF800, 0x07E0, 0x001F, 0};
  spec.Pixels = Rows(4, -2, 16, Mix);
  originals.push_back(Encode(spec));

  // A fixed seed, and a generator whose sequence the C++ standard defines, give the same damage on
  // each run. The rounds share one generator, so repeating a single round needs those before it.
  std::mt19937 random(18);
  // Counted over all files: after five differences both loops stop, so a broken decoder does not
  // bury the log in failures.
  int differences = 0;
  for (size_t n = 0; n < originals.size(); ++n) {
    const std::vector<uint8_t>& original = originals[n];
    // Each length from the empty file to one byte short, so the cuts fall inside each field, the
    // palette and the pixels.
    for (size_t cut = 0; cut < original.size() && differences < 5; ++cut) {
      const std::string diff = Compare({original.begin(), original.begin() + std::ptrdiff_t(cut)});
      if (!diff.empty()) ++differences;
      EXPECT_EQ(diff, "") << "file " << n << " cut at " << cut;
    }
    for (int round = 0; round < 300 && differences < 5; ++round) {
      // Damage always starts from the intact file and does not pile up over the rounds.
      std::vector<uint8_t> bytes = original;
      // One to three changes at random places. A place may come up twice or get its old value
      // again, so some rounds change fewer bytes.
      for (int k = 1 + int(random() % 3); k > 0; --k) bytes[random() % bytes.size()] = uint8_t(random());
      // Whether a damaged file is still readable is not known beforehand, so agreement with the
      // desktop loader is the whole test: the same pixels, or both refuse.
      const std::string diff = Compare(bytes);
      if (!diff.empty()) ++differences;
      EXPECT_EQ(diff, "") << "file " << n << " changed, round " << round;
    }
  }
}

}  // namespace
