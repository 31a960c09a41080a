#include "game/stage/SMap.h"

#include <cstdlib>
#include <string>

#include "engine/render/SSprPnt.h"
#include "game/core/Globals.h"
#include "game/core/Scenes.h"
#include "game/enemies/SEnemy.h"
#include "game/player/SJiki.h"

namespace {

constexpr int32_t WorldWidth = 6336;  // 198 cells of 32 pixels
constexpr int32_t GroundRow = 11;     // the lowest ground row; 12 ... 14 are the hazard rows
constexpr int32_t GapHeight = 12;     // a stage 3 gap: no ground above the hazard rows

int32_t BlankCell() { return PatJ + J_Blank; }
bool IsSolid(int32_t pat) { return pat >= PatMap + Map_TopEdge; }

// Floor division of a 64-bit value by a positive 32-bit divisor.
int64_t FloorDiv64(int64_t a, int64_t b) { return a >= 0 ? a / b : (a + 1) / b - 1; }
int64_t FloorMod64(int64_t a, int64_t b) { return a - b * FloorDiv64(a, b); }

}  // namespace

TMapFader::TMapFader() : TMove(0, 0, 0, 0, -1, false, false) {
  for (auto& column : PlanCells)
    for (auto& cell : column) cell = static_cast<uint16_t>(BlankCell());
  Clear();
  RevealStep = -1;
}

void TMapFader::Clear() {
  for (int32_t cy = 0; cy < Spr->Map.Rows; ++cy)
    for (int32_t cx = 0; cx < Spr->Map.Cols; ++cx) Spr->SetCell(cx, cy, BlankCell(), false);
}

void TMapFader::Generate() {
  const int32_t skyOdds = Stage == 4 ? 20 : 30;
  const bool evenRuns = Stage == 2 || Stage == 4;
  const int32_t heroX = FloorMod(Jiki ? Jiki->X : 0, WorldWidth);
  int32_t height = GroundRow;  // the first ground row of the column being built
  int32_t run = 6;
  for (int32_t c = 0; c < PlanCols; ++c) {
    for (int32_t r = 0; r < PlanRows; ++r) {
      int32_t pat;
      if (Stage <= 0)
        pat = BlankCell();
      else if (r < height)
        pat = Random(skyOdds) == skyOdds - 1 ? PatMap + Map_SkyVariant : PatMap + Map_Sky;
      else if (r <= GroundRow)
        pat = PatMap + Map_Body;
      else
        pat = PatMap + Map_Hazard;
      PlanCells[c][r] = static_cast<uint16_t>(pat);
      PlanFlags[c][r] = false;
    }
    run -= 1;
    if (run == 0) {
      run = evenRuns ? 6 : 2 + Random(4);
      const int32_t old = height;
      // A new run always stands at another height; a gap is followed by ground again.
      do {
        if (Stage == 3 && Random(10) == 0 && std::abs(heroX - 32 * c) > 100) {
          height = GapHeight;
        } else {
          height += Random(5) - 2;
          if (height < 7) height = 7;
          if (height > GroundRow) height = GroundRow;
        }
      } while (height == old);
    }
    // Where the world wraps around (columns 197 and 0 ... 3) the ground is flat at row 11.
    if (c < 3 || c > 195) height = GroundRow;
  }
  Smooth();
  RevealStep = 0;
}

bool TMapFader::PlanSolid(int32_t c, int32_t r) const {
  return IsSolid(PlanCells[FloorMod(c, PlanCols)][FloorMod(r, PlanRows)]);
}

void TMapFader::Smooth() {
  for (int32_t c = 0; c < PlanCols; ++c) {
    for (int32_t r = 1; r < PlanRows; ++r) {
      uint16_t& cell = PlanCells[c][r];
      bool& flag = PlanFlags[c][r];
      if (Stage == 4 && cell == PatMap + Map_Sky) flag = Random(2) == 0;
      if (cell < PatMap + Map_TopEdge || cell >= PatMap + Map_Hazard) continue;
      const bool openUp = !PlanSolid(c, r - 1);
      const bool openLeft = !PlanSolid(c - 1, r);
      const bool openRight = !PlanSolid(c + 1, r);
      const int32_t base = openUp ? PatMap + Map_TopEdge : PatMap + Map_Edge;
      if (openLeft != openRight) {
        cell = static_cast<uint16_t>(base);
        flag = openRight;
      } else {
        cell = static_cast<uint16_t>(base + 1);
      }
      if (!openUp) {
        const bool openUpLeft = !PlanSolid(c - 1, r - 1);
        const bool openUpRight = !PlanSolid(c + 1, r - 1);
        const bool cornerLeft = openUpLeft && !openLeft;
        const bool cornerRight = openUpRight && !openRight;
        if (cornerLeft != cornerRight) {
          cell = static_cast<uint16_t>(PatMap + Map_InnerCorner);
          flag = openUpRight;
        }
      }
    }
  }
}

void TMapFader::Move() {
  TMove::Move();
  Flatten();
  if (RevealStep >= 0) RevealOne();
}

// Outside the stage 4 boss fight nothing happens. During it, each time the view has moved a
// whole cell, the column just beyond its right edge becomes open sky over a flat floor; the
// first such column keeps the old hills' solid cells as a wall edge.
void TMapFader::Flatten() {
  if (Stage != 4 || !BossMode) {
    FlattenStarted = false;
    return;
  }
  if (ScrollX % 32 != 0) return;
  const int32_t k =
      static_cast<int32_t>(FloorMod64(FloorDiv64(int64_t{ScrollX} + 550, 32), Spr->Map.Cols));
  for (int32_t r = 0; r <= 10; ++r) {
    if (IsSolid(Spr->CellPat(k, r)) && !FlattenStarted) {
      const bool solidAbove = IsSolid(Spr->CellPat(k, r - 1));
      Spr->SetCell(k, r, solidAbove ? PatMap + Map_Edge : PatMap + Map_TopEdge, true);
    } else {
      Spr->SetCell(k, r, PatMap + Map_Sky, Random(2) == 0);
    }
  }
  FlattenStarted = true;
  Spr->SetCell(k, GroundRow, PatMap + Map_Top, false);
}

// The cells of a step, those with (19 i + 11 j) mod RevealCycle = RevealStep, column by column:
// in column i the rows j = (RevealStep - 19 i) / 11 (mod RevealCycle), a prime, found by the
// inverse of 11 instead of a test of every cell.
void TMapFader::RevealOne() {
  static_assert(RevealCycle == 107 && 11 * 39 % RevealCycle == 1, "39 is 11's inverse");
  constexpr int32_t inverse11 = 39;
  const int64_t lap = FloorDiv64(ScrollX, WorldWidth) * WorldWidth;
  for (int32_t i = 0; i < PlanCols && RevealStep < RevealCycle; ++i) {
    for (int32_t j = FloorMod((RevealStep - 19 * i) * inverse11, RevealCycle); j < PlanRows; j += RevealCycle) {
      int32_t oldPat;
      bool oldFlag;
      Spr->GetCell(i, j, oldPat, oldFlag);
      Spr->SetCell(i, j, PlanCells[i][j], PlanFlags[i][j]);
      // The column's copy in the lap of the world the view shows.
      int64_t x = lap + 32 * i;
      if (x < ScrollX) x += WorldWidth;
      if (x > int64_t{ScrollX} + 512) x -= WorldWidth;
      if (x > ScrollX && x < int64_t{ScrollX} + 512) {
        const int32_t sx = static_cast<int32_t>(x);
        auto* debris = new TETama(sx + 16, 32 * j + 16, 0, 0, sx < ScrollX + 256 ? -2 : 2,
                                  j < 7 ? -2 : 2);
        debris->SetPat(oldPat, oldFlag);
        debris->Touchable = false;
        debris->HitMap = false;
        debris->AutoTurn = false;
        Moves->Add(debris);
      }
    }
  }
  RevealStep += 1;
  if (RevealStep > RevealLast) RevealStep = -1;
}

void TMapFader::VisitFields(TFieldVisitor& v) const {
  TMove::VisitFields(v);
  v.Bool("FlattenStarted", FlattenStarted);
  v.Int("RevealStep", RevealStep);
  // The plan as text, column by column: pattern numbers separated by spaces, and one digit
  // per mirror flag.
  std::string cells, flags;
  cells.reserve(PlanCols * PlanRows * 4);
  flags.reserve(PlanCols * PlanRows);
  for (int32_t c = 0; c < PlanCols; ++c) {
    for (int32_t r = 0; r < PlanRows; ++r) {
      if (!cells.empty()) cells += ' ';
      cells += std::to_string(PlanCells[c][r]);
      flags += PlanFlags[c][r] ? '1' : '0';
    }
  }
  v.Text("PlanCells", cells);
  v.Text("PlanFlags", flags);
}

bool MapRevealing() { return MapFader && MapFader->RevealStep >= 0; }
