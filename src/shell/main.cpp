// The game's entry point: the application with its title, the main form (whose start-up runs
// as it is created) and the message loop.
#include <cstdio>
#include <string>

#include "platform/sdl/SdlPlatform.h"
#include "shell/SRilo.h"

int main() {
  plat::SdlPlatform platform;
  std::string error;
  if (!platform.Init(error)) {
    std::fprintf(stderr, "rilo: %s\n", error.c_str());
    return 1;
  }
  plat::Install(&platform);
  // Started by its path from elsewhere: the data files are beside the program.
  if (!plat::FileExists("Rilo-J.bmp")) plat::ChangeDir(plat::ProgramDir());
  platform.SetAppTitle("りろもんマン");
  {
    TFormRilo form;
    platform.RunMessageLoop(form);
  }
  plat::Install(nullptr);
  return 0;
}
