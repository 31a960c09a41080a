// libFuzzer target: arbitrary bytes as the settings file (see Entries.h).
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Settings(data, size);
  return 0;
}
