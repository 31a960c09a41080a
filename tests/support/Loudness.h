// EBU R128 loudness of the game's sound, measured with libebur128: 8-bit unsigned mono at
// 22050 Hz, 128 the centre line and +-128 full scale. Used by the asset checks and the window's
// sound comparison, so that every figure of the suite and of docs/music.md is taken one way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loudness {

// Integrated (gated) loudness in LUFS; -infinity for silence or less than one 400 ms block.
double Integrated(const uint8_t* samples, size_t count);
inline double Integrated(const std::vector<uint8_t>& samples) {
  return Integrated(samples.data(), samples.size());
}

// The integrated loudness of a sound played back to back, over and over, until at least
// `seconds` are filled: the level of an effect that repeats, as rapid fire does, and a figure
// for short sounds that one pass of them is too short to measure.
double Looped(const uint8_t* samples, size_t count, double seconds = 4);

}  // namespace loudness
