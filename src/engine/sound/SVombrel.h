// The music component: owns the synthesizer, the ten tracks of the loaded song and the loaded
// sound effects, and reports the outcome of each operation in a status byte. The frame routine
// calls Render once per drawn frame; the component's own timer is never enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound/SEnv.h"
#include "engine/sound/SWavLoad.h"

// Status values.
namespace vstatus {
constexpr uint8_t Ok = 0, FileError = 1, FormatError = 2, BadMusic = 3, NoDevice = 4,
                  LargeHeader = 5;
}

class TVombrel {
 public:
  // The settings the main form stores for its component.
  static constexpr int32_t DefaultBufferSize = 3000, DefaultDelay = 1000;
  // Creates the synthesizer with those settings and loads "tones.wdt" when the working
  // directory has it.
  TVombrel();
  ~TVombrel();
  TVombrel(const TVombrel&) = delete;
  TVombrel& operator=(const TVombrel&) = delete;

  // Published properties.
  bool Enabled = false;
  int32_t Interval = 50;

  std::unique_ptr<TEnveloper> Synth;
  // Track i for voice i: a 32-bit length followed by that many bytes of byte-code, or empty.
  std::vector<uint8_t> Tracks[VoiceCount];
  TWavLoader* CurrentEffect = nullptr;
  std::vector<std::unique_ptr<TWavLoader>> Effects;  // index = priority
  uint32_t LastEffectTime = 0;
  uint8_t Status = vstatus::Ok;
  // Why the last LoadMusic failed (status 1 or 3; out of memory is status 1), naming the file;
  // empty after a load.
  std::string MusicError;

  int32_t BufferSize() const;
  void SetBufferSize(int32_t value);  // 256 <= value < 30000, used from the next opening
  int32_t Delay() const;
  void SetDelay(int32_t value);  // 0 <= value < BufferSize - 10
  bool Unavailable() const;

  uint8_t SetActive(bool on);
  uint8_t StartSong();
  void StopAll();
  void FreeTracks();
  uint8_t LoadTones(const std::string& fileName);
  uint8_t LoadMusic(const std::string& fileName);
  TWavLoader* LoadEffect(const std::string& fileName);
  void RemoveEffect(TWavLoader* effect);
  int32_t EffectIndex(const TWavLoader* effect) const;
  int32_t EffectCount() const;
  TWavLoader* CurrentEffectNow();
  void PlayEffect(TWavLoader* effect, int32_t volume);
  // Starts the effect unless a higher one still sounds or it is the same one started at most
  // 20 ms ago.
  void PlayEffectPriority(TWavLoader* effect, int32_t volume);
  void Render();
  std::string Title() const;

 private:
  uint8_t ReadMusic(const std::string& fileName);  // LoadMusic, which turns no memory into status 1
};
