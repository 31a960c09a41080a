// A landscape made from a map sheet's tiles by the game's generator and smoothing rules, for
// the artist to look at seams, slopes and mirrored cells.
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "Preview.h"

namespace sheetc {

namespace {

struct Cell {
  int Pat = 0;  // offset in the map sheet
  // Drawn mirrored left to right.
  bool Flag = false;
};

class Rng {
 public:
  explicit Rng(uint32_t seed) : s_(seed) {}
  int operator()(int n) {
    // Unsigned arithmetic wraps modulo 2^32. The result is the high half of state × n, so it lies
    // in 0 … n − 1. The map depends on the seed and on the order of the draws.
    s_ = s_ * 134775813u + 1u;
    return static_cast<int>((static_cast<uint64_t>(s_) * static_cast<uint32_t>(n)) >> 32);
  }

 private:
  uint32_t s_;
};

}  // namespace

Image PreviewMap(Library& lib, const std::string& sheet, int stage, uint32_t seed, int cols,
                 bool fall) {
  const int kCols = 198, kRows = 15;
  std::vector<Cell> map(kCols * kRows);
  // Both coordinates wrap, so column −1 is 197 and neighbour tests need no edge cases.
  auto at = [&](int c, int r) -> Cell& {
    c = ((c % kCols) + kCols) % kCols;
    r = ((r % kRows) + kRows) % kRows;
    return map[r * kCols + c];
  };
  Rng rnd(seed);
  const int odds = stage == 4 ? 20 : 30;
  // h is the topmost ground row of the column, run the columns left until it changes.
  int h = 11, run = 6;
  for (int c = 0; c < kCols; ++c) {
    for (int r = 0; r < kRows; ++r) {
      int p = r < h ? (rnd(odds) == odds - 1 ? 1 : 0) : (r <= 11 ? 5 : 8);
      at(c, r) = {p, false};
    }
    if (--run == 0) {
      run = (stage == 2 || stage == 4) ? 6 : 2 + rnd(4);
      int old = h;
      do {
        h = std::clamp(old + rnd(5) - 2, 7, 11);
        // Height 12 leaves out the pattern 5 rows: a gap in the ground.
        if (stage == 3 && rnd(10) == 0 && std::abs(32 * c) > 100) h = 12;
      } while (h == old);
    }
    // Takes effect in the next column, as this one is already filled: columns 0 to 3 and 197 start
    // their ground at row 11.
    if (c < 3 || c > 195) h = 11;
  }
  // Smoothing below writes patterns 2 to 7 into ground cells, so this answer doesn't change during
  // the pass.
  auto solid = [&](int c, int r) { return at(c, r).Pat >= 2; };
  for (int c = 0; c < kCols; ++c)
    for (int r = 1; r < kRows; ++r) {
      Cell& cell = at(c, r);
      if (stage == 4 && cell.Pat == 0) cell.Flag = rnd(2) == 1;
      if (cell.Pat < 2 || cell.Pat > 7) continue;
      bool u = !solid(c, r - 1), l = !solid(c - 1, r), rr = !solid(c + 1, r);
      int base = u ? 2 : 4;
      // Open on one side: an edge cell, mirrored when the right is open. Otherwise the next
      // pattern, 3 or 5.
      if (l != rr) {
        cell = {base, rr};
      } else {
        cell.Pat = base + 1;
      }
      if (!u) {
        // An inner corner: solid above and beside, open diagonally between them.
        bool ul = !solid(c - 1, r - 1), ur = !solid(c + 1, r - 1);
        bool left = ul && !l, right = ur && !rr;
        if (left != right) cell = {6, right};
      }
    }

  // The ending's fall: three wall rows of this sheet, then sky of the first stage's sheet.
  std::vector<std::vector<Cell>> rows;
  for (int r = 0; r < kRows; ++r) {
    std::vector<Cell> row;
    for (int c = 0; c < cols; ++c) row.push_back(at(c, r));
    rows.push_back(row);
  }
  if (fall) {
    for (int k = 7; k <= 9; ++k) rows.push_back(std::vector<Cell>(cols, Cell{k, false}));
    for (int k = 0; k < 4; ++k) {
      std::vector<Cell> row;
      for (int c = 0; c < cols; ++c) row.push_back({rnd(30) == 29 ? 101 : 100, false});
      rows.push_back(row);
    }
  }

  Image img;
  img.W = cols * 32;
  img.H = static_cast<int>(rows.size()) * 32;
  img.Px.assign(static_cast<size_t>(img.W) * img.H, 0);
  for (size_t r = 0; r < rows.size(); ++r)
    for (int c = 0; c < cols; ++c) {
      Cell cell = rows[r][c];
      // Values from 100 up mean Rilo-M1 patterns: 101 is its pattern 1.
      const Canvas& t =
          cell.Pat >= 100 ? lib.Get("Rilo-M1", cell.Pat - 100) : lib.Get(sheet, cell.Pat);
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          Pixel p = t.Get(cell.Flag ? 31 - x : x, y);
          img.Px[static_cast<size_t>(r * 32 + y) * img.W + c * 32 + x] = p == Clear ? 0 : p;
        }
    }
  return img;
}

}  // namespace sheetc
