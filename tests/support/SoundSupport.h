// Shared fixtures of the sound tests: a scripted wave device whose position the test sets,
// builders for track byte-code, music files and WAV files, and a scratch folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <unistd.h>
#include <algorithm>
#include <string>
#include <vector>

#include "engine/sound/SEnv.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"

namespace soundtest {

using Bytes = std::vector<uint8_t>;

// A wave device whose play position is whatever the test says.
class ScriptedWave : public plat::WaveOut {
 public:
  // A refused call counts in Opens too, but leaves IsOpen and the position as they were.
  uint32_t Open() override {
    ++Opens;
    if (!Available) return plat::mm::MMSYSERR_NODRIVER;
    IsOpen = true;
    Bytes = 0;
    return plat::mm::MMSYSERR_NOERROR;
  }
  uint32_t Reset() override { Bytes = 0; return 0; }
  // Keeps the pointer, not a copy, so Buffer is good only while the caller's memory lives.
  uint32_t Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) override {
    Buffer = buffer;
    Length = length;
    Loops = loops;
    return 0;
  }
  uint32_t Write() override { return 0; }
  uint32_t Restart() override { return 0; }
  uint32_t GetPosition(uint32_t& bytesPlayed) override {
    ++Polls;
    bytesPlayed = Bytes;
    return 0;
  }
  uint32_t Unprepare() override { return 0; }
  uint32_t Close() override {
    ++Closes;
    IsOpen = false;
    return 0;
  }

  bool Available = true;
  bool IsOpen = false;
  // The play position that GetPosition answers. Inside this class the name hides the vector type
  // Bytes.
  uint32_t Bytes = 0;
  const uint8_t* Buffer = nullptr;
  uint32_t Length = 0, Loops = 0;
  int Opens = 0, Closes = 0, Polls = 0;
};

// A headless host whose wave device is scripted; installed for the life of the object.
class ScriptedHost : public plat::HeadlessPlatform {
 public:
  ScriptedHost() { plat::Install(this); }
  // Installs null, not the host that was there before, so two of these objects should not overlap.
  ~ScriptedHost() override { plat::Install(nullptr); }
  plat::WaveOut& Wave() override { return Scripted; }
  ScriptedWave Scripted;
};

// Renders exactly n samples (the first render after opening writes one) and answers them.
inline Bytes RenderSamples(TEnveloper& env, ScriptedWave& wave, int64_t n) {
  Bytes out;
  while (n > 0) {
    const int64_t lap = env.BufferLength;
    // The ring holds one lap, so longer requests are split before samples are overwritten: 2500
    // samples with a 1000-sample buffer, from the first render, go as 1, 1000, 1000 and 499.
    const int64_t k = env.FirstRender ? 1 : std::min<int64_t>(n, lap);
    // The first sample lies just before the play position; adding the length first keeps the index
    // from going negative, so position 0 in a 1000-sample buffer gives 999. Later renders go on
    // from WriteEnd, read here before Render can move it.
    const int32_t from = env.FirstRender ? (env.BufferLength + static_cast<int32_t>(wave.Bytes % lap) - 1) % env.BufferLength
                                         : env.WriteEnd;
    // The device must move before Render is called, as that is what makes room for k new samples.
    // The first render needs no move.
    if (!env.FirstRender) wave.Bytes += static_cast<uint32_t>(k);
    env.Render();
    for (int64_t i = 0; i < k; ++i) out.push_back(env.Buffer[(from + i) % lap]);
    n -= k;
  }
  return out;
}

// ---- Track byte-code
inline void Put16(Bytes& b, int32_t v) {
  // Low byte first, and bits above 16 are dropped: 0x1234 gives 34 12, and -2 gives FE FF.
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(Bytes& b, int32_t v) {
  // The unsigned cast makes the shift well defined for negative values too: -2 gives FE FF FF FF.
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}
// Builds a track by appending to B; the appending methods return the object, so calls chain.
// Nothing is range-checked: one-byte values keep their low 8 bits. Code().Tempo(120).Note(5,
// 24).End() gives 67 78 00 05 18 00 FF.
struct Code {
  Bytes B;
  // A note has no command byte: its number comes first, followed by the 16-bit d. Note(0x63, d)
  // would give the same bytes as Rest(d).
  Code& Note(int n, int d) { B.push_back(static_cast<uint8_t>(n)); Put16(B, d); return *this; }
  Code& Rest(int d) { B.push_back(0x63); Put16(B, d); return *this; }
  Code& Vol(int v) { return Op(0x64, v); }
  Code& EnvSpeed(int s) { return Op(0x65, s); }
  Code& Tone(int t) { return Op(0x66, t); }
  Code& Tempo(int t) { B.push_back(0x67); Put16(B, t); return *this; }
  Code& Jump(int32_t offset) { B.push_back(0x68); Put32(B, offset); return *this; }
  Code& Tie() { B.push_back(0x69); return *this; }
  Code& Slide(int from, int to, int d) {
    B.push_back(0x6A); B.push_back(static_cast<uint8_t>(from)); B.push_back(static_cast<uint8_t>(to));
    Put16(B, d); return *this;
  }
  Code& Env(int e) { return Op(0x6B, e); }
  Code& Sync() { B.push_back(0x6C); return *this; }
  // The zero byte ends the text, so Cue("ab") is 6D 61 62 00.
  Code& Cue(const std::string& t) { B.push_back(0x6D); B.insert(B.end(), t.begin(), t.end()); B.push_back(0); return *this; }
  // Negative values go in as two's complement: -2 is stored as FE.
  Code& Detune(int d) { return Op(0x6E, d & 0xFF); }
  Code& Vibrato(int reset, int speed, int depth) {
    B.push_back(0x73); B.push_back(static_cast<uint8_t>(reset)); B.push_back(static_cast<uint8_t>(speed));
    B.push_back(static_cast<uint8_t>(depth)); return *this;
  }
  Code& Mode(int m) { return Op(0x74, m); }
  Code& Sample(const std::string& name, int tone) {
    B.push_back(0x75); B.insert(B.end(), name.begin(), name.end()); B.push_back(0);
    B.push_back(static_cast<uint8_t>(tone)); return *this;
  }
  Code& End() { B.push_back(0xFF); return *this; }
  // Appends the bytes as they are, for sequences the other methods do not build, such as broken
  // commands.
  Code& Raw(std::initializer_list<uint8_t> bytes) { B.insert(B.end(), bytes); return *this; }
  Code& Op(uint8_t c, int v) { B.push_back(c); B.push_back(static_cast<uint8_t>(v)); return *this; }
  // Bytes so far, useful for working out a Jump offset; the Jump command itself takes five.
  int32_t Size() const { return static_cast<int32_t>(B.size()); }
};

// A music file: the first number, the version byte and ten tracks (missing ones absent).
inline Bytes MusicFile(const std::vector<Bytes>& tracks, int32_t first = 0, uint8_t version = 10) {
  Bytes f;
  Put32(f, first);
  f.push_back(version);
  // Writes ten entries whatever is given, each a 32-bit length and its bytes. No tracks give 5 +
  // 10 * 4 = 45 bytes, and tracks after the tenth are ignored.
  for (size_t i = 0; i < 10; ++i) {
    const Bytes empty;
    const Bytes& t = i < tracks.size() ? tracks[i] : empty;
    Put32(f, static_cast<int32_t>(t.size()));
    f.insert(f.end(), t.begin(), t.end());
  }
  return f;
}

// A WAV file with the plain 44-byte header.
inline Bytes WavFile(const Bytes& samples, uint16_t channels = 1, uint32_t rate = 22050,
                     uint16_t bits = 8, uint16_t tag = 1) {
  Bytes f = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own field and the four bytes before it, 44 - 8 = 36, so 100
  // sample bytes give 136.
  Put32(f, static_cast<int32_t>(36 + samples.size()));
  for (char c : std::string("WAVEfmt ")) f.push_back(static_cast<uint8_t>(c));
  Put32(f, 16);
  Put16(f, tag);
  Put16(f, channels);
  Put32(f, static_cast<int32_t>(rate));
  // Bytes per second, then bytes per frame: 22050 Hz stereo at 16 bits gives 88200 and 4. The
  // samples are raw bytes and are not converted to the format named here.
  Put32(f, static_cast<int32_t>(rate * channels * bits / 8));
  Put16(f, channels * bits / 8);
  Put16(f, bits);
  for (char c : std::string("data")) f.push_back(static_cast<uint8_t>(c));
  Put32(f, static_cast<int32_t>(samples.size()));
  f.insert(f.end(), samples.begin(), samples.end());
  return f;
}

// A fresh scratch folder, removed at the end of the test.
class ScratchDir {
 public:
  ScratchDir() {
    // This is null when no test is running, so the folder must be made inside a test or its
    // fixture.
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Path = std::filesystem::temp_directory_path() /
           ("rilo-sound-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    // Clears what an earlier run with the same process id and test may have left. A second
    // ScratchDir in the same test has the same path and would empty the first.
    std::filesystem::remove_all(Path);
    std::filesystem::create_directories(Path);
  }
  ~ScratchDir() {
    // With an error code the removal reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
  }
  std::string File(const std::string& name) const { return (Path / name).string(); }
  std::string Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream out(File(name), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream closes as the function returns, so the caller can open the file at once.
    return File(name);
  }
  std::filesystem::path Path;
};

// Makes `dir` the working directory until the end of the scope.
class InDir {
 public:
  // The working directory belongs to the whole process. Declared after a ScratchDir, this object
  // is destroyed first and leaves the folder before it is removed.
  explicit InDir(const std::filesystem::path& dir) : Old(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~InDir() { std::filesystem::current_path(Old); }
  std::filesystem::path Old;
};

// A file that cannot be opened gives an empty result, the same as an empty file.
inline Bytes ReadFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

}  // namespace soundtest
