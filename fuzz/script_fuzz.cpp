// libFuzzer target: arbitrary bytes as an input script, and what it holds written back and read
// again (see Entries.h).
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Script(data, size);
  return 0;
}
