// libFuzzer target: arbitrary bytes as a pattern sheet file (see Entries.h).
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Sheet(data, size);
  return 0;
}
