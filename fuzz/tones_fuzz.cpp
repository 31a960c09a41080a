// libFuzzer target: arbitrary bytes as the tone file (see Entries.h).
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Tones(data, size);
  return 0;
}
