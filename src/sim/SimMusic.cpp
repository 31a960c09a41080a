#include "sim/SimMusic.h"

#include <cstdio>

// Stand-in until the sound engine lands.
int RunMusic(const std::string&, const std::string&, double, const std::string&) {
  std::fprintf(stderr, "rilo-sim: music rendering is not available yet\n");
  return 1;
}
