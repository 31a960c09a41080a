// The synthesizer and sequencer: ten voices, each driven by one track of byte-code, play short
// looping waves or sampled sounds under a volume envelope, with detune, slides and vibrato.
// Their sum, plus at most one sampled sound effect, fills the streamer's ring, sample by
// sample, in integer arithmetic.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/sound/SFormat.h"
#include "engine/sound/SWavLoad.h"
#include "engine/sound/SoundKer.h"

// Voice states.
constexpr uint8_t VoicePlaying = 0, VoiceEnded = 1, VoiceWaiting = 2;

// The period of each note (C at 32.70 Hz upward, twelve semitones an octave).
extern const int32_t NotePeriod[NoteCount];

class TEnveloper : public TSoundGenerator {
 public:
  TEnveloper();
  ~TEnveloper() override;

  // ---- Per voice
  const uint8_t* TrackData[VoiceCount];  // the voice's byte-code; null: no track
  int32_t TrackSize[VoiceCount];
  int32_t Track[VoiceCount];  // offset of the next command in TrackData
  int32_t Next[VoiceCount];
  uint8_t State[VoiceCount];
  bool Silent[VoiceCount];
  bool Tie[VoiceCount];
  bool OneShot[VoiceCount];
  uint16_t Volume[VoiceCount];
  int32_t Envelope[VoiceCount];
  uint16_t EnvSpeed[VoiceCount];
  uint16_t EnvPos[VoiceCount];
  int32_t Tone[VoiceCount];
  int32_t Shift[VoiceCount];
  int32_t Detune[VoiceCount];
  int32_t SlideFrom[VoiceCount], SlideTo[VoiceCount];
  int32_t SlideTicks[VoiceCount];
  int32_t VibSpeed[VoiceCount];
  int32_t VibDepth[VoiceCount];
  uint32_t VibPhase[VoiceCount];
  int32_t VibReset[VoiceCount];

  // ---- Shared
  int32_t Tick = 0;
  int32_t TickFrac = 0;
  int32_t Tempo = vbm::TempoTickPerSample;
  uint8_t Envelopes[EnvelopeCount][EnvelopeSteps];
  // The sampled tones' samples (padded copies), shared with the song's loaded files below.
  std::shared_ptr<const TWavLoader> SampleTones[SampleToneCount];
  std::string Title;
  std::string FileName;
  bool FirstRender = false;
  const uint8_t* EffectPtr = nullptr;
  int32_t EffectLeft = 0;
  int32_t EffectVolume = 128;
  int32_t Delay = 1000;
  int32_t NoteIncrement[NoteCount];
  int8_t SineTable[2048];
  // Renders every sample through the one-sample path (the block path gives the same samples;
  // the tests compare the two).
  bool SampleBySample = false;

  // Opens the device when it is closed; the first render then writes one sample.
  void Start();
  // Hands `size` bytes of byte-code to voice v (0 ... 9) and starts it at the current tick.
  void SetTrack(int32_t v, const uint8_t* bytes, int32_t size);
  // Ends voice v and forgets its track (the bytes are about to be released).
  void DropTrack(int32_t v);
  void StopVoice(int32_t v);
  void WaitVoice(int32_t v);
  void ReleaseVoice(int32_t v);
  // Fills the ring from the end of the last render up to the play position.
  void Render();
  // Starts a sound effect: mixed at once into the samples already rendered ahead of the play
  // position, from Delay samples ahead on; the rest follows in Render.
  void MixEffect(const uint8_t* samples, int32_t volume, int32_t count);
  // Loads a WAV file as sampled tone `tone`. Each file a song names is looked up and read once
  // (kept, or refused after the first failure), and counts against the render's work: false
  // when what is left of it cannot pay for the file, which then waits for the next render.
  bool LoadSampleTone(std::string_view fileName, int32_t tone);
  // Forgets the files the song loaded (a new song is coming); the slots keep their samples.
  void ForgetSampleFiles();
  // Reads up to 3072 wave bytes and then up to 512 envelope bytes; false when the file exists
  // but cannot be read.
  bool LoadTones(const std::string& fileName);

  void NoteOn(int32_t v, int32_t n, bool tied);
  void Slide(int32_t v, int32_t from, int32_t to, bool tied);
  void SetTone(int32_t v, int32_t t);

  // The most commands one voice runs in one output sample, so that no track can hold a render
  // up: the rest of a stretch of commands that take no time (many wave definitions, or no-ops
  // and a jump back) runs at the next sample. The game's songs run at most 14 at once.
  static constexpr int32_t MaxCommandsPerSample = 64;
  // The most commands a voice has run in one output sample so far.
  int32_t PeakCommands = 0;
  // And the most work the commands of one render may do, whatever their number, so that no song
  // can hold a frame up (a unit of work is about half a nanosecond of a desktop's time, so a
  // render's commands take some 2 ms at most): a command costs its bytes, at least CommandWork;
  // a sampled-tone command SampleToneWork more; looking up its file SampleLookupWork and
  // reading the file twice its bytes (it is read, checked and copied). Once a render has no
  // work left for a command, every voice's due commands wait for the next render, the voices
  // sounding on meanwhile; a file waits for a render with work enough left. A sampled tone's
  // file of more than MaxSampleToneBytes (47 s of sound) is refused. The game's songs do a few
  // thousand units a render.
  static constexpr int64_t MaxWorkPerRender = int64_t{3} << 20;
  static constexpr int64_t CommandWork = 16;
  static constexpr int64_t SampleToneWork = 64;
  static constexpr int64_t SampleLookupWork = 16384;  // a few system calls
  static constexpr int64_t SampleFileWork = 2;        // per byte
  static constexpr int64_t MaxSampleToneBytes = int64_t{1} << 20;
  int64_t WorkLeft = MaxWorkPerRender;  // of the current render
  int64_t PeakWork = 0;                 // the most work one render has done so far

 private:
  static constexpr int32_t RenderBlockSize = 512;
  int32_t NoteInc(int32_t v, int32_t n) const;
  void RenderSample();
  int32_t QuietSamples(int32_t limit) const;
  void RenderBlock(int32_t count);
  void MixVoice(int32_t v, int32_t* sum, int32_t count, const uint8_t* noise, const int32_t* ticks);
  int32_t SlideIncrement(int32_t v, int32_t tick) const;
  // Whether voice v can be heard at all in the next `count` samples (its level is not 0).
  bool SoundsWithin(int32_t v, int32_t count) const;
  // Runs the commands of voice v that are due (at most MaxCommandsPerSample, while the render
  // has work left).
  void RunCommands(int32_t v);
  void EndTrack(int32_t v);

  // One command of a track as its handler sees it: the command byte at offset Pos, its
  // operands from Op, and Left bytes from the command byte to the end of the track.
  struct TCommand {
    uint8_t Code;
    const uint8_t* Op;
    int32_t Pos, Left;
    bool Fits(int32_t length) const { return length <= Left; }
    int32_t U16(int32_t i) const { return int32_t{Op[i]} | (int32_t{Op[i + 1]} << 8); }
    // The length of the command's text up to its terminating 0; false when the track ends first.
    bool Text(int32_t& length) const;
  };
  void RunCommand(int32_t v, const TCommand& c, int32_t& jumps);
  // The handlers, one per kind of command. Each moves Track[v] past its command, or ends the
  // track when the command does not fit in it (a sampled tone that waits for the next render's
  // work leaves it on its command).
  void RunTimed(int32_t v, const TCommand& c);         // note, rest, slide: the time passes
  void RunVoiceSetting(int32_t v, const TCommand& c);  // volume, envelope speed, tone, envelope,
                                                       // detune, play mode
  void RunTempo(int32_t v, const TCommand& c);
  void RunJump(int32_t v, const TCommand& c, int32_t& jumps);
  void RunText(int32_t v, const TCommand& c);          // cue text, file name
  void RunSampleTone(int32_t v, const TCommand& c);
  void RunDefine(int32_t v, const TCommand& c);        // define a wave or an envelope
  void RunVibrato(int32_t v, const TCommand& c);
  uint8_t NoiseByte();
  void SkipNoise(int32_t n);  // draws n noise bytes without keeping them
  void Spend(int64_t work);

  // A file a sampled-tone command of the song named: where it was found ("": nowhere), its size,
  // and once read, its padded sample (none: it was refused).
  struct TSampleFile {
    std::string Path;
    int64_t Size = 0;
    bool Read = false;
    std::shared_ptr<const TWavLoader> Sample;
  };
  // At most this many files and bytes of samples are kept for a song: beyond them the files are
  // forgotten (and read again when named again), so that no song can fill the memory.
  static constexpr size_t MaxSampleFiles = 256;
  static constexpr int64_t MaxSampleFileBytes = int64_t{16} << 20;
  struct TNameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };
  std::unordered_map<std::string, TSampleFile, TNameHash, std::equal_to<>> SampleFiles;
  int64_t SampleFileBytes = 0;

  int32_t SlideToStep[VoiceCount];  // SlideTo / SlideTicks and SlideFrom / SlideTicks,
  int32_t SlideFromStep[VoiceCount];  // fixed while a slide lasts
  // Per voice: the vibrato's phase offset for each sine entry at the current pitch and depth.
  int32_t VibSwing[VoiceCount][2048];
  uint32_t VibSwingKey[VoiceCount] = {};
  bool VibSwingSet[VoiceCount] = {};
  int32_t NoisePos = 0;
  uint32_t NoiseCount = 0;  // noise bytes drawn so far
};
