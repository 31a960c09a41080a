#include "platform/sdl/SdlWaveOut.h"

// Stand-in until the sound engine lands: no device.
namespace plat {
SdlWaveOut::~SdlWaveOut() = default;
uint32_t SdlWaveOut::Open() { return mm::MMSYSERR_NODRIVER; }
uint32_t SdlWaveOut::Reset() { return mm::MMSYSERR_INVALHANDLE; }
uint32_t SdlWaveOut::Prepare(const uint8_t*, uint32_t, uint32_t) { return mm::MMSYSERR_INVALHANDLE; }
uint32_t SdlWaveOut::Write() { return mm::MMSYSERR_INVALHANDLE; }
uint32_t SdlWaveOut::Restart() { return mm::MMSYSERR_INVALHANDLE; }
uint32_t SdlWaveOut::GetPosition(uint32_t& bytesPlayed) {
  bytesPlayed = 0;
  return mm::MMSYSERR_INVALHANDLE;
}
uint32_t SdlWaveOut::Unprepare() { return mm::MMSYSERR_INVALHANDLE; }
uint32_t SdlWaveOut::Close() { return mm::MMSYSERR_INVALHANDLE; }
void SdlWaveOut::SetVolume(int) {}
}  // namespace plat
