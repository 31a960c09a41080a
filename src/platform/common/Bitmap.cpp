#include "platform/common/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/Files.h"

namespace plat {

namespace {

constexpr uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

// The file as a stream that reads like SDL's memory stream: a read past the end copies what
// there is and reports a short read; a seek stays within the file.
class Stream {
 public:
  explicit Stream(const std::vector<uint8_t>& bytes) : Bytes(bytes) {}
  // Copies up to `n` bytes; answers how many there were.
  size_t Read(void* out, size_t n) {
    const size_t have = std::min(n, Bytes.size() - Pos);
    if (have > 0) std::memcpy(out, Bytes.data() + Pos, have);
    Pos += have;
    return have;
  }
  bool Byte(uint8_t& b) { return Read(&b, 1) == 1; }
  uint32_t U16() {
    uint8_t b[2] = {};
    Read(b, 2);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8;
  }
  uint32_t U32() {
    uint8_t b[4] = {};
    Read(b, 4);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
  }
  size_t Tell() const { return Pos; }
  void Seek(uint64_t to) { Pos = static_cast<size_t>(std::min<uint64_t>(to, Bytes.size())); }

 private:
  const std::vector<uint8_t>& Bytes;
  size_t Pos = 0;
};

struct Masks {
  uint32_t R = 0, G = 0, B = 0, A = 0;
};

// The pixel layouts SDL makes a surface of for a bitmap's bits per pixel and channel masks
// (all zero: the layout that depth stands for); nothing for any other.
std::optional<Masks> KnownLayout(int bpp, Masks m) {
  const auto is = [&m](uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return m.R == r && m.G == g && m.B == b && m.A == a;
  };
  switch (bpp) {
    case 8:
      if (m.R == 0) return Masks{};  // paletted
      if (is(0xE0, 0x1C, 0x03, 0)) return m;
      return std::nullopt;
    case 12:
      if (m.R == 0 || is(0x0F00, 0x00F0, 0x000F, 0)) return Masks{0x0F00, 0x00F0, 0x000F, 0};
      if (is(0x000F, 0x00F0, 0x0F00, 0)) return m;
      return std::nullopt;
    case 15:
      if (m.R == 0) return Masks{0x7C00, 0x03E0, 0x001F, 0};
      [[fallthrough]];
    case 16: {
      if (m.R == 0) return Masks{0xF800, 0x07E0, 0x001F, 0};
      static constexpr Masks kKnown[] = {
          {0x7C00, 0x03E0, 0x001F, 0},      {0x001F, 0x03E0, 0x7C00, 0},
          {0x0F00, 0x00F0, 0x000F, 0xF000}, {0xF000, 0x0F00, 0x00F0, 0x000F},
          {0x000F, 0x00F0, 0x0F00, 0xF000}, {0x00F0, 0x0F00, 0xF000, 0x000F},
          {0x7C00, 0x03E0, 0x001F, 0x8000}, {0xF800, 0x07C0, 0x003E, 0x0001},
          {0x001F, 0x03E0, 0x7C00, 0x8000}, {0x003E, 0x07C0, 0xF800, 0x0001},
          {0xF800, 0x07E0, 0x001F, 0},      {0x001F, 0x07E0, 0xF800, 0},
      };
      for (const Masks& k : kKnown)
        if (is(k.R, k.G, k.B, k.A)) return k;
      if (is(0x003F, 0x07C0, 0xF800, 0)) return Masks{0xF800, 0x07E0, 0x001F, 0};  // taken as 5-6-5
      return std::nullopt;
    }
    case 24:  // byte orders: only the red mask tells them apart
      if (m.R == 0 || m.R == 0xFF0000) return Masks{0xFF0000, 0x00FF00, 0x0000FF, 0};
      if (m.R == 0x0000FF) return Masks{0x0000FF, 0x00FF00, 0xFF0000, 0};
      return std::nullopt;
    case 32: {
      if (m.R == 0) return Masks{0xFF0000, 0xFF00, 0xFF, 0};
      static constexpr Masks kKnown[] = {
          {0x00FF0000, 0x0000FF00, 0x000000FF, 0},          {0xFF000000, 0x00FF0000, 0x0000FF00, 0},
          {0x000000FF, 0x0000FF00, 0x00FF0000, 0},          {0x0000FF00, 0x00FF0000, 0xFF000000, 0},
          {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
          {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
          {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
      };
      for (const Masks& k : kKnown)
        if (is(k.R, k.G, k.B, k.A)) return k;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// One channel of a pixel, widened to 8 bits as SDL widens it.
uint8_t Channel(uint32_t pixel, uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0, bits = 0;
  while (!((mask >> shift) & 1)) ++shift;
  while (shift + bits < 32 && ((mask >> (shift + bits)) & 1)) ++bits;
  const uint32_t v = (pixel & mask) >> shift;
  if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
  return static_cast<uint8_t>(v * 255 / ((1u << bits) - 1));
}

// Run-length encoded pixels, 8 or 4 bits a code, into the surface bytes: rows from the bottom,
// runs that go past a row's end carry on into the following bytes, writes outside the surface
// are dropped. False when the data ends before the end-of-picture code.
bool ReadRle(Stream& in, std::vector<uint8_t>& bits, int64_t pitch, int64_t height, bool rle8) {
  const int64_t size = pitch * height;
  int64_t row = (height - 1) * pitch, ofs = 0;
  const auto put = [&](uint8_t v) {
    const int64_t spot = row + ofs++;
    if (spot >= 0 && spot < size) bits[static_cast<size_t>(spot)] = v;
  };
  for (;;) {
    uint8_t count = 0;
    if (!in.Byte(count)) return false;
    if (count) {  // a run of one value, or of two alternating nibbles
      uint8_t pixel = 0;
      if (!in.Byte(pixel)) return false;
      if (rle8) {
        while (count--) put(pixel);
      } else {
        for (int i = 0; i < count; ++i) put(i % 2 ? pixel & 0x0F : pixel >> 4);
      }
      continue;
    }
    uint8_t code = 0;
    if (!in.Byte(code)) return false;
    switch (code) {
      case 0:  // end of line
        ofs = 0;
        row -= pitch;
        break;
      case 1:  // end of picture
        return true;
      case 2: {  // move right and up
        uint8_t dx = 0, dy = 0;
        if (!in.Byte(dx)) return false;
        ofs += dx;
        if (!in.Byte(dy)) return false;
        row -= dy * pitch;
        break;
      }
      default: {  // `code` values as they are, padded to a 16-bit boundary
        const bool pad = rle8 ? (code & 1) != 0 : (((code + 1) >> 1) & 1) != 0;
        for (int i = 0; i < code;) {
          uint8_t pixel = 0;
          if (!in.Byte(pixel)) return false;
          put(rle8 ? pixel : pixel >> 4);
          if (!rle8 && ++i < code) put(pixel & 0x0F);
          ++i;
        }
        uint8_t skip = 0;
        if (pad && !in.Byte(skip)) return false;
        break;
      }
    }
  }
}

}  // namespace

bool CheckPictureSize(const std::string& name, const std::vector<uint8_t>& file, std::string& error) {
  if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') return true;  // the decoder refuses it
  // The header's fields as the decoders read them: what a short file lacks reads as zero.
  std::vector<uint8_t> h(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(file.size(), 26)));
  h.resize(26, 0);
  auto u16 = [&h](int at) { return uint32_t{h[at]} | uint32_t{h[at + 1]} << 8; };
  auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
  int64_t width = 0, height = 0;
  if (u32(14) == 12) {  // the old core header: 16-bit sizes
    width = u16(18);
    height = u16(20);
  } else {
    width = static_cast<int32_t>(u32(18));
    height = static_cast<int32_t>(u32(22));
  }
  if (width >= -MaxPictureSide && width <= MaxPictureSide && height >= -MaxPictureSide &&
      height <= MaxPictureSide)
    return true;
  error = "Bitmap " + Quoted(name) + " is too large (" + std::to_string(width) + " x " +
          std::to_string(height) + " pixels; at most " + std::to_string(MaxPictureSide) +
          " per side)";
  return false;
}

bool DecodeBitmap(const std::vector<uint8_t>& file, Picture& picture, std::string& error) {
  const auto fail = [&error](const std::string& why) {
    error = why;
    return false;
  };
  Stream in(file);
  char magic[2] = {};
  if (in.Read(magic, 2) != 2) return fail("Error reading from datastream");
  if (magic[0] != 'B' || magic[1] != 'M') return fail("File is not a Windows BMP file");
  in.U32();  // file size
  in.U32();  // reserved
  const uint32_t offBits = in.U32();

  // The info header. Fields a short file lacks read as zero.
  const uint32_t headerSize = in.U32();
  int32_t width = 0, height = 0;
  int bpp = 0;
  uint32_t compression = BI_RGB, colorsUsed = 0;
  Masks masks;
  if (headerSize == 12) {  // the old core header
    width = static_cast<int32_t>(in.U16());
    height = static_cast<int32_t>(in.U16());
    in.U16();  // planes
    bpp = static_cast<int>(in.U16());
  } else if (headerSize >= 40) {
    width = static_cast<int32_t>(in.U32());
    height = static_cast<int32_t>(in.U32());
    in.U16();  // planes
    bpp = static_cast<int>(in.U16());
    compression = in.U32();
    for (int i = 0; i < 3; ++i) in.U32();  // image size, resolution
    colorsUsed = in.U32();
    in.U32();           // important colours
    if (headerSize != 64) {  // 64: the incompatible header of the OS/2 format, read no further
      // Bit fields follow the version 1 header, or are part of a version 2 header and later.
      if (compression == BI_BITFIELDS) {
        masks.R = in.U32();
        masks.G = in.U32();
        masks.B = in.U32();
        if (headerSize >= 56) masks.A = in.U32();
      } else {
        if (headerSize >= 52) in.U32(), in.U32(), in.U32();
        if (headerSize >= 56) in.U32();
      }
    }
    const size_t read = in.Tell() - 14;
    if (headerSize > read) in.Seek(in.Tell() + (headerSize - read));
  }
  if (width <= 0 || height == 0)
    return fail("BMP file with bad dimensions (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  if (width > MaxPictureSide || height > MaxPictureSide || height < -MaxPictureSide)
    return fail("BMP file too large (" + std::to_string(width) + "x" + std::to_string(height) + ")");
  const bool topDown = height < 0;
  if (topDown) height = -height;

  // 1, 2 and 4-bit pixels are widened to bytes.
  int expand = 0;
  switch (bpp) {
    case 1: case 2: case 4: expand = bpp; bpp = 8; break;
    case 0: case 3: case 5: case 6: case 7:
      return fail(std::to_string(bpp) + "-bpp BMP images are not supported");
    default: break;
  }
  if (compression == BI_RGB) {
    if (bpp == 15 || bpp == 16) masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (bpp == 24) masks = {0xFF0000, 0x00FF00, 0x0000FF, 0};
    if (bpp == 32) masks = {0xFF0000, 0x00FF00, 0x0000FF, 0xFF000000};
  } else if (compression != BI_BITFIELDS) {
    masks = {};
  }
  const std::optional<Masks> layout = KnownLayout(bpp, masks);
  if (!layout) return fail("Unknown pixel format");
  const bool paletted = bpp == 8 && layout->R == 0;
  const int bytesPerPixel = (bpp + 7) / 8;
  const int64_t pitch = (int64_t{width} * bytesPerPixel + 3) & ~int64_t{3};
  std::vector<uint8_t> bits(static_cast<size_t>(pitch * height), 0);

  // The palette: unread entries stay white, entries past the ones in use show black.
  Rgb palette[256];
  std::fill(std::begin(palette), std::end(palette), Rgb{255, 255, 255});
  uint32_t colors = 0;
  if (paletted) {
    in.Seek(14 + uint64_t{headerSize});
    colors = colorsUsed == 0 || colorsUsed > 256 ? 256 : colorsUsed;
    for (uint32_t i = 0; i < colors; ++i) {
      in.Byte(palette[i].B);
      in.Byte(palette[i].G);
      in.Byte(palette[i].R);
      uint8_t reserved = 0;
      if (headerSize != 12) in.Byte(reserved);
    }
    for (uint32_t i = colors; i < 256; ++i) palette[i] = Rgb{};
  }

  in.Seek(offBits);
  if (compression == BI_RLE8 || compression == BI_RLE4) {
    if (!ReadRle(in, bits, pitch, height, compression == BI_RLE8)) return fail("Error reading from BMP");
  } else {
    const int64_t filePitch = expand ? (int64_t{width} * expand + 7) / 8 : pitch;
    const int64_t pad = (4 - filePitch % 4) % 4;
    for (int64_t r = 0; r < height; ++r) {
      uint8_t* row = &bits[static_cast<size_t>((topDown ? r : height - 1 - r) * pitch)];
      if (expand) {
        uint8_t pixel = 0;
        for (int32_t x = 0; x < width; ++x) {
          if (x % (8 / expand) == 0 && !in.Byte(pixel)) return fail("Error reading from BMP");
          row[x] = static_cast<uint8_t>(pixel >> (8 - expand));
          if (row[x] >= colors) return fail("A BMP image contains a pixel with a color out of the palette");
          pixel = static_cast<uint8_t>(pixel << expand);
        }
        for (int64_t i = 0; i < pad; ++i) {
          uint8_t skip = 0;
          in.Byte(skip);
        }
      } else {
        if (in.Read(row, static_cast<size_t>(pitch)) != static_cast<size_t>(pitch))
          return fail("Error reading from datastream");
        if (paletted && colors < 256)
          for (int32_t x = 0; x < width; ++x)
            if (row[x] >= colors) return fail("A BMP image contains a pixel with a color out of the palette");
      }
    }
  }

  picture.Width = width;
  picture.Height = height;
  picture.Pixels.resize(static_cast<size_t>(width) * height);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* row = &bits[static_cast<size_t>(y * pitch)];
    for (int32_t x = 0; x < width; ++x) {
      Rgb& out = picture.At(x, y);
      if (paletted) {
        out = palette[row[x]];
        continue;
      }
      uint32_t p = 0;
      for (int k = 0; k < bytesPerPixel; ++k) p |= uint32_t{row[x * bytesPerPixel + k]} << (8 * k);
      out = {Channel(p, layout->R), Channel(p, layout->G), Channel(p, layout->B)};
    }
  }
  return true;
}

}  // namespace plat
