// The glyph atlas the web page draws its captions from: composed from the atlas, every caption
// of the window's labels has the pixels the desktop's font renderer gives it; the shipped atlas
// file is the one the fonts give; the file reader refuses every broken file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include "game/enemies/SMidBos.h"
#include "game/shell/Labels.h"
#include "game/shell/SKeys.h"
#include "platform/common/GlyphAtlas.h"
#include "platform/native/TtfText.h"
#include "support/TestSupport.h"

namespace {

using plat::AtlasText;
using plat::GlyphAtlas;
using plat::TextImage;

// The bound 0x7F is left out, so this gives the 95 codes from space to '~'. The random captions
// below draw from the same range.
std::vector<uint32_t> Printable() {
  std::vector<uint32_t> codes;
  for (uint32_t c = 0x20; c < 0x7F; ++c) codes.push_back(c);
  return codes;
}

const std::vector<plat::LabelStyle> kStyles(std::begin(labels::All), std::end(labels::All));

class GlyphAtlasTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    ASSERT_TRUE(plat::TtfText().BuildAtlas(kStyles, Printable(), *Built, error)) << error;
  }
  // Filled once, before the first test of the suite runs, then shared, so the fonts are not
  // rendered into an atlas again for each test. It is not deleted and lives until the process
  // ends.
  static inline GlyphAtlas* Built = new GlyphAtlas;

  // Renders `caption` both ways; answers "" when they agree, else what differs.
  static std::string Compare(const plat::LabelStyle& style, const std::string& caption) {
    plat::TtfText fonts;
    // Kept across calls, since Compare runs for thousands of captions. It takes its faces on the
    // first call, by which time SetUpTestSuite has filled Built.
    static AtlasText atlas;
    if (atlas.Atlas().Faces.empty()) atlas.SetAtlas(*Built);
    TextImage want, got;
    const bool wantOk = fonts.Render(style, caption, want), gotOk = atlas.Render(style, caption, got);
    if (wantOk != gotOk) return "rendered by one only";
    // Sizes must agree before the pixel loop: it indexes got.Alpha by the length of want.Alpha,
    // and turns an index into a position by want.W.
    if (want.W != got.W || want.H != got.H)
      return std::to_string(got.W) + " x " + std::to_string(got.H) + " instead of " +
             std::to_string(want.W) + " x " + std::to_string(want.H);
    // Pixels lie row by row, so in an image 10 wide index 23 is reported as (3, 2). Only the first
    // difference is told.
    for (size_t i = 0; i < want.Alpha.size(); ++i)
      if (want.Alpha[i] != got.Alpha[i])
        return "pixel (" + std::to_string(i % want.W) + ", " + std::to_string(i / want.W) + ") is " +
               std::to_string(got.Alpha[i]) + " instead of " + std::to_string(want.Alpha[i]);
    return "";
  }
};

TEST_F(GlyphAtlasTest, ShippedAtlasIsTheOneTheFontsGive) {
  std::ifstream in(std::string(RILO_GAME_DIR) + "/Labels.glyphs", std::ios::binary);
  ASSERT_TRUE(in) << "Labels.glyphs is not built";
  // The stream-buffer iterators take every byte as it is; formatted reading would skip bytes that
  // look like white space.
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  GlyphAtlas shipped;
  std::string error;
  ASSERT_TRUE(plat::DecodeGlyphAtlas(bytes, shipped, error)) << error;
  EXPECT_TRUE(shipped == *Built);
  // Equal contents are not enough: encoding the decoded atlas again must give the file byte for
  // byte.
  EXPECT_EQ(plat::EncodeGlyphAtlas(shipped), bytes);
}

TEST_F(GlyphAtlasTest, EveryGameCaptionHasTheRenderersPixels) {
  TKeyBindings rebound;
  rebound.Left = 'J';
  rebound.Shot = plat::vk::Space;
  std::vector<std::string> captions = {KeyLine(TKeyBindings{}), KeyLine(rebound), "----------",
                                       "--PAUSED--", "SC:0", "SC:2147483647", "=-1"};
  for (int code = 0; code < 256; ++code)  // every key name a rebound key line can show
    if (!plat::vk::KeyName(code).empty()) captions.push_back(plat::vk::KeyName(code) + ":Shot");
  // A bar of ten characters filled from the left: i = 3 gives ">>>.......".
  for (int i = 0; i <= 10; ++i)
    captions.push_back(std::string(static_cast<size_t>(i), '>') + std::string(static_cast<size_t>(10 - i), '.'));
  for (int life = 0; life < 100; ++life) captions.push_back(LifeLine(life));
  for (int rest = 0; rest <= 99; ++rest) captions.push_back("=" + std::to_string(rest));
  for (int slot = 0; slot < 10; ++slot) {
    std::string line = "----------";
    line[static_cast<size_t>(slot)] = 'o';
    captions.push_back(line);
  }
  // Runs 0, 13, 104, 741 and so on to 612029704, which covers numbers of one to nine digits. The
  // next value, 4284207941, still fits in 32 bits and ends the loop, so the product does not wrap.
  for (uint32_t score = 0; score < 4000000000u; score = score * 7 + 13)
    captions.push_back("SC:" + std::to_string(score));
  for (const plat::LabelStyle& style : kStyles)
    for (const std::string& caption : captions)
      EXPECT_EQ(Compare(style, caption), "") << style.SizePx << " px: \"" << caption << "\"";
}

// Any caption of printable characters: every single one, every pair (where neighbours overlap
// or a bitmap reaches past the pen), and random runs of every length up to the key line's.
TEST_F(GlyphAtlasTest, AnyPrintableTextHasTheRenderersPixels) {
  // The fixed seed makes each run test the same captions, so a failure can be repeated.
  std::mt19937 random(18);
  for (const plat::LabelStyle& style : kStyles) {
    // Counted per style: after five differing captions the loops give up on this style and go on
    // with the next, which keeps a broken atlas from flooding the log.
    int failures = 0;
    for (uint32_t a = 0x20; a < 0x7F && failures < 5; ++a) {
      const std::string one(1, static_cast<char>(a));
      // Starts one below the printable range: the pass with 0x1F tests the single character, the
      // other 95 test it followed by each printable one.
      for (uint32_t b = 0x1F; b < 0x7F && failures < 5; ++b) {
        const std::string caption = b < 0x20 ? one : one + static_cast<char>(b);
        const std::string diff = Compare(style, caption);
        if (!diff.empty()) ++failures;
        EXPECT_EQ(diff, "") << style.SizePx << " px: \"" << caption << "\"";
      }
    }
    for (int n = 0; n < 300 && failures < 5; ++n) {
      // Lengths run from 1 to 52; an empty caption is refused and has its own test.
      std::string caption(1 + random() % 52, ' ');
      // The remainder is 0 to 0x5E, so the character lies between 0x20 and 0x7E.
      for (char& c : caption) c = static_cast<char>(0x20 + random() % 0x5F);
      const std::string diff = Compare(style, caption);
      if (!diff.empty()) ++failures;
      EXPECT_EQ(diff, "") << style.SizePx << " px: \"" << caption << "\"";
    }
  }
}

TEST_F(GlyphAtlasTest, MissingCharactersAndFacesAndEmptyCaptions) {
  AtlasText atlas(*Built);
  TextImage image;
  // A character outside the atlas draws the face's missing-glyph box, as the renderer does.
  ASSERT_TRUE(atlas.Render(labels::Score, "SC:\xE2\x98\x83", image));
  TextImage withBox;
  // Code 1 is not in Printable() either. The snowman above is three bytes but one code, so equal
  // images show that it draws one box, not three.
  ASSERT_TRUE(atlas.Render(labels::Score, std::string("SC:") + '\x01', withBox));
  EXPECT_EQ(image, withBox);
  EXPECT_GT(image.W, 0);
  plat::LabelStyle unknown = labels::Score;
  unknown.SizePx = 5;
  EXPECT_FALSE(atlas.Render(unknown, "SC:0", image));
  // The image still held the caption drawn before; a refused caption must empty it, not leave old
  // pixels.
  EXPECT_EQ(image.W, 0);
  EXPECT_FALSE(atlas.Render(labels::Score, "", image));
  EXPECT_TRUE(image.Alpha.empty());
}

TEST(GlyphAtlasFile, RefusesBrokenFiles) {
  GlyphAtlas atlas;
  plat::AtlasFace face;
  face.SizePx = 12;
  face.Height = 12;
  // The bitmap sizes fit the numbers before them, 2 x 3 = 6 bytes here and 1 x 1 = 1 below, and
  // the codes ascend. The -1 below checks that a negative value survives the round trip.
  face.Glyphs.push_back({0, 0, 1, 2, 3, 4, {1, 2, 3, 4, 5, 6}});
  face.Glyphs.push_back({'A', -1, 2, 1, 1, 5, {9}});
  atlas.Faces.push_back(face);
  const std::vector<uint8_t> good = plat::EncodeGlyphAtlas(atlas);
  GlyphAtlas read;
  std::string error;
  ASSERT_TRUE(plat::DecodeGlyphAtlas(good, read, error)) << error;
  EXPECT_TRUE(read == atlas);

  // Every proper prefix, from the empty file to one lacking just its last byte, must be refused.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    const std::vector<uint8_t> bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
    EXPECT_FALSE(plat::DecodeGlyphAtlas(bytes, read, error)) << "cut at " << cut;
  }
  // Works on a copy, so each case differs from the good file in a single byte.
  const auto changed = [&good](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  const size_t firstGlyph = 8 + 8;  // file header, face header
  // The offsets follow the layout: the first glyph starts at 16 with 14 bytes of header and 6 of
  // bitmap, so the second starts at 36. A change to the format must move them, or a case may break
  // something other than its name says.
  struct Case {
    const char* What;
    std::vector<uint8_t> Bytes;
  } cases[] = {
      {"magic", changed(0, 'X')},
      {"version", changed(4, 2)},
      {"face kind", changed(8, 2)},
      {"glyph width", changed(firstGlyph + 9, 0x7F)},
      {"glyph order", changed(firstGlyph + 14 + 6, 0)},  // the second glyph as code 0 again
  };
  for (const Case& c : cases) EXPECT_FALSE(plat::DecodeGlyphAtlas(c.Bytes, read, error)) << c.What;
  std::vector<uint8_t> longer = good;
  longer.push_back(0);
  EXPECT_FALSE(plat::DecodeGlyphAtlas(longer, read, error));
  EXPECT_EQ(error, "trailing bytes");
  // It still equals the atlas from the one good decode, after all the refusals above.
  EXPECT_TRUE(read == atlas);  // a refused file leaves the atlas as it was
}

TEST(Utf8, DecodesAndEncodes) {
  // A broken sequence gives one U+FFFD for each byte refused, and decoding resumes at the next
  // byte, so the 'A' after 0xFF is kept.
  struct Case {
    std::string Text;
    std::vector<uint32_t> Codes;
  } cases[] = {
      {"SC:0", {'S', 'C', ':', '0'}},
      {"\xC3\xA9", {0xE9}},
      {"\xE3\x82\x8A", {0x308A}},
      {"\xF0\x9F\x98\x80", {0x1F600}},
      {"\xC3", {0xFFFD}},                  // cut short
      {"\xC0\xAF", {0xFFFD, 0xFFFD}},      // overlong
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},  // a surrogate
      {"\xFF" "A", {0xFFFD, 'A'}},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::DecodeUtf8(c.Text), c.Codes) << c.Text;
  // One code for each encoded length, from one byte to four.
  for (uint32_t code : {0x41u, 0xE9u, 0x308Au, 0x1F600u})
    EXPECT_EQ(plat::DecodeUtf8(plat::EncodeUtf8(code)), std::vector<uint32_t>{code});
}

}  // namespace
