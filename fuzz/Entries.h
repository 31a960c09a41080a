// The fuzz entry points: each feeds one input through a loader of the game and then uses what
// was loaded the way the game does (patterns drawn as sprites and map cells, songs and effects
// rendered on the virtual wave device, a script's events written back as a recording writes
// them). The libFuzzer targets call them, and tests/fuzz_regressions_test.cpp feeds the inputs
// kept in tests/data/fuzz/ through them.
//
// Every entry that reads a file runs in a private scratch folder that is the working directory
// meanwhile (the music component looks for "tones.wdt" and sampled tones there) on a headless
// platform of its own, and restores the working directory, the installed platform and the
// globals it touched.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/Forms.h"
#include "engine/render/SSprPnt.h"
#include "engine/sound/SVombrel.h"
#include "engine/sound/SWavLoad.h"
#include "game/core/Globals.h"
#include "game/shell/SIni.h"
#include "game/shell/SScript.h"
#include "platform/Platform.h"
#include "platform/headless/HeadlessPlatform.h"

namespace fuzz {

// What an entry found, for the regression test's expectations.
struct Outcome {
  bool Loaded = false;    // the loader accepted the input
  int32_t Count = 0;      // patterns cut, samples read, tracks loaded
  uint32_t Checksum = 0;  // a digest of what was drawn or played (keeps the work observable)
};

class Scope {
 public:
  Scope() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rilo-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    Dir = pattern;
    std::error_code ec;
    Cwd = std::filesystem::current_path(ec);
    std::filesystem::current_path(Dir, ec);
    Previous = plat::Installed();
    plat::Install(&Host);
  }
  ~Scope() {
    plat::Install(Previous);
    std::error_code ec;
    std::filesystem::current_path(Cwd, ec);
    std::filesystem::remove_all(Dir, ec);
  }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

  // Writes a file into the scratch folder; answers its full path.
  std::string Put(const std::string& name, const uint8_t* data, size_t size) const {
    const std::string path = Dir + "/" + name;
    std::ofstream out(path, std::ios::binary);
    if (size > 0) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
  }
  std::string Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    return Put(name, bytes.data(), bytes.size());
  }

  plat::HeadlessPlatform Host;
  std::string Dir;

 private:
  std::filesystem::path Cwd;
  plat::Platform* Previous = nullptr;
};

// ---- Building blocks -------------------------------------------------------------------------

inline void Add16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
inline void Add32(std::vector<uint8_t>& out, uint32_t v) {
  Add16(out, v & 0xFFFF);
  Add16(out, v >> 16);
}

// A music file of version 10 with the given tracks (voices without one stay empty).
inline std::vector<uint8_t> MusicFile(const std::vector<std::vector<uint8_t>>& tracks) {
  std::vector<uint8_t> file;
  Add32(file, 0);
  file.push_back(10);
  for (size_t v = 0; v < 10; ++v) {
    const std::vector<uint8_t> none;
    const std::vector<uint8_t>& track = v < tracks.size() ? tracks[v] : none;
    Add32(file, static_cast<uint32_t>(track.size()));
    file.insert(file.end(), track.begin(), track.end());
  }
  return file;
}

// An 8-bit mono 22050 Hz WAV file of `count` samples of a rough saw.
inline std::vector<uint8_t> WavFile(uint32_t count) {
  std::vector<uint8_t> file;
  for (const char c : std::string("RIFF")) file.push_back(uint8_t(c));
  Add32(file, 36 + count);
  for (const char c : std::string("WAVEfmt ")) file.push_back(uint8_t(c));
  Add32(file, 16);
  Add16(file, 1);
  Add16(file, 1);
  Add32(file, 22050);
  Add32(file, 22050);
  Add16(file, 1);
  Add16(file, 8);
  for (const char c : std::string("data")) file.push_back(uint8_t(c));
  Add32(file, count);
  for (uint32_t i = 0; i < count; ++i) file.push_back(uint8_t(64 + (i * 7) % 128));
  return file;
}

// Renders `frames` frames of sound as the frame routine does (one render per 17 ms), starting
// `effect` (when given) in the first; answers a digest of the ring.
inline uint32_t RenderFrames(Scope& scope, TVombrel& music, int frames, TWavLoader* effect = nullptr) {
  uint32_t sum = 0;
  music.Render();
  for (int f = 0; f < frames; ++f) {
    scope.Host.Advance(17);
    if (f == 0 && effect) music.PlayEffectPriority(effect, 128);
    music.Render();
  }
  for (int32_t i = 0; i < music.Synth->BufferLength; ++i) sum = sum * 31 + music.Synth->Buffer[i];
  return sum;
}

// A voice that walks through the synthesizer's features with the loaded tables: every wave and
// envelope, ties, a slide, detune and vibrato.
inline std::vector<uint8_t> WaveTour() {
  std::vector<uint8_t> t = {0x64, 0xFF, 0x65, 0x40, 0x67, 0x00, 0x04};  // volume, env speed, tempo
  for (uint32_t w = 0; w < 96; ++w) {
    t.insert(t.end(), {0x66, uint8_t(w), 0x6B, uint8_t(w % 16), 0x6E, uint8_t(w * 37)});
    if (w % 7 == 0) t.insert(t.end(), {0x73, 1, uint8_t(w), uint8_t(100 - w)});
    t.push_back(uint8_t(w));
    Add16(t, 12);
    if (w % 5 == 0) {
      t.insert(t.end(), {0x69, 0x6A, uint8_t(w), uint8_t(95 - w)});
      Add16(t, 9);
    }
  }
  t.push_back(0xFF);
  return t;
}

// A voice that loads the WAV file `name` as sampled tone 96 and plays it looping and once, at
// its own rate, transposed, with vibrato and in a slide.
inline std::vector<uint8_t> SampleTour(const std::string& name) {
  std::vector<uint8_t> t = {0x64, 0xFF, 0x75};
  for (const char c : name) t.push_back(static_cast<uint8_t>(c));
  t.insert(t.end(), {0, 96, 0x66, 96, 0x74, 0});
  for (uint8_t n : {36, 48, 95, 0}) {
    t.push_back(n);
    Add16(t, 300);
  }
  t.insert(t.end(), {0x73, 1, 20, 90, 0x74, 1, 36});
  Add16(t, 300);
  t.insert(t.end(), {0x6A, 24, 60});
  Add16(t, 400);
  t.push_back(0xFF);
  return t;
}

// ---- Entries ---------------------------------------------------------------------------------

struct SheetForm : TForm {
  void OnKeyDown(int) override {}
  void OnKeyUp(int) override {}
  void OnMouseDown(int, int) override {}
  void OnIdle() override {}
  void OnClose() override {}
};

// A pattern sheet: the picture loader and the cutter, then every pattern drawn as sprites
// (plain and mirrored, at the edges of the fit rule) and as map cells.
inline Outcome Sheet(const uint8_t* data, size_t size) {
  Scope scope;
  const std::string path = scope.Put("sheet.bmp", data, size);
  Outcome out;
  SheetForm form;
  TSpritePaint spr(&form);
  spr.SetMapSize(198, 15, 32, 32);
  spr.OverRight = 256;
  spr.AdjustX = 128;
  spr.Width = 512;
  spr.Height = 384;
  try {
    out.Count = spr.LoadSheet(path);
  } catch (const ESheetError&) {
    return out;
  }
  out.Loaded = true;
  const int32_t shown = std::min<int32_t>(spr.PatCount(), 256);
  for (int32_t k = 0; k < shown; ++k) {
    int32_t w, h;
    spr.PatSize(k, w, h);
    spr.AddSprite(-127, -31, k, false);
    spr.AddSprite(639 - w, 414 - h, k, true);
    spr.AddSprite(k * 3 - 100, k * 2 - 20, k, k % 2 == 1);
    spr.SetCell(k, k % 15, k, k % 3 == 0);
  }
  for (int32_t frame = 0; frame < 3; ++frame) {
    spr.SetScroll(frame * 4000 - 33, frame * 17 - 5);
    spr.Repaint();
  }
  for (int32_t i = 0; i < spr.SurfW * spr.SurfH; i += 97) out.Checksum = out.Checksum * 31 + spr.Bits[i];
  return out;
}

// An effect file: the WAV reader and its padded copy, the effect played through the music
// component, and the same file loaded and played as sampled tone 96 by a song.
inline Outcome Wav(const uint8_t* data, size_t size) {
  Scope scope;
  const std::string path = scope.Put("fx.wav", data, size);
  Outcome out;
  {
    TWavLoader reader(path);
    out.Loaded = !reader.HasError();
    if (!reader.NoData) {
      out.Count = reader.Count;
      for (int32_t i = 0; i < reader.Count; ++i) out.Checksum += reader.Data[i];
      const auto padded = TWavLoader::CreatePadded(reader);
      for (int32_t i = 0; i < padded->Count; ++i) out.Checksum += padded->Data[i];
    }
  }
  TVombrel music;
  TWavLoader* effect = music.LoadEffect(path);
  scope.Put("song.vbm", MusicFile({SampleTour("fx.wav")}));
  music.LoadMusic("song.vbm");
  music.StartSong();
  out.Checksum += RenderFrames(scope, music, 12, effect);
  return out;
}

// A music file: the loader, then the song started and a few thousand samples rendered. The
// folder holds a sampled tone "s.wav" that a track may load.
inline Outcome Music(const uint8_t* data, size_t size) {
  Scope scope;
  const std::string path = scope.Put("song.vbm", data, size);
  scope.Put("s.wav", WavFile(700));
  Outcome out;
  TVombrel music;
  const uint8_t status = music.LoadMusic(path);
  out.Loaded = status == vstatus::Ok || status == vstatus::LargeHeader;
  for (const auto& track : music.Tracks) out.Count += track.empty() ? 0 : 1;
  music.StartSong();
  out.Checksum = RenderFrames(scope, music, 10);
  for (const char c : music.Title()) out.Checksum += uint8_t(c);
  return out;
}

// A tone file: read by the music component at its creation (as the game does), then a song
// that plays every wave and envelope of it.
inline Outcome Tones(const uint8_t* data, size_t size) {
  Scope scope;
  const std::string path = scope.Put("tones.wdt", data, size);
  Outcome out;
  TVombrel music;  // loads tones.wdt from the working directory
  out.Loaded = music.LoadTones(path) == vstatus::Ok;
  out.Count = static_cast<int32_t>(std::min<size_t>(size, ToneFileSize));
  std::vector<std::vector<uint8_t>> tracks;
  for (int v = 0; v < 3; ++v) tracks.push_back(WaveTour());
  scope.Put("song.vbm", MusicFile(tracks));
  music.LoadMusic("song.vbm");
  music.StartSong();
  out.Checksum = RenderFrames(scope, music, 16);
  return out;
}

// A settings file: the reader, then the sound output opened with the buffer size and delay it
// set and an effect mixed in at that delay.
inline Outcome Settings(const uint8_t* data, size_t size) {
  Scope scope;
  const std::string path = scope.Put("rilo.ini", data, size);
  scope.Put("fx.wav", WavFile(5000));
  const std::string previousName = SettingsFileName;
  const bool previousCheat = CheatMode;
  SettingsFileName = path;
  Outcome out;
  TVombrel music;
  try {
    ReadSettings(music);
    out.Loaded = true;
  } catch (const std::exception&) {
  }
  SettingsFileName = previousName;
  out.Count = music.BufferSize();
  out.Checksum = static_cast<uint32_t>(music.Delay()) * 3 + (CheatMode ? 1 : 0);
  CheatMode = previousCheat;
  TWavLoader* effect = music.LoadEffect("fx.wav");
  music.SetActive(true);
  out.Checksum += RenderFrames(scope, music, 8, effect);
  // The options screen's writer over the same text settles at once: a second pass changes
  // nothing.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::vector<TSettingValue> values = {
      {FindSetting("keyshot"), 'K'}, {FindSetting("volume"), 40, true}, {FindSetting("delay"), 10}};
  const std::string once = UpdatedSettingsText(text, values);
  if (UpdatedSettingsText(once, values) != once) std::abort();
  return out;
}

// An input script, parsed from memory as ReadScript parses a file's bytes. Of a script the
// parser accepts, every event is formatted as the recorder writes it and the lines are parsed
// again: they must give the same events, so that a recording always reads back as it was made.
// The script kept as text (as a play takes it, step by step) must give the same events as the
// whole parse. A mismatch, or a refusal without a message, aborts (the fuzzer's finding).
inline Outcome Script(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Outcome out;
  std::vector<TScriptEvent> events;
  std::string error;
  out.Loaded = ParseScriptText(text, events, error);
  if (!out.Loaded) {
    if (error.empty()) {
      std::fprintf(stderr, "script refused without a message\n");
      std::abort();
    }
    return out;
  }
  out.Count = static_cast<int32_t>(std::min<size_t>(events.size(), INT32_MAX));
  std::string written;
  for (const TScriptEvent& e : events) written += FormatEvent(e) + "\n";
  std::vector<TScriptEvent> again;
  if (!ParseScriptText(written, again, error) || again != events) {
    size_t at = 0;
    while (at < events.size() && at < again.size() && again[at] == events[at]) at += 1;
    std::fprintf(stderr, "script does not read back: %s\n", error.c_str());
    if (at < events.size())
      std::fprintf(stderr, "event %zu written as \"%s\" reads back as \"%s\"\n", at + 1,
                   FormatEvent(events[at]).c_str(),
                   at < again.size() ? FormatEvent(again[at]).c_str() : "nothing");
    std::abort();
  }
  TScript script;
  std::vector<TScriptEvent> played;
  if (!script.Parse(text, error)) {
    std::fprintf(stderr, "script parsed whole but not kept: %s\n", error.c_str());
    std::abort();
  }
  for (int64_t step = 1; !script.Done(); step = step > INT64_MAX / 2 ? INT64_MAX : step * 2)
    script.Take(step, played);  // in stretches
  if (played != events) {
    std::fprintf(stderr, "script kept as text plays %zu events, not the %zu it holds\n", played.size(), events.size());
    std::abort();
  }
  for (const char c : written) out.Checksum = out.Checksum * 31 + uint8_t(c);
  out.Checksum += script.Start().value_or(0);
  return out;
}

}  // namespace fuzz
