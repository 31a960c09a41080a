// The modal message box of the SDL backend: a small window of the game's own, its text wrapped
// to the window in the head-up line's proportional font (which has the Japanese glyphs that X
// core fonts lack) above an OK button. Return, Escape, Space, a click on OK or closing the
// window closes it.
#pragma once

#include <string>

#include "platform/native/TtfText.h"

namespace plat {

// Shows the box and waits until it is closed; false when it cannot be shown at all (no window,
// no font), so that the caller can fall back on SDL's own box.
bool ShowMessageWindow(const std::string& title, const std::string& text, TtfText& fonts);

}  // namespace plat
