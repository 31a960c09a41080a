/*
 * Plays one ring of 8-bit samples in an endless loop on the wave-out device and follows how far
 * playback has come. Open takes over the requested length, fills the ring with silence and starts
 * the device; PollPosition then turns the device's byte count into a place in the ring, and Close
 * stops playback. A new length waits for the next Open, since the device loops over the current
 * one.
 */
#include "engine/sound/SoundKer.h"

#include <algorithm>
#include <cstring>

#include "platform/Platform.h"

TSoundGenerator::TSoundGenerator() { std::memset(Buffer, 128, sizeof Buffer); }

TSoundGenerator::~TSoundGenerator() { Close(); }

void TSoundGenerator::SetBufferLength(int32_t n) {
  if (n >= 256 && n < 30000) NewBufferLength = n;
}

void TSoundGenerator::Silence() { std::memset(Buffer, 128, static_cast<size_t>(BufferLength)); }

bool TSoundGenerator::Failed(uint32_t result) {
  LastResult = result;
  if (result == plat::mm::MMSYSERR_NOERROR) return false;
  LastError = ErrorName(result);
  Unavailable = true;
  return true;
}

void TSoundGenerator::Open() {
  if (IsOpen) return;
  BufferLength = std::max(NewBufferLength, MinRingLength);
  Silence();
  // Both counts restart together, so PlayedSinceRender begins at 0.
  Position = RenderedAt = 0;
  RingPos_ = 0;
  Format = TWaveFormat{};
  plat::WaveOut& device = plat::Host().Wave();
  if (Failed(device.Open())) {
    if (Listener) Listener->DeviceOpened(LastResult);
    return;
  }
  Handle = &device;
  device.Reset();
  Header.Data = Buffer;
  Header.BufferLength = static_cast<uint32_t>(BufferLength);
  Header.Flags = TWaveHeader::BeginLoop | TWaveHeader::EndLoop;
  Header.Loops = plat::LoopForever;  // for as long as the program runs
  // The || stops at the first failure, so Write runs only on a prepared buffer and LastResult
  // still holds the failing code when the listener is told.
  if (Failed(device.Prepare(Header.Data, Header.BufferLength, Header.Loops)) ||
      Failed(device.Write())) {
    // Give the device back so that a later Open can try again.
    device.Reset();
    device.Unprepare();
    device.Close();
    Handle = nullptr;
    if (Listener) Listener->DeviceOpened(LastResult);
    return;
  }
  WriteEnd = 0;
  Unavailable = false;
  device.Restart();
  IsOpen = true;
  if (Listener) Listener->DeviceOpened(plat::mm::MMSYSERR_NOERROR);
}

void TSoundGenerator::Close() {
  if (IsOpen && Handle) {
    Handle->Reset();
    // Silenced after the reset, so that old samples are not left in the ring.
    Silence();
    Handle->Unprepare();
    Handle->Close();
  }
  Handle = nullptr;
  IsOpen = false;
}

int32_t TSoundGenerator::PollPosition() {
  if (!IsOpen || !Handle) return 0;
  uint32_t bytes = 0;
  LastResult = Handle->GetPosition(bytes);
  // With Position 0xFFFFFFFB and bytes 5 the difference is 10, so a wrapped count does no harm.
  const uint32_t played = bytes - Position;  // modulo 2^32, like the count
  Position = bytes;
  if (Listener) Listener->DevicePolled(played);
  const uint32_t length = static_cast<uint32_t>(BufferLength);
  // Reducing played first keeps the sum below two laps: in a ring of 3000, position 2900 plus 6200
  // played gives 2900 + 200, hence 100.
  RingPos_ = static_cast<int32_t>((static_cast<uint32_t>(RingPos_) + played % length) % length);
  return RingPos_;
}

std::string TSoundGenerator::ErrorName(uint32_t code) {
  switch (code) {
    case 0: return "MMSYSERR_NOERROR";
    case 2: return "MMSYSERR_BADDEVICEID";
    case 4: return "MMSYSERR_ALLOCATED";
    case 5: return "MMSYSERR_INVALHANDLE";
    case 6: return "MMSYSERR_NODRIVER";
    case 7: return "MMSYSERR_NOMEM";
    case 8: return "MMSYSERR_NOTSUPPORTED";
    case 32: return "WAVERR_BADFORMAT";
    case 34: return "WAVERR_UNPREPARED";
    case 35: return "WAVERR_SYNC";
    default: return "MMSYSTEM" + std::to_string(code);
  }
}
