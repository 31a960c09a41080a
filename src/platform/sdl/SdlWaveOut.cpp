#include "platform/sdl/SdlWaveOut.h"

#include <SDL.h>

#include <cstring>

namespace plat {

SdlWaveOut::~SdlWaveOut() {
  Close();
  if (StartedAudio_ && SDL_WasInit(SDL_INIT_AUDIO)) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlWaveOut::Callback(void* self, uint8_t* stream, int length) {
  static_cast<SdlWaveOut*>(self)->Play(stream, length);
}

void SdlWaveOut::Play(uint8_t* out, int length) {
  const uint32_t wanted = static_cast<uint32_t>(length);
  const uint32_t played = Ring_.Take(out, wanted, Volume_.load(std::memory_order_relaxed));
  std::memset(out + played, 128, wanted - played);  // silence once play has stopped
}

void SdlWaveOut::Lock() {
  if (Device_) SDL_LockAudioDevice(Device_);
}
void SdlWaveOut::Unlock() {
  if (Device_) SDL_UnlockAudioDevice(Device_);
}

bool SdlWaveOut::OpenDevice() {
  SDL_AudioSpec want{}, have{};
  want.freq = WaveRate;
  want.format = AUDIO_U8;
  want.channels = 1;
  want.samples = static_cast<Uint16>(Chunk_);
  want.callback = [](void* self, Uint8* stream, int length) { Callback(self, stream, length); };
  want.userdata = this;
  // No changes allowed: SDL converts to whatever the hardware wants.
  Device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!Device_) return false;
  SDL_PauseAudioDevice(Device_, 0);
  return true;
}

void SdlWaveOut::CloseDevice() {
  if (Device_) SDL_CloseAudioDevice(Device_);
  Device_ = 0;
}

uint32_t SdlWaveOut::Open() {
  if (Open_) return mm::MMSYSERR_ALLOCATED;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return mm::MMSYSERR_NODRIVER;
    StartedAudio_ = true;
  }
  Ring_ = WaveRing{};  // no device yet: no callback runs
  if (!OpenDevice()) return mm::MMSYSERR_NODRIVER;
  Open_ = true;
  Lost_ = false;
  return mm::MMSYSERR_NOERROR;
}

uint32_t SdlWaveOut::Reset() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Lock();
  Ring_.Reset();
  Unlock();
  return mm::MMSYSERR_NOERROR;
}

uint32_t SdlWaveOut::Prepare(const uint8_t* buffer, uint32_t length, uint32_t loops) {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!buffer || length == 0) return mm::MMSYSERR_NOTSUPPORTED;
  if (WaveChunk(length) != Chunk_) {
    // The device takes a chunk that suits the ring: reopened with it before anything plays.
    // (This is the one device whose Prepare can find no driver: it alone opens one here. It is
    // then closed, as a failed Open leaves it.)
    Chunk_ = WaveChunk(length);
    if (!Lost_) {
      CloseDevice();
      if (!OpenDevice()) {
        Open_ = false;
        return mm::MMSYSERR_NODRIVER;
      }
    }
  }
  Lock();
  Ring_.Prepare(buffer, length, loops);
  Unlock();
  return mm::MMSYSERR_NOERROR;
}

uint32_t SdlWaveOut::Write() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  if (!Ring_.Prepared()) return mm::WAVERR_UNPREPARED;
  Lock();
  Ring_.Start();
  Unlock();
  return mm::MMSYSERR_NOERROR;
}

uint32_t SdlWaveOut::Restart() { return Open_ ? mm::MMSYSERR_NOERROR : mm::MMSYSERR_INVALHANDLE; }

uint32_t SdlWaveOut::GetPosition(uint32_t& bytesPlayed) {
  if (!Open_) {
    bytesPlayed = 0;
    return mm::MMSYSERR_INVALHANDLE;
  }
  // A device that stopped by itself has gone, even when its event was missed.
  if (!Lost_ && SDL_GetAudioDeviceStatus(Device_) == SDL_AUDIO_STOPPED) Lose();
  if (Lost_) {
    PlayLost();
    if (SDL_GetTicks() - RetryTicks_ >= 1000) TryReopen();
  }
  Lock();
  bytesPlayed = Ring_.Played();
  Unlock();
  return mm::MMSYSERR_NOERROR;
}

uint32_t SdlWaveOut::Unprepare() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  Lock();
  Ring_.Unprepare();
  Unlock();
  return mm::MMSYSERR_NOERROR;
}

uint32_t SdlWaveOut::Close() {
  if (!Open_) return mm::MMSYSERR_INVALHANDLE;
  CloseDevice();
  Open_ = false;
  Lost_ = false;
  Ring_.Unprepare();
  return mm::MMSYSERR_NOERROR;
}

void SdlWaveOut::SetVolume(int percent) {
  Volume_.store(percent < 0 ? 0 : (percent > 100 ? 100 : percent), std::memory_order_relaxed);
}

void SdlWaveOut::Lose() {
  CloseDevice();  // the callback has run for the last time
  Lost_ = true;
  LostTicks_ = SDL_GetTicks();
  LostClock_.Restart();
  TryReopen();  // another default device may be there already
}

bool SdlWaveOut::TryReopen() {
  PlayLost();
  RetryTicks_ = SDL_GetTicks();
  if (OpenDevice()) Lost_ = false;
  return !Lost_;
}

void SdlWaveOut::PlayLost() {
  // Nothing sounds, but the ring position and the count go on as if it did (there is no
  // device, so no callback to lock out).
  const uint32_t now = SDL_GetTicks();
  Ring_.Skip(LostClock_.Samples(now - LostTicks_));
  LostTicks_ = now;
}

void SdlWaveOut::OnAudioDeviceEvent(bool added, uint32_t which, bool capture) {
  if (capture || !Open_) return;
  if (!added) {
    if (!Lost_ && (which == Device_ || SDL_GetAudioDeviceStatus(Device_) == SDL_AUDIO_STOPPED))
      Lose();
    return;
  }
  if (Lost_) TryReopen();
}

}  // namespace plat
