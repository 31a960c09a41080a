// The web page's entry point: the web backend, the application's title, the main form (whose
// start-up runs as it is created) and the loop, which the browser runs on animation frames. The
// settings come as rilo.ini, which the page writes from its panel and its address before
// start-up; the data files come in the page's data package.
#include <emscripten.h>

#include <string>

#include "game/actors/SMove.h"
#include "game/core/Globals.h"
#include "game/player/SJiki.h"
#include "game/shell/SKeys.h"
#include "game/shell/SRilo.h"
#include "platform/web/WebPlatform.h"

namespace {

plat::WebPlatform platform;  // lives as long as the page: the loop outlasts main

}  // namespace

int main() {
  plat::Install(&platform);
  platform.SetAppTitle("りろもんマン");
  std::string error;
  if (!platform.Init(error)) {
    // No data package, or no glyphs: start-up fails as it does for a missing data file.
    platform.MessageBox("", StartupErrorMessage(error));
    platform.ExitProcess(1);
  }
  // Start-up runs here; when it fails it shows its message and ends the run itself.
  auto* form = new TFormRilo;  // never freed: the page is closed, not the game
  platform.RunMessageLoop(*form);
  return 0;
}

// ---- Read by the page's hooks (page.js: window.rilo) ---------------------------------------

extern "C" {

// The stage being played (0: the title or the ending's return to it).
EMSCRIPTEN_KEEPALIVE int rilo_web_stage() { return Stage; }

// Steps run since start-up.
EMSCRIPTEN_KEEPALIVE double rilo_web_steps() {
  return FormRilo ? static_cast<double>(FormRilo->StepCount) : 0.0;
}

EMSCRIPTEN_KEEPALIVE int rilo_web_paused() { return Paused; }

// The hero's position, and the hero's shots on the play field.
EMSCRIPTEN_KEEPALIVE int rilo_web_hero_x() { return Jiki ? Jiki->X : 0; }
EMSCRIPTEN_KEEPALIVE int rilo_web_hero_y() { return Jiki ? Jiki->Y : 0; }
EMSCRIPTEN_KEEPALIVE int rilo_web_shots() {
  int shots = 0;
  if (Moves)
    for (const TTama* shot : Moves->Shots) shots += dynamic_cast<const TNTama*>(shot) != nullptr;
  return shots;
}

// The key bound to action `i`, in the order of the settings keys keyleft ... keyquit (left,
// right, up, down, shot, jump, pause, auto-fire, quit): the page's touch controls press these.
EMSCRIPTEN_KEEPALIVE int rilo_web_binding(int i) {
  constexpr int keys = 9;
  return i >= 0 && i < keys ? Bindings.*BindingKeys[i].Field : -1;
}

}  // extern "C"

// ---- Called by the page ------------------------------------------------------------------

namespace {
bool held = false;  // the page paused the game, which was running
}  // namespace

extern "C" {

// The page's settings panel opened (1) or closed (0): the game pauses while it is open, and
// plays on when it closes if it was the page that paused it.
EMSCRIPTEN_KEEPALIVE void rilo_web_hold(int on) {
  if (on && !Paused) {
    Paused = true;
    held = true;
  } else if (!on) {
    if (held && Paused) Paused = false;
    held = false;
  }
}

// Frame pacing on or off, from the page's panel.
EMSCRIPTEN_KEEPALIVE void rilo_web_framepacing(int on) { platform.SetFramePacing(on != 0); }

// Pausing when the page loses the focus on or off, from the page's panel.
EMSCRIPTEN_KEEPALIVE void rilo_web_focuspause(int on) { platform.SetFocusPause(on != 0); }

// The display's rate as measured (frames a second, 0 while unknown), and whether the clock is
// paced by it now.
EMSCRIPTEN_KEEPALIVE double rilo_web_display_rate() { return platform.Pacer().Rate(); }
EMSCRIPTEN_KEEPALIVE int rilo_web_pacing() { return platform.Pacer().Pacing(); }

}  // extern "C"
