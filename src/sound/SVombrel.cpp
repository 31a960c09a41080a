/*
 * Keeps the buffer size and the delay within range and answers the other calls with fixed results.
 * Loading and starting change only Status, and no effect is ever held, so LoadEffect gives null
 * and EffectIndex -1.
 */
#include "sound/SVombrel.h"

// Silent stand-in until the synthesizer lands: it keeps the two settings the settings file
// writes and loads nothing.
TVombrel::TVombrel() = default;
TVombrel::~TVombrel() = default;

int32_t TVombrel::BufferSize() const { return BufferSize_; }
// Accepts 256 to 29999; any other value is ignored and the old size stays.
void TVombrel::SetBufferSize(int32_t value) {
  if (value >= 256 && value < 30000) BufferSize_ = value;
}
int32_t TVombrel::Delay() const { return Delay_; }
// The limit follows the buffer size of the moment, so a larger buffer must be set first: at 3000
// the highest delay accepted is 2989.
void TVombrel::SetDelay(int32_t value) {
  if (value >= 0 && value < BufferSize_ - 10) Delay_ = value;
}
bool TVombrel::Unavailable() const { return true; }
uint8_t TVombrel::SetActive(bool) { return Status = 4; }
uint8_t TVombrel::StartSong() { return Status = 4; }
void TVombrel::StopAll() {}
void TVombrel::FreeTracks() {}
uint8_t TVombrel::LoadMusic(const std::string&) { return Status = 1; }
TWavLoader* TVombrel::LoadEffect(const std::string&) {
  Status = 1;
  return nullptr;
}
void TVombrel::RemoveEffect(TWavLoader*) {}
int32_t TVombrel::EffectIndex(const TWavLoader*) const { return -1; }
int32_t TVombrel::EffectCount() const { return 0; }
TWavLoader* TVombrel::CurrentEffectNow() { return nullptr; }
void TVombrel::PlayEffect(TWavLoader*, int32_t) {}
void TVombrel::PlayEffectPriority(TWavLoader*, int32_t) {}
void TVombrel::Render() {}
std::string TVombrel::Title() const { return ""; }
