// musicc: compiles a song source of the text music language into a .vbm music file.
//   musicc SOURCE -o OUTPUT.vbm [--report]
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "MusicCompiler.h"

namespace {

std::string Seconds(int64_t ticks) {
  char buf[32];
  // One tick is one output sample, so dividing by the sample rate gives seconds: at 22050 Hz,
  // 33075 ticks print as "1.50 s".
  std::snprintf(buf, sizeof buf, "%.2f s", static_cast<double>(ticks) / SampleRate);
  return buf;
}

}  // namespace

// Returns 2 for a bad command line, 1 when reading, compiling or writing fails, and 0 on success.
int main(int argc, char** argv) {
  std::string input, output;
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (a == "--report") {
      report = true;
    } else if (input.empty() && !a.empty() && a[0] != '-') {
      input = a;
    } else {
      // An unknown option, a second source or a trailing -o without a path ends up here. Clearing
      // the input makes the check below print the usage, even if a valid source came first.
      input.clear();
      break;
    }
  }
  if (input.empty() || output.empty()) {
    std::cerr << "usage: musicc SOURCE -o OUTPUT.vbm [--report]\n";
    return 2;
  }
  std::ifstream in(input, std::ios::binary);
  if (!in) {
    std::cerr << input << ": cannot open\n";
    return 1;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  musicc::Song song;
  try {
    song = musicc::Compile(ss.str(), input);
  } catch (const musicc::CompileError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
  // The output is opened only after compiling has succeeded, so an error in the source leaves an
  // existing output file as it was.
  const std::vector<uint8_t> bytes = musicc::BuildVbm(song);
  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the test below also catches a write that fails only at
  // the flush, as well as a failed open.
  out.close();
  if (!out) {
    std::cerr << output << ": cannot write\n";
    std::remove(output.c_str());
    return 1;
  }
  if (report) {
    std::cout << output << ": " << bytes.size() << " bytes, " << song.HeaderNumber << " BPM";
    if (song.Master != 100) std::cout << ", master level " << song.Master << " %";
    std::cout << "\n";
    for (int v = 0; v < VoiceCount; ++v) {
      const musicc::VoiceInfo& i = song.Voices[v];
      if (!i.Present) continue;
      std::cout << "  voice " << v << ": " << song.Tracks[v].size() << " bytes, " << i.Notes
                << " notes, " << Seconds(i.LengthTicks);
      if (i.Loops)
        std::cout << ", loops from " << Seconds(i.LoopStartTicks) << " every "
                  << Seconds(i.LoopLengthTicks);
      else
        std::cout << ", ends";
      std::cout << "\n";
    }
    for (const musicc::CueInfo& c : song.Cues)
      std::cout << "  cue \"" << c.Text << "\" at " << Seconds(c.Tick) << " (voice " << c.Voice
                << ")\n";
  }
  return 0;
}
