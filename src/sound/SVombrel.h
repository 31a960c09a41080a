// The music component: owns the synthesizer, the loaded song and the loaded effects.
// (Interface fixed for the shell; the engine behind it lands with the sound units.)
#pragma once

#include <cstdint>
#include <string>

class TWavLoader;

class TVombrel {
 public:
  TVombrel();
  ~TVombrel();

  bool Enabled = false;
  int32_t Interval = 50;
  uint8_t Status = 0;

  int32_t BufferSize() const;
  void SetBufferSize(int32_t value);
  int32_t Delay() const;
  void SetDelay(int32_t value);
  bool Unavailable() const;

  uint8_t SetActive(bool on);
  uint8_t StartSong();
  void StopAll();
  void FreeTracks();
  uint8_t LoadMusic(const std::string& fileName);
  TWavLoader* LoadEffect(const std::string& fileName);
  void RemoveEffect(TWavLoader* effect);
  int32_t EffectIndex(const TWavLoader* effect) const;
  int32_t EffectCount() const;
  TWavLoader* CurrentEffectNow();
  void PlayEffect(TWavLoader* effect, int32_t volume);
  void PlayEffectPriority(TWavLoader* effect, int32_t volume);
  void Render();
  std::string Title() const;

 private:
  int32_t BufferSize_ = 3000;
  int32_t Delay_ = 1000;
};
