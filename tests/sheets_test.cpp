// The ten built sheets, read by the game's own loader: every pattern the game draws is there in
// its inventory size, and the map cells are opaque.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "support/TestSupport.h"

namespace {

struct Span {
  int Count, W, H;
};
struct Sheet {
  const char* File;
  std::vector<Span> Runs;  // the patterns in offset order, runs of equal size
  bool Opaque;            // every pattern a map cell
};

// The pattern inventory (docs/art.md), in the game's load order.
const std::vector<Sheet>& Sheets() {
  static const std::vector<Sheet> all = {
      {"Rilo-J.bmp",
       {{2, 32, 32}, {2, 32, 12}, {1, 16, 8}, {3, 24, 24}, {2, 32, 32}, {11, 16, 12},
        {2, 32, 32}, {1, 29, 28}, {2, 32, 32}},
       false},
      {"Rilo-M1.bmp", {{10, 32, 32}}, true},
      {"Rilo-M2.bmp", {{10, 32, 32}}, true},
      {"Rilo-M3.bmp", {{10, 32, 32}}, true},
      {"Rilo-M4.bmp", {{10, 32, 32}}, true},
      {"Rilo-E.bmp",
       {{1, 8, 8}, {2, 24, 24}, {2, 24, 32}, {6, 32, 32}, {2, 32, 24}, {1, 16, 32}, {3, 24, 24},
        {2, 16, 16}, {1, 24, 32}, {4, 16, 16}, {3, 32, 16}, {1, 32, 24}, {2, 32, 32}},
       false},
      {"Rilo-CB.bmp",
       {{2, 96, 48}, {1, 4, 12}, {2, 96, 48}, {1, 24, 24}, {2, 96, 64}, {1, 16, 16}, {1, 24, 32},
        {1, 128, 96}, {2, 24, 24}, {1, 80, 80}, {3, 24, 24}, {3, 80, 80}, {1, 32, 32}, {1, 16, 8}},
       false},
      {"Rilo-B.bmp",
       {{1, 112, 48}, {1, 16, 16}, {1, 48, 32}, {1, 86, 56}, {1, 8, 12}, {8, 32, 32}, {2, 48, 88},
        {1, 64, 48}, {2, 96, 16}},
       false},
      {"Font.bmp", {{38, 16, 16}}, false},
      {"Title.bmp", {{1, 384, 128}}, false},
  };
  return all;
}

bool HasKeyPixel(const TPattern& p) {
  for (uint8_t v : p.Pixels)
    if (v == p.Key) return true;
  return false;
}

TEST(BuiltSheets, EverySheetHoldsTheInventoryInItsSizes) {
  TestForm form;
  TSpritePaint spr(&form);
  std::vector<int32_t> bases;
  for (const Sheet& s : Sheets()) {
    bases.push_back(spr.PatCount());
    int32_t cut = 0;
    ASSERT_NO_THROW(cut = spr.LoadSheet(std::string(RILO_GAME_DIR) + "/" + s.File)) << s.File;
    int expected = 0;
    for (const Span& r : s.Runs) expected += r.Count;
    // At least the inventory: a longer sheet still serves the game.
    ASSERT_GE(cut, expected) << s.File;
    int32_t pat = bases.back();
    for (const Span& r : s.Runs)
      for (int k = 0; k < r.Count; ++k, ++pat) {
        int32_t w = 0, h = 0;
        spr.PatSize(pat, w, h);
        EXPECT_EQ(w, r.W) << s.File << " pattern " << pat - bases.back();
        EXPECT_EQ(h, r.H) << s.File << " pattern " << pat - bases.back();
        if (s.Opaque) {
          EXPECT_FALSE(HasKeyPixel(spr.Pats[pat]))
              << s.File << " map cell " << pat - bases.back() << " has transparent pixels";
        }
      }
  }
  // The blank cell of the hero sheet is the title and game-over backdrop: a map cell too.
  EXPECT_FALSE(HasKeyPixel(spr.Pats[bases[0] + 21]));
}

}  // namespace
