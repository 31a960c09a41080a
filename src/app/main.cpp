// The game's entry point: the application with its title, the main form (whose start-up runs
// as it is created) and the message loop. Options: --record FILE, --replay FILE, --help,
// --version; with none the game simply starts.
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "game/shell/SReplay.h"
#include "game/shell/SRilo.h"
#include "platform/Files.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

const char* const kUsage =
    "usage: rilo [--record FILE | --replay FILE]\n"
    "       rilo --help | --version\n"
    "\n"
    "  --record FILE   play, and write the play into FILE as an input script: a new file,\n"
    "                  which appears when the game ends (a name in use, empty or too long\n"
    "                  for its folder is refused at once)\n"
    "  --replay FILE   watch a recorded play, then play on from where it ends\n"
    "\n"
    "Keys: cursor keys move, Z shot, X jump (throw and recall the propeller), Return pause,\n"
    "A auto-fire, Q quit, F1 options (keys, sound, window; saved into the settings file),\n"
    "F11 fullscreen, F12 screenshot.\n"
    "\n"
#ifdef _WIN32
    "Settings (other keys, sound, window; see README.txt): rilo.ini in the working directory\n"
    "or, when there is none, %APPDATA%\\rilo\\rilo.ini; one that is there but cannot be read\n"
    "stops start-up with a message.\n"
    "Best score: %APPDATA%\\rilo\\best, kept under a lock on its folder; one there that cannot\n"
    "be read is left as it is, and the title says so. Screenshots and recordings: the working\n"
    "directory.\n"
#else
    "Settings (other keys, sound, window; see the README): rilo.ini in the working directory\n"
    "or, when there is none, $XDG_CONFIG_HOME/rilo/rilo.ini (by default ~/.config/rilo/rilo.ini);\n"
    "one that is there but cannot be read stops start-up with a message.\n"
    "Best score: $XDG_DATA_HOME/rilo/best (by default ~/.local/share/rilo/best), kept under a\n"
    "lock on its folder; one there that cannot be read is left as it is, and the title says so.\n"
#endif
    "Files are written whole or not at all, never over a file in use; what a game killed while\n"
    "writing left is removed when the next one starts.\n";

}  // namespace

int main(int argc, char** argv) {
  plat::IgnoreFileSizeSignal();  // a file-size limit fails a write, as a full disk does
  plat::UseParentConsole();      // --help and the messages show in the console it was started from
  std::optional<std::string> record, replay;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--version") {
      std::printf("rilo %s\n", RILO_VERSION);
      return 0;
    }
    if ((arg == "--record" || arg == "--replay") && i + 1 < argc) {
      (arg == "--record" ? record : replay) = argv[++i];
      continue;
    }
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (record && replay) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // A recording has to be possible before the play starts: a name, free, that its folder takes,
  // in a folder that can be written to. What a recording of that name left when its game was
  // killed goes first.
  if (record) {
    plat::RemoveStaleTemporaries(*record);
    plat::FileWriter probe;  // removed again at once
    if (!probe.Open(*record)) {
      std::fprintf(stderr, "rilo: %s\n", probe.Error().c_str());
      return 2;
    }
  }
  TScript script;
  if (replay) {
    std::string error;
    if (!ReadScript(*replay, script, error)) {
      std::fprintf(stderr, "rilo: %s\n", error.c_str());
      return 2;
    }
  }

  plat::SdlPlatform platform;
  std::string error;
  if (!platform.Init(error)) {
    std::fprintf(stderr, "rilo: %s\n", error.c_str());
    return 1;
  }
  plat::Install(&platform);
  // Started from elsewhere: the data files are beside the program, or where it was installed.
  // Only they are read from there; the working directory stays, for the settings file, the
  // paths on the command line and the screenshots.
  plat::ChooseDataFolder({"", plat::ProgramDir(), plat::ProgramDir() + RILO_DATA_RELATIVE}, "Rilo-J.bmp");
  platform.SetAppTitle("りろもんマン");
  // The captions' glyphs, where they are a data file (Windows): missing, start-up fails as it
  // does for a missing sheet.
  if (!platform.LoadLabelText(error)) {
    platform.MessageBox("", StartupErrorMessage(error));
    platform.ExitProcess(1);
  }
  {
    TFormRilo form;
    std::unique_ptr<plat::FormEvents> wrapper;
    if (record) {
      auto recorder = std::make_unique<TRecorder>(form, *record);
      if (!recorder->Ok()) std::fprintf(stderr, "rilo: not recorded: %s\n", recorder->Error().c_str());
      wrapper = std::move(recorder);
    } else if (replay) {
      wrapper = std::make_unique<TReplayer>(form, std::move(script));
    }
    platform.RunMessageLoop(wrapper ? *wrapper : static_cast<plat::FormEvents&>(form));
  }
  plat::Install(nullptr);
  return 0;
}
