// The sequencer: the clock, and the byte-code commands that set the voices and the tones as
// their ticks come, a bounded number of them per output sample and a bounded amount of work
// per render. It knows nothing of the output: the synthesizer (SEnv.h) asks it for the
// commands due at each sample and moves its clock on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/sound/SFormat.h"
#include "engine/sound/SVoice.h"

class TSequencer {
 public:
  TSequencer();
  TSequencer(const TSequencer&) = delete;
  TSequencer& operator=(const TSequencer&) = delete;

  TVoice Voices[VoiceCount];
  TTones Tones;
  int32_t Tick = 0;      // the clock
  int32_t TickFrac = 0;  // its fraction, in 120ths
  int32_t Tempo = vbm::TempoTickPerSample;
  std::string Title;     // the last cue text a track carried
  std::string FileName;  // the last file name a track carried

  // Hands `size` bytes of byte-code to voice v (0 ... 9) and starts it at the current tick.
  void SetTrack(int32_t v, const uint8_t* bytes, int32_t size);
  // Ends voice v and forgets its track (the bytes are about to be released).
  void DropTrack(int32_t v);
  void StopVoice(int32_t v);
  void WaitVoice(int32_t v);
  void ReleaseVoice(int32_t v);
  // Loads a WAV file as sampled tone `tone`. Each file a song names is looked up and read once
  // (kept, or refused after the first failure), and counts against the render's work: false
  // when what is left of it cannot pay for the file, which then waits for the next render.
  bool LoadSampleTone(std::string_view fileName, int32_t tone);
  // Forgets the files the song loaded (a new song is coming); the slots keep their samples.
  void ForgetSampleFiles();

  // ---- The render's side
  // A render begins: its work is MaxWorkPerRender.
  void BeginRender() { WorkLeft = MaxWorkPerRender; }
  void EndRender();
  // The voice has no track any more: it ends (at every sample while it has none).
  void EndUntracked(TVoice& voice);
  // Runs the commands of `voice` that are due (at most MaxCommandsPerSample, while the render
  // has work left).
  void RunCommands(TVoice& voice);
  // The samples from now on, up to `limit`, in which no voice runs a command (0: one does in
  // this sample).
  int32_t SamplesWithoutCommands(int32_t limit) const;
  // Moves the clock on by `samples` output samples.
  void Advance(int32_t samples);
  // The clock at the start of each of the next `count` samples.
  void TicksAhead(int32_t* ticks, int32_t count) const;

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
  bool Valid(int32_t v) const { return v >= 0 && v < VoiceCount; }
  void Stop(TVoice& voice);
  void Wait(TVoice& voice);
  void Release(TVoice& voice);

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
  void RunCommand(TVoice& voice, const TCommand& c, int32_t& jumps);
  // The handlers, one per kind of command. Each moves the voice's Track past its command, or
  // ends the track when the command does not fit in it (a sampled tone that waits for the next
  // render's work leaves it on its command).
  void RunTimed(TVoice& voice, const TCommand& c);         // note, rest, slide: the time passes
  void RunVoiceSetting(TVoice& voice, const TCommand& c);  // volume, envelope speed, tone,
                                                           // envelope, detune, play mode
  void RunTempo(TVoice& voice, const TCommand& c);
  void RunJump(TVoice& voice, const TCommand& c, int32_t& jumps);
  void RunText(TVoice& voice, const TCommand& c);  // cue text, file name
  void RunSampleTone(TVoice& voice, const TCommand& c);
  void RunDefine(TVoice& voice, const TCommand& c);  // define a wave or an envelope
  void RunVibrato(TVoice& voice, const TCommand& c);
  void Spend(int64_t work) { WorkLeft -= work; }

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
  // Finds (or looks up) the file of that name; false when the render cannot pay the lookup.
  TSampleFile* FindSampleFile(std::string_view fileName);
  // Reads the file once; false when the render cannot pay for it.
  bool ReadSampleFile(TSampleFile& file);
  // Every voice that plays `sample` moves to wave 0, unless its tone's slot holds it.
  void DropSample(const std::shared_ptr<const TWavLoader>& sample);
};
