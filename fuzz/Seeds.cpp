// Writes the fuzzers' seed corpora: the game's own data files from the build and the test
// suite's scripts, plus small files made here that reach the corners of each loader quickly
// (sheets with odd frames in several bitmap formats, WAV variants, a song that uses every
// command, short tone files, settings variants, scripts with every event kind).
//
//   fuzz_seeds GAME_DIR TEST_DATA_DIR OUT_DIR
//
// fills OUT_DIR/sheet, wav, music, tones, settings and script; the scripts are
// TEST_DATA_DIR/*.txt, and the inputs kept from earlier findings (TEST_DATA_DIR/fuzz/<target>/)
// go in as well, so every fuzz run tries them first.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Entries.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
void WriteText(const fs::path& path, const std::string& text) {
  Write(path, Bytes(text.begin(), text.end()));
}

// A small picture described by characters: '.' background, '#' frame, 'a' ... 'e' colours.
plat::Picture Picture(const std::vector<std::string>& rows) {
  plat::Picture p;
  p.Height = static_cast<int>(rows.size());
  for (const std::string& row : rows) p.Width = std::max(p.Width, static_cast<int>(row.size()));
  p.Pixels.resize(size_t(p.Width) * p.Height);
  for (int y = 0; y < p.Height; ++y)
    for (int x = 0; x < p.Width; ++x) {
      const char c = x < static_cast<int>(rows[y].size()) ? rows[y][x] : '.';
      plat::Rgb rgb{0, 0, 0};
      if (c == '#') rgb = {255, 0, 255};
      if (c == '%') rgb = {0, 255, 0};
      if (c >= 'a' && c <= 'e') rgb = {uint8_t(40 * (c - 'a') + 60), uint8_t(200 - 30 * (c - 'a')), 90};
      p.At(x, y) = rgb;
    }
  return p;
}

// A Windows bitmap of the picture: 24 or 32 bits per pixel, or 8 with a palette of the colours
// used; bottom-up unless `topDown`.
Bytes Bitmap(const plat::Picture& p, int bits, bool topDown) {
  std::vector<plat::Rgb> palette;
  auto index = [&palette](plat::Rgb c) {
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i] == c) return uint8_t(i);
    palette.push_back(c);
    return uint8_t(palette.size() - 1);
  };
  if (bits == 8)
    for (const plat::Rgb& c : p.Pixels) index(c);
  const uint32_t rowBytes = (uint32_t(p.Width) * bits / 8 + 3) / 4 * 4;
  const uint32_t paletteBytes = bits == 8 ? 4 * uint32_t(palette.size()) : 0;
  const uint32_t offset = 14 + 40 + paletteBytes;
  Bytes b = {'B', 'M'};
  fuzz::Add32(b, offset + rowBytes * p.Height);
  fuzz::Add32(b, 0);
  fuzz::Add32(b, offset);
  fuzz::Add32(b, 40);
  fuzz::Add32(b, uint32_t(p.Width));
  fuzz::Add32(b, topDown ? uint32_t(-p.Height) : uint32_t(p.Height));
  fuzz::Add16(b, 1);
  fuzz::Add16(b, uint32_t(bits));
  fuzz::Add32(b, 0);
  fuzz::Add32(b, rowBytes * p.Height);
  fuzz::Add32(b, 2835);
  fuzz::Add32(b, 2835);
  fuzz::Add32(b, bits == 8 ? uint32_t(palette.size()) : 0);
  fuzz::Add32(b, 0);
  for (const plat::Rgb& c : palette) b.insert(b.end(), {c.B, c.G, c.R, 0});
  for (int r = 0; r < p.Height; ++r) {
    const int y = topDown ? r : p.Height - 1 - r;
    Bytes row;
    for (int x = 0; x < p.Width; ++x) {
      const plat::Rgb c = p.At(x, y);
      if (bits == 8) row.push_back(index(c));
      if (bits >= 24) row.insert(row.end(), {c.B, c.G, c.R});
      if (bits == 32) row.push_back(255);
    }
    row.resize(rowBytes, 0);
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

void Sheets(const fs::path& dir) {
  // Frames sharing a top row, one with a lower top edge further left, transparent and
  // background pixels inside, a frame without inside, a lone line, and a frame in another colour.
  const plat::Picture sheet = Picture({
      "...................................",
      ".#####..######.....##.....%%%%%%...",
      ".#ab.#..#aaaa#.....##.....%a%..%...",
      ".#.#c#..#abba#............%%%%%%...",
      ".#####..#abba#..#####.....%....%...",
      "........######..#cde#.....%%%%%%...",
      ".###............#e.d#..............",
      ".#a#............#####...#########..",
      ".###....................#abcdeabc#..",
      "........................#########..",
      "...........................#.......",
  });
  Write(dir / "small24.bmp", Bitmap(sheet, 24, false));
  Write(dir / "small8.bmp", Bitmap(sheet, 8, false));
  Write(dir / "small32td.bmp", Bitmap(sheet, 32, true));
  Write(dir / "tiny8.bmp", Bitmap(Picture({"..", ".#"}), 8, false));
}

void Wavs(const fs::path& dir) {
  Bytes wav = fuzz::WavFile(600);
  Write(dir / "plain.wav", wav);
  Bytes tag3 = wav;
  tag3[20] = 3;  // the format tag is not examined
  Write(dir / "tag3.wav", tag3);
  Bytes trailing = wav;
  for (const char c : std::string("LIST\4\0\0\0abcd")) trailing.push_back(uint8_t(c));
  Write(dir / "trailing.wav", trailing);
  Write(dir / "one.wav", fuzz::WavFile(1));
  Write(dir / "none.wav", fuzz::WavFile(0));
  Bytes stereo = wav;
  stereo[22] = 2;
  Write(dir / "stereo.wav", stereo);
}

void Songs(const fs::path& dir) {
  using fuzz::Add16;
  using fuzz::Add32;
  // Every command at least once, over three voices that meet at sync points.
  Bytes a = {0x67, 120, 0, 0x64, 200, 0x65, 9, 0x6B, 3, 0x6E, 0xF0, 0x73, 1, 15, 20, 0x74, 0};
  const Bytes wave = {0x71, 7, 0, 40, 80, 120, 160, 200, 240, 255, 240, 200, 160, 120, 80, 40, 0, 0,
                      10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
  a.insert(a.end(), wave.begin(), wave.end());
  a.insert(a.end(), {0x72, 3});
  for (int k = 0; k < 32; ++k) a.push_back(uint8_t(k < 16 ? 20 : 31 - k));
  a.insert(a.end(), {0x66, 7, 45});
  Add16(a, 2000);
  a.insert(a.end(), {0x69, 0x6A, 45, 57});
  Add16(a, 1500);
  a.insert(a.end(), {0x63});
  Add16(a, 300);
  a.insert(a.end(), {0x6D, 'A', 0, 0x6F, 'x', '.', 'w', 'a', 'v', 0, 0x70, 0x6C});
  a.insert(a.end(), {0x75, 's', '.', 'w', 'a', 'v', 0, 97, 0x66, 97, 36});
  Add16(a, 900);
  a.insert(a.end(), {0x68});
  Add32(a, uint32_t(-5));  // back to the tone and the note: the voice loops
  Bytes b = {0x64, 120, 0x66, 95, 30};
  Add16(b, 700);
  b.insert(b.end(), {0x6C, 0x66, 2, 50});
  Add16(b, 1000);
  b.push_back(0x7A);  // an undefined byte ends the track
  Bytes c = {0x64, 90, 0x68, 0, 0, 0, 0};  // a jump to itself
  Write(dir / "commands.vbm", fuzz::MusicFile({a, b, c}));
  Bytes big = fuzz::MusicFile({b});
  big[0] = 0x4D;  // 1101: loads with status 5
  big[1] = 0x04;
  Write(dir / "bigheader.vbm", big);
  Bytes shortTrack = fuzz::MusicFile({{0x64}});
  Write(dir / "short.vbm", shortTrack);
}

void Settings(const fs::path& dir) {
  WriteText(dir / "example.ini", "buffersize\n4000\ndelay\n1500\ncheat\n1\nEND\n");
  WriteText(dir / "small.ini", "buffersize\n256\ndelay\n245\nvolume\n50\nscale\n2\nfocuspause\n0\n");
  WriteText(dir / "odd.ini", "Cheat\n1\ndelay\n2995\nbuffersize\n$7530\ncheat\n1 \nbuffersize\n-00300\r\nEND\ncheat\n1\n");
  WriteText(dir / "hex.ini", "buffersize\r\n$FFF\r\ndelay\r\n  +$10\r\nkey without value\n");
  WriteText(dir / "empty.ini", "");
  WriteText(dir / "keys.ini", "keyleft\n65\nkeyright\n68\nkeyup\n87\nkeydown\n83\nkeyauto\n84\n"
                              "keyshot\n$4B\nkeyjump\n76\npadshot\n3\npadjump\n32\n");
  WriteText(dir / "clash.ini", "keyshot\n88\nkeyquit\n123\npadshot\n2\npadjump\n33\ncheat\n1\n");
}

void Scripts(const fs::path& dir) {
  // As the recorder writes them: the settings, the clock, the device's answers, catch-up calls.
  WriteText(dir / "recording.txt",
            "# rilo recording: replay with rilo --replay FILE or rilo-sim --input FILE\n"
            "1 cheat 0\n1 keys 37 39 38 40 90 88 13 65 81 1 2\n1 sound buffer 4000 3900\n"
            "1 start 3735928559\n1 joy none\n1 sound open\n2 sound 0 1470\n3 sound 375\n"
            "150 down 90\n152 up 90\n153 joy 32768 65535 3\n160 idle 2\n160 wait 51\n"
            "160 sound 1125\n161 click 17 203\n170 down 13\n171 up 13\n171 joy none\n"
            "200 sound 0  # the last call\n");
  // Every key name, and the ends of each number's range.
  WriteText(dir / "names.txt",
            "1 down LEFT\n1 up RIGHT\n2 down UP\n2 up DOWN\n3 down RETURN\n3 down z\n4 up Q\n"
            "4 down 7\n5 up 255\n5 down 0\n6 down 048\n");
  WriteText(dir / "limits.txt",
            "1 idle 10000\n2 wait 60000\n2 wait 0\n3 sound 1323000\n4 sound fail 4294967295\n"
            "5 start 4294967295\n6 sound buffer 256 245\n7 sound buffer 29999 0\n8 cheat 1\n"
            "9 joy 4294967295 0 4294967295\n10 click -2147483648 2147483647\n"
            "11 keys 65 68 87 83 75 76 32 84 27 32 31\n4611686018427387903 sound fail 1\n");
  // Blank lines, comments, tabs and CR LF ends, and a last line without an end.
  WriteText(dir / "layout.txt", "# comment\r\n\r\n  1\tdown\tZ # held\r\n\t\r\n2 up Z\r\n3 idle 1");
  // Refused: a step that goes back, and idle calls over the limit summed over a step.
  WriteText(dir / "order.txt", "3 down Z\n2 up Z\n");
  WriteText(dir / "idle-sum.txt", "4 idle 6000\n4 idle 4001\n");
}

void CopyMatching(const fs::path& from, const fs::path& to, const std::string& extension) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      fs::copy_file(entry.path(), to / entry.path().filename(), fs::copy_options::overwrite_existing, ec);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: fuzz_seeds GAME_DIR TEST_DATA_DIR OUT_DIR\n");
    return 2;
  }
  const fs::path game = argv[1], data = argv[2], out = argv[3], kept = data / "fuzz";
  for (const char* name : {"sheet", "wav", "music", "tones", "settings", "script"}) {
    fs::remove_all(out / name);
    fs::create_directories(out / name);
    std::error_code ec;
    // (A folder's files are copied only with `recursive` or no option at all.)
    fs::copy(kept / name, out / name, fs::copy_options::recursive, ec);
  }
  CopyMatching(game, out / "sheet", ".bmp");
  CopyMatching(game, out / "wav", ".wav");
  CopyMatching(game, out / "music", ".vbm");
  CopyMatching(game, out / "tones", ".wdt");
  CopyMatching(data, out / "script", ".txt");
  Sheets(out / "sheet");
  Wavs(out / "wav");
  Songs(out / "music");
  Settings(out / "settings");
  Scripts(out / "script");
  // Short tone files fill only what they hold.
  Bytes tones;
  std::ifstream in(game / "tones.wdt", std::ios::binary);
  tones.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (tones.size() >= 3072) Write(out / "tones" / "waves-only.wdt", Bytes(tones.begin(), tones.begin() + 3072));
  Write(out / "tones" / "short.wdt", Bytes(tones.begin(), tones.begin() + std::min<size_t>(100, tones.size())));
  return 0;
}
