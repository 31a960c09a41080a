// The mixer: each voice's wave or sample at its pitch and level under its envelope, sample by
// sample or a block at a time (both give exactly the same sums), the noise wave refilled as it
// plays, the sound effect added and the sum clamped into the 8-bit output. It knows nothing of
// the byte-code: the synthesizer (SEnv.h) gives it blocks in which no command runs.
#pragma once

#include <cstdint>

#include "engine/sound/SFormat.h"
#include "engine/sound/SVoice.h"

class TMixer {
 public:
  // The most samples of one block.
  static constexpr int32_t BlockSize = 512;

  // One output sample of a playing voice: its level (what it adds to the centre line), its phase
  // and vibrato moved on while it sounds; then its envelope and its slide, sounding or not.
  static int32_t MixSample(TVoice& voice, const TTones& tones, int32_t tick);
  // `count` samples of playing voice v (0 ... 9) added into `sum`, with exactly the arithmetic of
  // MixSample. `noise` holds the noise wave's bytes of the block (see DrawNoise), `ticks` the
  // clock at the start of each sample (read during a slide).
  void MixBlock(int32_t v, TVoice& voice, const TTones& tones, int32_t* sum, int32_t count, const uint8_t* noise,
                const int32_t* ticks);

  // ---- The noise wave: one new byte of it per output sample, the 32 bytes visited in turn.
  // Writes the next noise byte into the wave.
  void NextNoise(TTones& tones);
  // Draws the noise bytes of the next `count` samples into `noise`: all of them when `heard`
  // (a voice plays the noise wave), else only those that stay in the wave after the block.
  void DrawNoise(uint8_t* noise, int32_t count, bool heard);
  // Writes into the wave what stays of the block's noise bytes.
  void KeepNoise(TTones& tones, const uint8_t* noise, int32_t count);

  // 128 + sum, clamped to 0 ... 255.
  static void Store(uint8_t* out, const int32_t* sum, int32_t n);
  // Adds the effect's samples at its volume: (byte - 128) x volume div 128.
  static void AddEffect(int32_t* sum, const uint8_t* effect, int32_t volume, int32_t n);
  // One effect sample at its volume.
  static int32_t EffectLevel(uint8_t sample, int32_t volume) {
    return static_cast<int32_t>((int64_t{sample} - 128) * volume / 128);
  }

 private:
  // The noise wave as voice sees it from sample `from` of a block on.
  struct TNoiseView;
  TNoiseView NoiseFrom(const TTones& tones, const uint8_t* noise, int32_t from) const;
  // The vibrato's phase offset for each value of a sine entry (indexed by its byte) at voice v's
  // pitch and depth, keyed by `factor` (VibratoOffset): built when it changes, 256 entries.
  const int32_t* Swing(int32_t v, uint32_t factor);

  int32_t NoisePos = 0;     // the noise wave's next byte
  uint32_t NoiseCount = 0;  // noise bytes drawn so far
  int32_t VibSwing[VoiceCount][256];
  uint32_t VibSwingKey[VoiceCount] = {};
  bool VibSwingSet[VoiceCount] = {};
};
