// One voice of the synthesizer, and the tones every voice plays from. A voice is where it is in
// its track of byte-code, what it plays (a wave or a sampled tone, at a pitch and a level under
// an envelope) and how its pitch moves (detune, slide, vibrato). The sequencer sets a voice
// (SSequencer.h), the mixer plays it (SMixer.h).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/sound/SFormat.h"
#include "engine/sound/SWavLoad.h"

// Voice states.
constexpr uint8_t VoicePlaying = 0, VoiceEnded = 1, VoiceWaiting = 2;

// The period of each note (C at 32.70 Hz upward, twelve semitones an octave).
extern const int32_t NotePeriod[NoteCount];

// Entries of the sine table the vibrato reads.
constexpr int32_t SineSize = 2048;

// What the voices play from: the wave table, the envelopes and the sampled tones a song may
// change, and the tables of pitch and sine computed once.
struct TTones {
  // Every wave a square, every envelope the default decay; the tables computed.
  TTones();
  uint8_t Waves[WaveCount][WaveSize];
  uint8_t Envelopes[EnvelopeCount][EnvelopeSteps];
  // The sampled tones' samples (padded copies), shared with the song's loaded files.
  std::shared_ptr<const TWavLoader> SampleTones[SampleToneCount];
  int32_t NoteIncrement[NoteCount];
  int8_t SineTable[SineSize];

  static bool IsSampleTone(int32_t t) { return t >= FirstSampleTone && t < FirstSampleTone + SampleToneCount; }
  // The sample in the slot of tone t (a sampled tone), or null.
  const std::shared_ptr<const TWavLoader>& Slot(int32_t t) const { return SampleTones[t - FirstSampleTone]; }
};

struct TVoice {
  // ---- The track
  const uint8_t* TrackData = nullptr;  // the voice's byte-code; null: no track
  int32_t TrackSize = 0;
  int32_t Track = 0;  // offset of the next command in TrackData
  int32_t Next = 0;   // the tick at which the next command is due
  uint8_t State = VoiceEnded;
  bool Tie = false;  // the next note or slide is tied

  // ---- What it plays, and how loud
  bool Silent = false;
  bool OneShot = false;  // the wave or sample plays once per note instead of looping
  uint16_t Volume = 0;
  int32_t Envelope = 0;
  uint16_t EnvSpeed = 5;
  uint16_t EnvPos = 0;  // its top 5 bits are the envelope's step
  int32_t Tone = 0;
  int32_t Shift = 5;  // the top bits of Phase that index the wave or sample
  // The oscillator: the phase and its increment per output sample, over the wave or sample.
  uint32_t Phase = 0;
  int32_t Increment = 0;
  const uint8_t* WavePtr = nullptr;

  // ---- How the pitch moves
  int32_t Detune = 0;  // in 1/2048 of the note's increment
  int32_t SlideFrom = 0, SlideTo = 0;
  int32_t SlideTicks = 0;  // the slide's length in ticks; -1 after a note
  int32_t SlideFromStep = 0, SlideToStep = 0;  // SlideFrom / SlideTicks and SlideTo / SlideTicks
  int32_t VibSpeed = 0;
  int32_t VibDepth = 0;
  uint32_t VibPhase = 0;  // its top 11 bits index the sine table
  int32_t VibReset = 0;   // non-zero: an untied note restarts the vibrato

  // Whether the voice plays: it has a track and is neither ended nor waiting.
  bool Plays() const { return TrackData && State == VoicePlaying; }
  // Hands the voice `size` bytes of byte-code from tick `tick` on; nothing else of it changes.
  void SetTrack(const uint8_t* bytes, int32_t size, int32_t tick);

  void SetTone(const TTones& tones, int32_t t);
  void NoteOn(const TTones& tones, int32_t n, bool tied);
  // A slide from note `from` to note `to` over `ticks` ticks (a note outside the table: the
  // pitch stays as it is).
  void Slide(const TTones& tones, int32_t from, int32_t to, int32_t ticks, bool tied);
  // The increment of note n with the voice's detune.
  int32_t NoteInc(const TTones& tones, int32_t n) const;
  // The increment a slide gives at tick `tick`.
  int32_t SlideIncrement(int32_t tick) const;
  // The voice's amplitude now: its envelope's level at EnvPos times its volume (0 when silent).
  int32_t Amp(const TTones& tones) const {
    return Silent ? 0 : tones.Envelopes[Envelope][EnvPos >> 11] * Volume;
  }
  // Whether the voice can be heard at all in the next `count` samples (its level is not 0).
  bool SoundsWithin(const TTones& tones, int32_t count) const;
};
