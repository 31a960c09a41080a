// The web page's entry point: the web backend, the application's title, the main form (whose
// start-up runs as it is created) and the loop, which the browser runs on animation frames. The
// settings come as rilo.ini, which the page writes from its panel and its address before
// start-up; the data files come in the page's data package.
#include <emscripten.h>

#include <string>

#include "platform/web/WebPlatform.h"
#include "shell/Globals.h"
#include "shell/SRilo.h"

namespace {

plat::WebPlatform platform;  // lives as long as the page: the loop outlasts main

}  // namespace

int main() {
  plat::Install(&platform);
  platform.SetAppTitle("りろもんマン");
  std::string error;
  if (!platform.Init(error)) {
    // No data package, or no glyphs: start-up fails as it does for a missing data file.
    platform.MessageBox("", std::string(StartupErrorText) + "\n\r<" + error + ">");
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

}  // extern "C"
