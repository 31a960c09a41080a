// libFuzzer target: arbitrary bytes as a sound effect file (see Entries.h).
#include "Entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Wav(data, size);
  return 0;
}
