#include "engine/sound/SMixer.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Wide.h"
#include "engine/sound/SynthMath.h"

namespace {

// The noise source: byte n of the sequence is a hash of n, so no draw waits for the one before
// it and a block in which nobody listens to the noise wave just moves the count on.
constexpr uint8_t NoiseAt(uint32_t n) {
  uint32_t x = n * 0x9E3779B9u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return static_cast<uint8_t>(90 + (((x >> 16) * 78u) >> 16));
}

// Noise bytes first ... first + n - 1 (with AVX2, eight hashes in one register).
RILO_WIDE void FillNoise(uint8_t* __restrict out, uint32_t first, int32_t n) {
  int32_t k = 0;
  for (; k + 16 <= n; k += 16)  // fixed-size groups, which the compiler does in vector registers
    for (int32_t j = 0; j < 16; ++j) out[k + j] = NoiseAt(first + static_cast<uint32_t>(k + j));
  for (; k < n; ++k) out[k] = NoiseAt(first + static_cast<uint32_t>(k));
}

// ceil(2^32 / d) for d = 1 ... 255: floor(y * inverse / 2^32) is floor(y / d) for every
// y < 2^17, so ceil(x / d) for 0 <= x < 65536 is one multiplication.
struct TInverses {
  uint64_t Of[256] = {};
  constexpr TInverses() {
    for (uint64_t d = 1; d < 256; ++d) Of[d] = ((uint64_t{1} << 32) + d - 1) / d;
  }
};
constexpr TInverses Inverses;

// ceil(x / d) for 0 <= x < 65536 and d >= 1 (an envelope speed).
struct TCeilDiv {
  explicit TCeilDiv(int32_t d) : D(d), Inverse(d > 0 && d < 256 ? Inverses.Of[d] : 0) {}
  int32_t operator()(int32_t x) const {
    if (Inverse == 0) return (x + D - 1) / D;  // speeds above 255 never come from a track
    return static_cast<int32_t>((static_cast<uint64_t>(x + D - 1) * Inverse) >> 32);
  }
  int32_t D;
  uint64_t Inverse;
};

// The level of wave byte s at amplitude amp: (s x amp) div 2048 - amp div 16. Neither is ever
// negative (a byte; an envelope level times a volume byte), so the divisions are shifts.
constexpr int32_t Level(int32_t s, int32_t amp) {
  return static_cast<int32_t>((static_cast<uint32_t>(s) * static_cast<uint32_t>(amp)) >> 11) - (amp >> 4);
}

// The phase after one sample: a wave played once stops just before its phase would wrap.
inline uint32_t NextPhase(uint32_t phase, int32_t inc, bool oneShot) {
  if (oneShot) {
    const int64_t signedPhase = static_cast<int32_t>(phase);
    if (-2 * int64_t{inc} <= signedPhase && signedPhase < 0) return phase;
  }
  return phase + static_cast<uint32_t>(inc);
}

// The vibrato's phase offset of sine entry `sine` at `factor` = (inc div 512) x depth: their
// product kept to 32 bits, div 256 (a product of three wraps alike however it is grouped).
inline uint32_t VibratoOffset(int8_t sine, uint32_t factor) {
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<uint32_t>(sine) * factor) / 256);
}
inline uint32_t VibratoOffset(const int8_t* sine, uint32_t vibPhase, int32_t inc, uint32_t depth) {
  return VibratoOffset(sine[vibPhase >> 21], static_cast<uint32_t>(inc / 512) * depth);
}

// One voice's run at a steady level and pitch on a looping wave: `levelAt(k, phase)` gives the
// level at sample k; with vibrato, `swing` gives the phase offset of each sine value (Swing).
template <bool Vibrato, class LevelAt>
void SteadyRun(LevelAt levelAt, uint32_t step, uint32_t vibSpeed, const int8_t* sine, const int32_t* swing,
               int32_t* sum, int32_t count, uint32_t& phaseRef, uint32_t& vibPhaseRef) {
  uint32_t phase = phaseRef;
  uint32_t vibPhase = vibPhaseRef;
#pragma GCC unroll 4
  for (int32_t k = 0; k < count; ++k) {
    sum[k] += levelAt(k, phase);
    phase += step;
    if constexpr (Vibrato) {
      phase += static_cast<uint32_t>(swing[static_cast<uint8_t>(sine[vibPhase >> 21])]);
      vibPhase += vibSpeed;
    }
  }
  phaseRef = phase;
  vibPhaseRef = vibPhase;
}

// The plainest run: a looping 32-byte wave at a steady pitch without vibrato, its 32 levels given.
// The phase of sample k is phase + k x step, known without the samples before it, so with AVX2
// eight samples are done at once: the table's four rows of eight permuted by the index's low
// three bits (phase bits 27 ... 29), then picked by phase bits 30 and 31 (moved to the sign).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define RILO_AVX2_RUN 1
__attribute__((target("avx2"))) void PlainRunAvx2(const int32_t* levels, uint32_t phase, uint32_t step,
                                                  int32_t* sum, int32_t count) {
  const __m256i row0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels));
  const __m256i row1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels + 8));
  const __m256i row2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels + 16));
  const __m256i row3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(levels + 24));
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i p = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int32_t>(phase)),
                               _mm256_mullo_epi32(lanes, _mm256_set1_epi32(static_cast<int32_t>(step))));
  const __m256i by8 = _mm256_set1_epi32(static_cast<int32_t>(step * 8));
  int32_t k = 0;
  for (; k + 8 <= count; k += 8) {
    const __m256i i = _mm256_srli_epi32(p, 27);
    const __m256 bit30 = _mm256_castsi256_ps(_mm256_slli_epi32(p, 1));
    const __m256 low = _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(row0, i)),
                                        _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(row1, i)), bit30);
    const __m256 high = _mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(row2, i)),
                                         _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(row3, i)), bit30);
    const __m256i level = _mm256_castps_si256(_mm256_blendv_ps(low, high, _mm256_castsi256_ps(p)));
    __m256i* const at = reinterpret_cast<__m256i*>(sum + k);
    _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_loadu_si256(at), level));
    p = _mm256_add_epi32(p, by8);
  }
  for (; k < count; ++k) sum[k] += levels[(phase + static_cast<uint32_t>(k) * step) >> 27];
}
#endif

void PlainRun(const int32_t* levels, uint32_t phase, uint32_t step, int32_t* sum, int32_t count) {
#if RILO_AVX2_RUN
  static const bool avx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  if (avx2) return PlainRunAvx2(levels, phase, step, sum, count);
#endif
  for (int32_t k = 0; k < count; ++k) {
    sum[k] += levels[phase >> 27];
    phase += step;
  }
}

// A run of samples k = from ... end - 1 of a voice whose increment slides or whose wave plays
// once: the increment or the phase rule changes per sample. `byteAt(k, phase)` gives the byte.
template <bool OneShot, class ByteAt>
void VaryingRun(TVoice& voice, const TTones& tones, ByteAt byteAt, int32_t amp, int32_t* sum, int32_t from,
                int32_t end, const int32_t* ticks) {
  uint32_t phase = voice.Phase, vibPhase = voice.VibPhase;
  int32_t inc = voice.Increment;
  const uint32_t vibSpeed = static_cast<uint32_t>(voice.VibSpeed);
  const uint32_t vibDepth = static_cast<uint32_t>(voice.VibDepth);
  const bool slide = voice.SlideTicks > 0;
  // to x (ticks - rest) + from x rest, kept to 32 bits, is to x ticks + (from - to) x rest.
  const uint32_t base = static_cast<uint32_t>(voice.SlideToStep) * static_cast<uint32_t>(voice.SlideTicks);
  const uint32_t delta = static_cast<uint32_t>(voice.SlideFromStep) - static_cast<uint32_t>(voice.SlideToStep);
  const uint32_t next = static_cast<uint32_t>(voice.Next);
  for (int32_t k = from; k < end; ++k) {
    sum[k] += Level(byteAt(k, phase), amp);
    phase = NextPhase(phase, inc, OneShot);
    if (vibSpeed != 0) {
      phase += VibratoOffset(tones.SineTable, vibPhase, inc, vibDepth);
      vibPhase += vibSpeed;
    }
    if (slide) inc = static_cast<int32_t>(base + delta * (next - static_cast<uint32_t>(ticks[k])));
  }
  voice.Phase = phase;
  voice.VibPhase = vibPhase;
  voice.Increment = inc;
}

}  // namespace

// ---- One sample

int32_t TMixer::MixSample(TVoice& voice, const TTones& tones, int32_t tick) {
  int32_t level = 0;
  const int32_t amp = voice.Amp(tones);
  if (amp > 0) {
    level = Level(voice.WavePtr[voice.Phase >> (32 - voice.Shift)], amp);
    voice.Phase = NextPhase(voice.Phase, voice.Increment, voice.OneShot);
    if (voice.VibSpeed != 0) {
      voice.Phase += VibratoOffset(tones.SineTable, voice.VibPhase, voice.Increment,
                                   static_cast<uint32_t>(voice.VibDepth));
      voice.VibPhase += static_cast<uint32_t>(voice.VibSpeed);
    }
  }
  // The envelope holds at its last step.
  if (voice.EnvPos + voice.EnvSpeed < 65536) voice.EnvPos = static_cast<uint16_t>(voice.EnvPos + voice.EnvSpeed);
  if (voice.SlideTicks > 0) voice.Increment = voice.SlideIncrement(tick);
  return level;
}

// ---- A block

// The noise wave as a voice sees it from sample `from` of the block on: as it was before the
// block with the bytes of the earlier samples written in; each call of At reads the byte the
// voice plays at sample k and then writes that sample's noise byte.
struct TMixer::TNoiseView {
  uint8_t Wave[WaveSize];
  int32_t Pos;
  const uint8_t* Bytes;
  int32_t At(int32_t k, uint32_t i) {
    const int32_t b = Wave[i];
    Wave[(Pos + k) & (WaveSize - 1)] = Bytes[k];
    return b;
  }
};

TMixer::TNoiseView TMixer::NoiseFrom(const TTones& tones, const uint8_t* noise, int32_t from) const {
  TNoiseView view;
  std::memcpy(view.Wave, tones.Waves[NoiseWave], WaveSize);
  view.Pos = NoisePos;
  view.Bytes = noise;
  for (int32_t j = std::max(0, from - WaveSize); j < from; ++j) view.Wave[(NoisePos + j) & (WaveSize - 1)] = noise[j];
  return view;
}

void TMixer::MixBlock(int32_t v, TVoice& voice, const TTones& tones, int32_t* sum, int32_t count,
                      const uint8_t* noise, const int32_t* ticks) {
  const uint8_t* const wave = voice.WavePtr;
  const bool isNoise = wave == tones.Waves[NoiseWave];
  const int32_t shift = 32 - voice.Shift;
  const uint8_t* const levels = tones.Envelopes[voice.Envelope];
  const int32_t volume = voice.Silent ? 0 : voice.Volume;
  const int32_t envSpeed = voice.EnvSpeed;
  const bool slide = voice.SlideTicks > 0;
  const TCeilDiv stepsAt(envSpeed);
  int32_t envPos = voice.EnvPos;
  for (int32_t k = 0; k < count;) {
    // A run of samples at one envelope step, so at one level.
    const int32_t step = envPos >> 11;
    int32_t run = count - k;
    if (envSpeed > 0 && step < 31) run = std::min(run, stepsAt(((step + 1) << 11) - envPos));
    const int32_t amp = levels[step] * volume;
    const int32_t from = k, end = k + run;
    if (amp <= 0) {
      // Nothing sounds: the phase and the vibrato stand, only a slide moves the increment.
      if (slide) voice.Increment = voice.SlideIncrement(ticks[end - 1]);
    } else if (!slide && !voice.OneShot) {
      // The common case: a looping wave or sample at a steady pitch.
      const uint32_t vibSpeed = static_cast<uint32_t>(voice.VibSpeed);
      const int32_t* const swing =
          vibSpeed != 0 ? Swing(v, static_cast<uint32_t>(voice.Increment / 512) *
                                             static_cast<uint32_t>(voice.VibDepth))
                        : nullptr;
      const uint32_t stepBy = static_cast<uint32_t>(voice.Increment);
      auto play = [&](auto levelAt) {
        if (swing)
          SteadyRun<true>(levelAt, stepBy, vibSpeed, tones.SineTable, swing, sum + from, run, voice.Phase,
                          voice.VibPhase);
        else
          SteadyRun<false>(levelAt, stepBy, vibSpeed, tones.SineTable, swing, sum + from, run, voice.Phase,
                           voice.VibPhase);
      };
      if (isNoise) {
        TNoiseView view = NoiseFrom(tones, noise, from);
        play([&](int32_t j, uint32_t p) { return Level(view.At(from + j, p >> 27), amp); });
      } else if (shift == 27 && run >= 32) {
        int32_t levels32[WaveSize];  // the wave's 32 levels, once per run
        for (int32_t i = 0; i < WaveSize; ++i) levels32[i] = Level(wave[i], amp);
        if (swing) {
          play([&](int32_t, uint32_t p) { return levels32[p >> 27]; });
        } else {
          PlainRun(levels32, voice.Phase, stepBy, sum + from, run);
          voice.Phase += static_cast<uint32_t>(run) * stepBy;
        }
      } else {
        play([&](int32_t, uint32_t p) { return Level(wave[p >> shift], amp); });
      }
    } else {
      // A slide or a wave played once.
      auto play = [&](auto byteAt) {
        if (voice.OneShot)
          VaryingRun<true>(voice, tones, byteAt, amp, sum, from, end, ticks);
        else
          VaryingRun<false>(voice, tones, byteAt, amp, sum, from, end, ticks);
      };
      if (isNoise) {
        TNoiseView view = NoiseFrom(tones, noise, from);
        play([&](int32_t j, uint32_t p) { return view.At(j, p >> 27); });
      } else {
        play([&](int32_t, uint32_t p) { return int32_t{wave[p >> shift]}; });
      }
    }
    k = end;
    // Below the last step every add is taken; on it the position holds once 65535 is near.
    if (envSpeed > 0) envPos += (step < 31 ? run : std::min(run, (65535 - envPos) / envSpeed)) * envSpeed;
  }
  voice.EnvPos = static_cast<uint16_t>(envPos);
}

// ---- The vibrato

const int32_t* TMixer::Swing(int32_t v, uint32_t factor) {
  if (!VibSwingSet[v] || VibSwingKey[v] != factor) {
    for (int32_t s = -128; s < 128; ++s)
      VibSwing[v][static_cast<uint8_t>(s)] = static_cast<int32_t>(VibratoOffset(static_cast<int8_t>(s), factor));
    VibSwingKey[v] = factor;
    VibSwingSet[v] = true;
  }
  return VibSwing[v];
}

// ---- The noise wave

void TMixer::NextNoise(TTones& tones) {
  tones.Waves[NoiseWave][NoisePos] = NoiseAt(NoiseCount++);
  NoisePos = (NoisePos + 1) & (WaveSize - 1);
}

void TMixer::DrawNoise(uint8_t* noise, int32_t count, bool heard) {
  const int32_t first = heard ? 0 : std::max(0, count - WaveSize);
  FillNoise(noise + first, NoiseCount + static_cast<uint32_t>(first), count - first);
  NoiseCount += static_cast<uint32_t>(count);
}

void TMixer::KeepNoise(TTones& tones, const uint8_t* noise, int32_t count) {
  for (int32_t k = std::max(0, count - WaveSize); k < count; ++k)
    tones.Waves[NoiseWave][(NoisePos + k) & (WaveSize - 1)] = noise[k];
  NoisePos = (NoisePos + count) & (WaveSize - 1);
}

// ---- The output

void TMixer::Store(uint8_t* __restrict out, const int32_t* __restrict sum, int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  // Two saturating packs, 32 to 16 bits signed and 16 to 8 bits unsigned, clamp exactly so.
  const __m128i centre = _mm_set1_epi32(128);
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i)), centre);
    const __m128i b = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i + 4)), centre);
    const __m128i c = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i + 8)), centre);
    const __m128i d = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i + 12)), centre);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(synth::Clamp255(128 + sum[i]));
}

void TMixer::AddEffect(int32_t* __restrict sum, const uint8_t* __restrict effect, int32_t volume, int32_t n) {
  if (volume == 128) {  // the file's own level, as the game plays every effect
    int32_t k = 0;
    for (; k + 16 <= n; k += 16)
      for (int32_t j = 0; j < 16; ++j) sum[k + j] += int32_t{effect[k + j]} - 128;
    for (; k < n; ++k) sum[k] += int32_t{effect[k]} - 128;
  } else if (volume > -(1 << 23) && volume < (1 << 23)) {
    for (int32_t k = 0; k < n; ++k) sum[k] += (int32_t{effect[k]} - 128) * volume / 128;
  } else {
    for (int32_t k = 0; k < n; ++k) sum[k] += EffectLevel(effect[k], volume);
  }
}
