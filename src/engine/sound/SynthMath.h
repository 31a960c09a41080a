// The synthesizer's arithmetic, shared by the voice, the sequencer and the mixer: 32-bit values
// that wrap (computed unsigned, without signed overflow), the clock's ticks and the output clamp.
#pragma once

#include <cstdint>

#include "engine/sound/SFormat.h"

namespace synth {

// The clock advances Tempo / OneTick ticks per output sample.
constexpr int32_t OneTick = vbm::TempoTickPerSample;

// The low 32 bits of a value, as a signed number.
constexpr int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
constexpr int32_t AddWrap(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Ticks from `now` until `due` (0 or less: it has come), robust when the clock wraps.
constexpr int32_t TicksUntil(int32_t due, int32_t now) {
  return static_cast<int32_t>(static_cast<uint32_t>(due) - static_cast<uint32_t>(now));
}
// Whether tick `due` has come at tick `now`.
constexpr bool Reached(int32_t due, int32_t now) { return TicksUntil(due, now) <= 0; }
constexpr int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

}  // namespace synth
