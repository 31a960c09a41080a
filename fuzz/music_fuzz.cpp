// libFuzzer target: arbitrary bytes as a music file (see Entries.h).
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Music(data, size);
  return 0;
}
