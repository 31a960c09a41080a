// The sound engine's one definition of its formats: the output rate, the voices, the tone file
// "tones.wdt", the music file (".vbm") and the track byte-code. The synthesizer, the music
// component and the asset tools that write these files (musicc, tonegen, sfxgen) all take them
// from here. Multi-byte numbers in the files are little-endian.
#pragma once

#include <cstdint>

// Output: 8-bit unsigned mono samples (128 the centre line) at this rate, per second.
constexpr int32_t SampleRate = 22050;

// Voices of the synthesizer; a music file holds one track per voice.
constexpr int32_t VoiceCount = 10;

// Notes 0 ... NoteCount - 1, semitones upward from C at 32.70 Hz (36 is middle C).
constexpr int32_t NoteCount = 96;

// ---- The tone file: WaveCount waves of WaveSize sample bytes, then EnvelopeCount envelopes of
// EnvelopeSteps level bytes (0 silent ... EnvelopeMaxLevel full, by convention); no header.
constexpr int32_t WaveCount = 96;
constexpr int32_t WaveSize = 32;
constexpr int32_t EnvelopeCount = 16;
constexpr int32_t EnvelopeSteps = 32;
constexpr int32_t EnvelopeMaxLevel = 15;
constexpr int32_t ToneFileSize = WaveCount * WaveSize + EnvelopeCount * EnvelopeSteps;
// The wave the synthesizer keeps overwriting with noise while it plays.
constexpr int32_t NoiseWave = 95;
// Tones past the waves: sampled sounds a track loads from WAV files (vbm::SampleTone).
constexpr int32_t FirstSampleTone = WaveCount;
constexpr int32_t SampleToneCount = 16;

// ---- The music file: a signed 32-bit number (a song's initial beats per minute; above
// MusicHeaderLimit the file still loads, with a warning status), the version byte, then per
// voice a signed 32-bit length and that many bytes of byte-code (0 or less: no track).
constexpr int32_t MusicHeaderLimit = 1100;
constexpr uint8_t MusicVersion = 10;

// ---- Track byte-code: a command byte and its operands; dur is 16 bits, in ticks. Only the
// commands with a duration let time pass.
namespace vbm {
constexpr uint8_t LastNote = NoteCount - 1;  // 0x00 ... 0x5F: note (the byte), dur
constexpr uint8_t Rest = 0x63;               // dur
constexpr uint8_t Volume = 0x64;             // volume 0 ... 255
constexpr uint8_t EnvSpeed = 0x65;           // envelope speed 0 ... 255
constexpr uint8_t Tone = 0x66;               // wave 0 ... 95, or sampled tone 96 ... 111
constexpr uint8_t Tempo = 0x67;              // 16-bit tempo for every voice (TempoTickPerSample)
constexpr uint8_t Jump = 0x68;               // signed 32-bit offset from this command byte
constexpr uint8_t Tie = 0x69;                // the next note or slide does not restart
constexpr uint8_t Slide = 0x6A;              // from note, to note, dur
constexpr uint8_t Envelope = 0x6B;           // envelope 0 ... 15
constexpr uint8_t Sync = 0x6C;               // wait until every voice waits here or has ended
constexpr uint8_t Cue = 0x6D;                // text, 0: the song's cue text (its Title)
constexpr uint8_t Detune = 0x6E;             // signed, in 1/2048 of the pitch
constexpr uint8_t FileName = 0x6F;           // text, 0: a file name, kept and otherwise unused
constexpr uint8_t Nop = 0x70;                // nothing
constexpr uint8_t DefineWave = 0x71;         // wave, WaveSize sample bytes
constexpr uint8_t DefineEnvelope = 0x72;     // envelope, EnvelopeSteps levels (capped at 15)
constexpr uint8_t Vibrato = 0x73;            // reset, speed, depth (signed bytes)
constexpr uint8_t PlayMode = 0x74;           // 1: the wave plays once per note; else it loops
constexpr uint8_t SampleTone = 0x75;         // WAV file name, 0, tone 96 ... 111
constexpr uint8_t End = 0xFF;                // the voice stops (so does every byte not above)

// The tempo at which the sequencer's clock advances one tick per output sample.
constexpr int32_t TempoTickPerSample = 120;
}  // namespace vbm
