/*
 * Turns a glyph atlas into file bytes and back, and composes captions from it. A loaded atlas
 * comes through ReadGlyphAtlas, which hands the bytes to DecodeGlyphAtlas, where each count and
 * size is checked before it is used. AtlasText::Render then picks the face by style, turns the
 * caption into code points, looks each up in the face and merges the bitmaps into one image. The
 * lookup is a binary search, so it depends on the ascending order that decoding enforces.
 */
#include "platform/common/GlyphAtlas.h"

#include <algorithm>
#include <cstdlib>

namespace plat {

namespace {

constexpr char kMagic[4] = {'R', 'L', 'G', 'A'};
constexpr uint16_t kVersion = 1;
// Bounds a well-formed file stays within; anything beyond is refused before it is allocated.
constexpr int kMaxFaces = 64, kMaxSide = 1024, kMaxOffset = 4096;

void Put8(std::vector<uint8_t>& out, uint32_t v) { out.push_back(static_cast<uint8_t>(v)); }
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  Put8(out, v);
  Put8(out, v >> 8);
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v);
  Put16(out, v >> 16);
}

// A cursor over the file's bytes, low byte first. The reads and Skip do not check bounds, so the
// caller asks Has beforehand; that keeps At within the size, and the subtraction in Has cannot
// wrap.
class Reader {
 public:
  explicit Reader(const std::vector<uint8_t>& bytes) : Bytes(bytes) {}
  bool Has(size_t n) const { return Bytes.size() - At >= n; }
  uint32_t U8() { return Bytes[At++]; }
  uint32_t U16() {
    // The low part is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    const uint32_t lo = U8();
    return lo | U8() << 8;
  }
  // Restores the sign that the encoder's cast to 16 bits folded in: -2 is stored as FE FF, reads
  // as 0xFFFE and comes back as -2.
  int S16() { return static_cast<int16_t>(U16()); }
  uint32_t U32() {
    const uint32_t lo = U16();
    return lo | U16() << 16;
  }
  bool AtEnd() const { return At == Bytes.size(); }
  const uint8_t* Here() const { return Bytes.data() + At; }
  void Skip(size_t n) { At += n; }

 private:
  const std::vector<uint8_t>& Bytes;
  size_t At = 0;
};

// Bytes of the fixed fields, 8 for a face and 14 for a glyph. One Has check covers all of them, so
// a field added to the format must be added here too.
constexpr size_t kFaceHeader = 1 + 1 + 2 + 2 + 2;
constexpr size_t kGlyphHeader = 4 + 2 + 2 + 2 + 2 + 2;

}  // namespace

const AtlasGlyph* AtlasFace::Find(uint32_t code) const {
  const auto it = std::lower_bound(Glyphs.begin(), Glyphs.end(), code,
                                   [](const AtlasGlyph& g, uint32_t c) { return g.Code < c; });
  if (it != Glyphs.end() && it->Code == code) return &*it;
  // Code 0 is the lowest possible, so in sorted glyphs the fallback can only stand at the front.
  return !Glyphs.empty() && Glyphs.front().Code == 0 ? &Glyphs.front() : nullptr;
}

// Size and weight must match exactly; there is no nearest face.
const AtlasFace* GlyphAtlas::Find(const LabelStyle& style) const {
  for (const AtlasFace& face : Faces)
    if (face.Face == style.Face && face.SizePx == style.SizePx && face.Bold == style.Bold) return &face;
  return nullptr;
}

// Field order and widths here are the file format: a change needs the same change in
// DecodeGlyphAtlas and a new kVersion.
std::vector<uint8_t> EncodeGlyphAtlas(const GlyphAtlas& atlas) {
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  Put16(out, kVersion);
  Put16(out, static_cast<uint32_t>(atlas.Faces.size()));
  for (const AtlasFace& face : atlas.Faces) {
    Put8(out, face.Face == FontFace::Fixed ? 1 : 0);
    Put8(out, face.Bold ? 1 : 0);
    Put16(out, static_cast<uint32_t>(face.SizePx));
    Put16(out, static_cast<uint32_t>(face.Height));
    Put16(out, static_cast<uint32_t>(face.Glyphs.size()));
    for (const AtlasGlyph& g : face.Glyphs) {
      Put32(out, g.Code);
      Put16(out, static_cast<uint16_t>(g.Left));
      Put16(out, static_cast<uint16_t>(g.Top));
      Put16(out, static_cast<uint32_t>(g.Width));
      Put16(out, static_cast<uint32_t>(g.Rows));
      Put16(out, static_cast<uint16_t>(g.Step));
      out.insert(out.end(), g.Alpha.begin(), g.Alpha.end());
    }
  }
  return out;
}

bool DecodeGlyphAtlas(const std::vector<uint8_t>& bytes, GlyphAtlas& atlas, std::string& error) {
  Reader in(bytes);
  const auto fail = [&error](const std::string& why) {
    error = why;
    return false;
  };
  // The 8 bytes are the magic, the version and the face count, all read below without another
  // check.
  if (!in.Has(8) || !std::equal(kMagic, kMagic + 4, in.Here())) return fail("not a glyph atlas");
  in.Skip(4);
  if (in.U16() != kVersion) return fail("unknown glyph atlas version");
  const int faces = static_cast<int>(in.U16());
  if (faces > kMaxFaces) return fail("too many faces");
  // Filled on the side and moved out only at the end, so a refused file leaves the caller's atlas
  // as it was.
  GlyphAtlas read;
  for (int f = 0; f < faces; ++f) {
    if (!in.Has(kFaceHeader)) return fail("cut short");
    AtlasFace face;
    const uint32_t kind = in.U8(), bold = in.U8();
    if (kind > 1 || bold > 1) return fail("bad face");
    face.Face = kind == 1 ? FontFace::Fixed : FontFace::Proportional;
    face.Bold = bold == 1;
    face.SizePx = static_cast<int>(in.U16());
    face.Height = static_cast<int>(in.U16());
    if (face.Height > kMaxSide) return fail("bad line height");
    const int glyphs = static_cast<int>(in.U16());
    for (int i = 0; i < glyphs; ++i) {
      if (!in.Has(kGlyphHeader)) return fail("cut short");
      AtlasGlyph g;
      g.Code = in.U32();
      g.Left = in.S16();
      g.Top = in.S16();
      g.Width = static_cast<int>(in.U16());
      g.Rows = static_cast<int>(in.U16());
      g.Step = in.S16();
      if (g.Width > kMaxSide || g.Rows > kMaxSide || std::abs(g.Left) > kMaxOffset ||
          std::abs(g.Top) > kMaxOffset || std::abs(g.Step) > kMaxOffset)
        return fail("bad glyph metrics");
      // Strictly ascending, so a duplicate code is refused as well.
      if (!face.Glyphs.empty() && g.Code <= face.Glyphs.back().Code) return fail("glyphs out of order");
      // The metrics were bounded above, so this is at most 1024 * 1024 bytes, and Has confirms
      // they are present before Alpha is allocated.
      const size_t size = static_cast<size_t>(g.Width) * g.Rows;
      if (!in.Has(size)) return fail("cut short");
      g.Alpha.assign(in.Here(), in.Here() + size);
      in.Skip(size);
      face.Glyphs.push_back(std::move(g));
    }
    read.Faces.push_back(std::move(face));
  }
  if (!in.AtEnd()) return fail("trailing bytes");
  atlas = std::move(read);
  return true;
}

bool ReadGlyphAtlas(const std::string& name, GlyphAtlas& atlas, std::string& error) {
  std::vector<uint8_t> bytes;
  if (ReadFile(name, FileKind::Glyphs, bytes, error) != ReadResult::Ok) return false;
  std::string why;
  if (DecodeGlyphAtlas(bytes, atlas, why)) return true;
  error = "Cannot read " + Quoted(name) + ": " + why;
  return false;
}

std::vector<uint32_t> DecodeUtf8(const std::string& text) {
  std::vector<uint32_t> codes;
  for (size_t i = 0; i < text.size();) {
    const auto byte = [&text](size_t at) { return static_cast<uint8_t>(text[at]); };
    const uint32_t b0 = byte(i);
    // The lead byte's top bits tell how many bytes follow: 0xE2 >> 4 is 14, so two. A stray
    // continuation byte or 0xF8 and above gives -1.
    int extra = b0 < 0x80 ? 0 : (b0 >> 5) == 6 ? 1 : (b0 >> 4) == 14 ? 2 : (b0 >> 3) == 30 ? 3 : -1;
    uint32_t code = extra == 0 ? b0 : extra == 1 ? b0 & 0x1F : extra == 2 ? b0 & 0x0F : b0 & 0x07;
    bool ok = extra >= 0 && i + extra < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const uint32_t b = byte(i + k);
      ok = (b >> 6) == 2;
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      code = code << 6 | (b & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are malformed too.
    static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    // C0 80 would give 0, below the 0x80 a two-byte form must reach. Testing ok first also keeps
    // an extra of -1 from indexing kLeast.
    if (ok && (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) ok = false;
    codes.push_back(ok ? code : 0xFFFD);
    // After a malformed sequence only one byte is passed over, so a valid character right behind
    // it is still found.
    i += ok ? static_cast<size_t>(extra) + 1 : 1;
  }
  return codes;
}

// The reverse of the decoding above, in the shortest form: 0x20AC falls below 0x10000 and gives E2
// 82 AC.
std::string EncodeUtf8(uint32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | code >> 6);
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | code >> 12);
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code >> 18);
    out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// Works in two passes over the same glyphs, one to measure and one to draw; both must move the pen
// alike, or bitmaps would land outside the image.
bool AtlasText::Render(const LabelStyle& style, const std::string& caption, TextImage& image) {
  image = TextImage{};
  const AtlasFace* face = Atlas_.Find(style);
  if (!face || caption.empty()) return false;
  std::vector<const AtlasGlyph*> glyphs;
  for (uint32_t code : DecodeUtf8(caption))
    if (const AtlasGlyph* g = face->Find(code)) glyphs.push_back(g);
  // The extent first: every bitmap, the pen's end and the line height.
  int pen = 0, minX = 0, maxX = 0, minY = 0, maxY = face->Height;
  for (const AtlasGlyph* g : glyphs) {
    minX = std::min(minX, pen + g->Left);
    maxX = std::max(maxX, pen + g->Left + g->Width);
    minY = std::min(minY, g->Top);
    maxY = std::max(maxY, g->Top + g->Rows);
    pen += g->Step;
  }
  // A last glyph whose Step reaches past its bitmap, such as a space, still widens the image.
  maxX = std::max(maxX, pen);
  if (maxX - minX <= 0 || maxY - minY <= 0) return false;
  image.W = maxX - minX;
  image.H = maxY - minY;
  image.Alpha.assign(static_cast<size_t>(image.W) * image.H, 0);
  pen = 0;
  for (const AtlasGlyph* g : glyphs) {
    // Shifts the glyph into the image: with a first glyph at Left -3, minX is at most -3, so x0
    // cannot be negative.
    const int x0 = pen + g->Left - minX, y0 = g->Top - minY;
    for (int y = 0; y < g->Rows; ++y) {
      uint8_t* row = &image.Alpha[static_cast<size_t>(y0 + y) * image.W + x0];
      const uint8_t* src = &g->Alpha[static_cast<size_t>(y) * g->Width];
      for (int x = 0; x < g->Width; ++x) row[x] |= src[x];
    }
    pen += g->Step;
  }
  return true;
}

}  // namespace plat
