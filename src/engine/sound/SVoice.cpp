/*
 * Fills the default tones and turns a voice's settings into the numbers its sound is stepped by: a
 * 32-bit phase whose full range is one lap of the wave or sample, and an increment per output
 * sample. NoteOn picks its pitch formula by Tone and Shift, so the tone has to be set before the
 * note. A slide keeps its two end increments, and SlideIncrement blends them by the ticks left
 * until Next.
 */
#include "engine/sound/SVoice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/sound/SynthMath.h"

const int32_t NotePeriod[NoteCount] = {
    3421, 3228, 3047, 2876, 2715, 2562, 2419, 2283, 2155, 2034, 1920, 1812,  //
    1711, 1614, 1524, 1438, 1358, 1281, 1210, 1142, 1078, 1017, 960,  906,   //
    855,  807,  762,  719,  679,  641,  605,  571,  539,  509,  480,  453,   //
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  227,   //
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,   //
    107,  101,  95,   90,   85,   80,   76,   71,   67,   64,   60,   57,    //
    53,   50,   48,   45,   42,   40,   38,   36,   34,   32,   30,   28,    //
    27,   25,   24,   22,   21,   20,   19,   18,   17,   16,   15,   14};

TTones::TTones() {
  for (auto& wave : Waves) {
    std::memset(wave, 103, WaveSize / 2);
    std::memset(wave + WaveSize / 2, 153, WaveSize / 2);
  }
  for (auto& envelope : Envelopes)
    for (int32_t k = 0; k < EnvelopeSteps; ++k) envelope[k] = static_cast<uint8_t>((31 - k) / 2);
  for (int32_t n = 0; n < NoteCount; ++n) {
    // A full cycle is 2^32, so the increment is the note's frequency times 2^32 / SampleRate.
    // Period 3421 gives 7330908160 / 65536 / 3421, about 32.70 Hz.
    const long double inc = 7330908160.0L / NotePeriod[n] * 65536.0L / SampleRate;
    NoteIncrement[n] = static_cast<int32_t>(inc);  // truncation toward zero
  }
  for (int32_t i = 0; i < SineSize; ++i)
    SineTable[i] = static_cast<int8_t>(static_cast<int32_t>(127.0L * sinl(6.2831852L * i / 2048.0L)));
}

void TVoice::SetTrack(const uint8_t* bytes, int32_t size, int32_t tick) {
  TrackData = bytes;
  TrackSize = bytes ? std::max(size, 0) : 0;
  Track = 0;
  State = VoicePlaying;
  Next = tick;
}

// A tone out of range or with an empty slot is still recorded in Tone, while WavePtr, Shift and
// OneShot keep their former values. WavePtr owns nothing, so a sample must stay alive while a
// voice points at it.
void TVoice::SetTone(const TTones& tones, int32_t t) {
  Tone = t;
  if (t >= 0 && t < FirstSampleTone) {
    WavePtr = tones.Waves[t];
    Shift = 5;
    OneShot = false;
  } else if (TTones::IsSampleTone(t) && tones.Slot(t)) {
    const TWavLoader& sample = *tones.Slot(t);
    WavePtr = sample.Data;
    Shift = sample.SizeExp;
    OneShot = true;
  }
}

int32_t TVoice::NoteInc(const TTones& tones, int32_t n) const {
  const int32_t inc = tones.NoteIncrement[n];
  // The division truncates before the multiplication: an increment of 1000000 with Detune 16 gains
  // 488 * 16 = 7808.
  return synth::Wrap(int64_t{inc} + int64_t{Detune} * (inc / 2048));
}

void TVoice::NoteOn(const TTones& tones, int32_t n, bool tied) {
  Silent = false;
  if (!tied) {
    EnvPos = 0;
    if (OneShot) Phase = 0;
    if (VibReset != 0) VibPhase = 0;
  }
  if (Tone < FirstSampleTone) {
    Increment = NoteInc(tones, n);
  } else if (Shift >= 2) {
    // Note 36 plays the sample at its own rate, one sample byte per output sample.
    const int64_t lap = int64_t{1} << (32 - Shift);
    Increment = synth::Wrap(lap / (tones.NoteIncrement[36] / 65536) * (tones.NoteIncrement[n] / 65536));
  }
  SlideTicks = -1;
}

void TVoice::Slide(const TTones& tones, int32_t from, int32_t to, int32_t ticks, bool tied) {
  if (from > vbm::LastNote || to > vbm::LastNote) {
    SlideTicks = -1;  // a note outside the table: the pitch stays as it is
    return;
  }
  Silent = false;
  SlideFrom = NoteInc(tones, from);
  SlideTo = NoteInc(tones, to);
  if (!tied) EnvPos = 0;
  SlideTicks = ticks;
  // A length of 0 must not reach the divisions.
  if (ticks > 0) {
    SlideFromStep = SlideFrom / ticks;
    SlideToStep = SlideTo / ticks;
  }
}

int32_t TVoice::SlideIncrement(int32_t tick) const {
  const int64_t rest = synth::Wrap(int64_t{Next} - tick);
  // From 1000 to 2000 over 10 ticks the steps are 100 and 200; with 4 ticks left this gives 200 *
  // 6 + 100 * 4 = 1600.
  return synth::Wrap(int64_t{SlideToStep} * (SlideTicks - rest) + int64_t{SlideFromStep} * rest);
}

bool TVoice::SoundsWithin(const TTones& tones, int32_t count) const {
  if (Silent || Volume == 0) return false;
  // The envelope steps the voice passes in `count` samples (it never goes past 65535).
  const int32_t first = EnvPos >> 11;
  // From EnvPos 4000 at speed 5, 100 samples reach 4500, so steps 1 and 2 are checked.
  const int32_t last = std::min<int64_t>(65535, EnvPos + int64_t{count} * EnvSpeed) >> 11;
  for (int32_t step = first; step <= last; ++step)
    if (tones.Envelopes[Envelope][step] != 0) return true;
  return false;
}
