/*
 * Feeds 8-bit samples through a libebur128 meter that lives for one call and answers the gated
 * loudness, -infinity where the library gives no reading.
 */
#include "support/Loudness.h"

#include <ebur128.h>

#include <cmath>
#include <limits>

#include "engine/sound/SFormat.h"

namespace loudness {

namespace {

struct Meter {
  Meter() : State(ebur128_init(1, SampleRate, EBUR128_MODE_I)) {}
  ~Meter() { ebur128_destroy(&State); }
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;

  void Add(const uint8_t* samples, size_t count) {
    double block[4096];
    while (count > 0) {
      const size_t n = count < std::size(block) ? count : std::size(block);
      // Byte 0 becomes -1.0, 128 becomes 0 and 255 becomes 0.9921875.
      for (size_t i = 0; i < n; ++i) block[i] = (samples[i] - 128) / 128.0;
      ebur128_add_frames_double(State, block, n);
      samples += n;
      count -= n;
    }
  }
  double Global() {
    double lufs = -std::numeric_limits<double>::infinity();
    if (ebur128_loudness_global(State, &lufs) != EBUR128_SUCCESS) return -std::numeric_limits<double>::infinity();
    return lufs;
  }

  ebur128_state* State;
};

}  // namespace

double Integrated(const uint8_t* samples, size_t count) {
  Meter m;
  if (!m.State) return std::nan("");
  m.Add(samples, count);
  return m.Global();
}

double Looped(const uint8_t* samples, size_t count, double seconds) {
  Meter m;
  if (!m.State) return std::nan("");
  // A count of zero would never move `filled` forward, and the loop below would not end.
  if (count == 0) return -std::numeric_limits<double>::infinity();
  // Adds whole passes only: 30000 samples for 4 seconds (88200) go in three times, 90000 in all.
  for (double filled = 0; filled < seconds * SampleRate; filled += static_cast<double>(count)) m.Add(samples, count);
  return m.Global();
}

}  // namespace loudness
