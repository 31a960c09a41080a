#include "platform/headless/HeadlessWaveOut.h"

// Stand-in until the sound engine lands: no device.
namespace plat {
uint32_t HeadlessWaveOut::Open() { return mm::MMSYSERR_NODRIVER; }
uint32_t HeadlessWaveOut::Reset() { return mm::MMSYSERR_INVALHANDLE; }
uint32_t HeadlessWaveOut::Prepare(const uint8_t*, uint32_t, uint32_t) {
  return mm::MMSYSERR_INVALHANDLE;
}
uint32_t HeadlessWaveOut::Write() { return mm::MMSYSERR_INVALHANDLE; }
uint32_t HeadlessWaveOut::Restart() { return mm::MMSYSERR_INVALHANDLE; }
uint32_t HeadlessWaveOut::GetPosition(uint32_t& bytesPlayed) {
  bytesPlayed = 0;
  return mm::MMSYSERR_INVALHANDLE;
}
uint32_t HeadlessWaveOut::Unprepare() { return mm::MMSYSERR_INVALHANDLE; }
uint32_t HeadlessWaveOut::Close() { return mm::MMSYSERR_INVALHANDLE; }
void HeadlessWaveOut::Advance(uint32_t) {}
}  // namespace plat
