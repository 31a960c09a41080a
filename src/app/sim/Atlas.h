// The pattern atlas: every loaded pattern drawn at its own size on a checkerboard (so that its
// transparent pixels show), labelled with its pattern number and grouped by sheet. A review
// picture for the art team, written by `rilo-sim --atlas`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

class TSpritePaint;

// A sheet's name and the number of its first pattern (its base).
struct AtlasSheet {
  std::string Name;
  int32_t FirstPat = 0;
};

// Where the atlas puts a pattern (its top-left pixel) and the pattern's number label.
struct AtlasPlace {
  int32_t Pat = 0;
  int32_t X = 0, Y = 0;
  int32_t LabelX = 0, LabelY = 0;
};

// Where each pattern goes, in pattern order, and the size of the whole picture. With `sheets`
// the patterns are grouped under a heading per sheet (a sheet runs up to the next base);
// without, they follow each other in one group.
std::vector<AtlasPlace> LayoutAtlas(const TSpritePaint& spr, const std::vector<AtlasSheet>& sheets,
                                    int32_t& width, int32_t& height);

// Draws the atlas.
plat::Picture DrawAtlas(const TSpritePaint& spr, const std::vector<AtlasSheet>& sheets = {});

namespace atlas {
constexpr plat::Rgb Backdrop{28, 28, 44};
constexpr plat::Rgb CheckLight{168, 168, 168};
constexpr plat::Rgb CheckDark{112, 112, 112};
constexpr plat::Rgb LabelInk{255, 255, 255};
constexpr plat::Rgb HeadingInk{255, 220, 64};
constexpr int32_t CheckSize = 4;      // checkerboard squares, pixels
constexpr int32_t GlyphScale = 2;     // the 3 x 5 font drawn at twice its size
}  // namespace atlas
