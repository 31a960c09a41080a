// The main window's head-up labels and the key line under the play field: where they stand,
// their faces, sizes and colours. Start-up places them; the build's glyph atlas (the web page's
// text, tools/glyphatlas) holds the glyphs of their faces.
#pragma once

#include "platform/Platform.h"

namespace labels {

constexpr plat::Rgb clAqua{0, 255, 255}, clWhite{255, 255, 255}, clRed{255, 0, 0},
    clYellow{255, 255, 0}, clLime{0, 255, 0};

constexpr plat::LabelStyle Score{0, 8, plat::FontFace::Proportional, 21, true, clAqua};
constexpr plat::LabelStyle Rador{136, 8, plat::FontFace::Fixed, 21, true, clWhite};
constexpr plat::LabelStyle Pow{272, 8, plat::FontFace::Fixed, 19, true, clRed};
constexpr plat::LabelStyle Rest{464, 8, plat::FontFace::Proportional, 21, true, clYellow};
// The key line, centred in the panel under the play field.
constexpr plat::LabelStyle Panel2{0, 0, plat::FontFace::Proportional, 12, false, clLime};

constexpr plat::LabelStyle All[] = {Score, Rador, Pow, Rest, Panel2};

}  // namespace labels
