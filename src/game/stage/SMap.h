// The map generator and fader: builds each stage's random landscape in a private plan, shapes
// its edges, and reveals it into the live tile map in a scattered order, throwing the replaced
// cells that are in view off the screen. In the stage 4 boss fight it also flattens the
// landscape ahead of the view into an arena floor.
#pragma once

#include <cstdint>

#include "game/actors/SMove.h"

class TMapFader : public TMove {
 public:
  static constexpr int32_t PlanCols = 198;
  static constexpr int32_t PlanRows = 15;
  // The reveal visits cells by (19 i + 11 j) mod RevealCycle; the last steps reveal nothing.
  static constexpr int32_t RevealCycle = 107;
  static constexpr int32_t RevealLast = 110;

  TMapFader();

  bool FlattenStarted = false;
  int32_t RevealStep = -1;
  // The landscape being revealed, column by column: PlanCells[column][row].
  uint16_t PlanCells[PlanCols][PlanRows] = {};
  bool PlanFlags[PlanCols][PlanRows] = {};

  // Every live map cell becomes the blank cell.
  void Clear();
  // Builds the plan for the current Stage and PatMap, smooths it and starts a reveal.
  void Generate();
  // Gives the solid cells of the plan their edge, slope and corner patterns.
  void Smooth();
  // The stage 4 flattening, then one step of the reveal.
  void Move() override;

  const char* ClassName() const override { return "TMapFader"; }
  void VisitFields(TFieldVisitor& v) const override;

 private:
  bool PlanSolid(int32_t c, int32_t r) const;
  void Flatten();
  void RevealOne();
};
