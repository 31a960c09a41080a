// The music compiler: turns a song written in the text music language (docs/music.md) into the
// ten tracks of sequencer byte-code of a .vbm file.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/SFormat.h"

namespace musicc {

// The compiler keeps the sequencer clock at one tick per output sample (raw tempo
// vbm::TempoTickPerSample) and turns note lengths into ticks itself.

// An error in a song source, located at a line and column (both counted from 1).
class CompileError : public std::runtime_error {
 public:
  CompileError(std::string file, int line, int column, std::string message);
  const std::string File;
  const int Line;
  const int Column;
  const std::string Message;
};

// What the compiler learnt about one voice, for reports and checks.
struct VoiceInfo {
  bool Present = false;      // the voice has a track
  int64_t LengthTicks = 0;   // ticks from the start to the end of the track
  bool Loops = false;        // the track ends in a jump back to its loop point
  int64_t LoopStartTicks = 0;
  int64_t LoopLengthTicks = 0;
  int32_t Notes = 0;          // notes and slides played on one pass
};

// A cue text (command m) and the tick at which its voice reaches it on the first pass.
struct CueInfo {
  int Voice = 0;
  int64_t Tick = 0;
  std::string Text;
};

struct Song {
  int32_t HeaderNumber = 0;                       // the first number of the file (initial BPM)
  int32_t Master = 100;                           // master level in percent (#master)
  std::vector<std::vector<uint8_t>> Tracks;       // ten tracks; an empty one is absent
  std::vector<VoiceInfo> Voices;                  // ten entries
  std::vector<CueInfo> Cues;                      // in order of time
};

// Compiles a whole source. `fileName` only serves the error locations.
// Throws CompileError on the first error.
Song Compile(std::string_view source, const std::string& fileName);

// The bytes of a .vbm file: header number, version 10, ten tracks with their lengths.
std::vector<uint8_t> BuildVbm(const Song& song);

// A voice volume at the song's master level (percent): rounded to the nearest, and at least 1
// when the volume is not 0, so that no voice falls silent. It may exceed 255; the compiler
// rejects that.
int32_t ScaledVolume(int32_t volume, int32_t master);

// The defaults every track starts with, since voice settings carry over between songs:
// raw tempo 120 (voice 0 only), volume 64 at the master level, wave 0 looping, envelope 0,
// envelope speed 5, no detune, no vibrato.
std::vector<uint8_t> TrackPreamble(int voice, int32_t master = 100);

}  // namespace musicc
