/*
 * Keeps a song's tracks and the loaded sound effects in memory and drives the synthesizer that
 * plays them. LoadMusic splits a file into one block per voice, and StartSong opens the device and
 * hands the synthesizer pointers into those blocks. Effects are passed by raw pointer too, so
 * whatever the synthesizer reads has to be detached from it before its memory is released. Loading
 * and starting leave their outcome in Status, and a failed song load also explains itself in
 * MusicError.
 */
#include "engine/sound/SVombrel.h"

#include <cstring>
#include <new>

#include "platform/Platform.h"

TVombrel::TVombrel() : Synth(std::make_unique<TEnveloper>()) {
  // The buffer size comes first because SetDelay checks its value against it.
  SetBufferSize(DefaultBufferSize);
  SetDelay(DefaultDelay);
  FreeTracks();
  LoadTones(plat::DataFile("tones.wdt"));  // without it the synthesizer keeps its defaults
}

// Effects and tracks go while the synthesizer still exists, since releasing them calls into it to
// clear its pointers.
TVombrel::~TVombrel() {
  while (!Effects.empty()) RemoveEffect(Effects.front().get());
  FreeTracks();
  Synth.reset();  // closes the device
}

int32_t TVombrel::BufferSize() const { return Synth->NewBufferLength; }
void TVombrel::SetBufferSize(int32_t value) { Synth->SetBufferLength(value); }
int32_t TVombrel::Delay() const { return Synth->Delay; }
// A value out of range is ignored and the old delay stays: with a buffer size of 100, 0 to 89 are
// accepted.
void TVombrel::SetDelay(int32_t value) {
  if (value >= 0 && value < BufferSize() - 10) Synth->Delay = value;
}
bool TVombrel::Unavailable() const { return Synth->Unavailable; }

uint8_t TVombrel::SetActive(bool on) {
  if (on)
    Synth->Start();
  else
    Synth->Close();
  Status = Unavailable() ? vstatus::NoDevice : vstatus::Ok;
  return Status;
}

uint8_t TVombrel::StartSong() {
  SetActive(true);
  if (Unavailable()) return Status;
  // Each block starts with the 4 length bytes copied from the file, so a block of 104 bytes holds
  // 100 bytes of byte-code. A voice with an empty block is left as it is.
  for (int32_t v = 0; v < VoiceCount; ++v)
    if (!Tracks[v].empty())
      Synth->SetTrack(v, Tracks[v].data() + 4, static_cast<int32_t>(Tracks[v].size() - 4));
  return Status;
}

void TVombrel::StopAll() {
  if (Unavailable()) return;
  for (int32_t v = 0; v < VoiceCount; ++v) Synth->StopVoice(v);
}

void TVombrel::FreeTracks() {
  StopAll();
  // The voices forget the tracks even while the device is away, so none keeps reading them.
  for (int32_t v = 0; v < VoiceCount; ++v) {
    Synth->DropTrack(v);
    // Swapping with an empty vector gives the memory back, which clear() would not promise.
    std::vector<uint8_t>().swap(Tracks[v]);
  }
  Synth->ForgetSampleFiles();  // the next song reads its sampled tones' files again
}

uint8_t TVombrel::LoadTones(const std::string& fileName) {
  return Synth->LoadTones(fileName) ? vstatus::Ok : vstatus::FileError;
}

uint8_t TVombrel::LoadMusic(const std::string& fileName) {
  try {
    return ReadMusic(fileName);
  } catch (const std::bad_alloc&) {
    // Memory can run out with some tracks already copied, so the partial song is dropped.
    FreeTracks();
    MusicError = "Cannot read " + plat::Quoted(fileName) + ": out of memory";
    return Status = vstatus::FileError;
  }
}

uint8_t TVombrel::ReadMusic(const std::string& fileName) {
  std::vector<uint8_t> file;
  if (plat::ReadFile(fileName, plat::FileKind::Song, file, MusicError) != plat::ReadResult::Ok)
    return Status = vstatus::FileError;
  MusicError.clear();
  const auto bad = [&](const std::string& why) {
    MusicError = plat::Quoted(fileName) + " " + why;
    return Status = vstatus::BadMusic;
  };
  const int64_t size = static_cast<int64_t>(file.size());
  size_t at = 0;
  // Reads a little-endian 32-bit value and moves on only when all 4 bytes are there: 4C 04 00 00
  // gives 1100.
  auto readInt = [&](int32_t& value) {
    if (size - static_cast<int64_t>(at) < 4) return false;
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= uint32_t{file[at + i]} << (8 * i);
    at += 4;
    value = static_cast<int32_t>(u);
    return true;
  };
  uint8_t status = vstatus::Ok;
  int32_t first = 0;
  // A file too short to hold its header is no music file: the song loaded before stays.
  if (!readInt(first) || at >= file.size()) return bad("is too short for a music file");
  // A large header is only reported: the load goes on, and this status is returned if the tracks
  // are read in full.
  if (first > 1100) status = vstatus::LargeHeader;
  if (file[at] != 10) return bad("is not a music file of version 10 (its version is " + std::to_string(file[at]) + ")");
  ++at;
  // The former song is given up only here, after the header has passed; the failures above leave
  // it loaded.
  FreeTracks();
  for (int32_t v = 0; v < VoiceCount; ++v) {
    int32_t length = 0;
    // A length larger than the file, or a file that ends inside a length or a track, fails the
    // load: every track read so far is released and no song is left.
    if (!readInt(length)) {
      FreeTracks();
      return bad("ends before the length of track " + std::to_string(v));
    }
    if (length > size || (length > 0 && static_cast<int64_t>(length) > size - static_cast<int64_t>(at))) {
      FreeTracks();
      return bad("has a track " + std::to_string(v) + " of " + std::to_string(length) +
                 " bytes, more than the file holds");
    }
    // A zero or negative length has no bytes to skip and leaves the voice without a track.
    if (length <= 0) continue;
    std::vector<uint8_t>& block = Tracks[v];
    block.resize(static_cast<size_t>(length) + 4);
    // The copy starts at the length field just read, 4 bytes back. With that field at offset 5 and
    // a length of 100, at is 9 and bytes 5 to 108 are copied.
    std::memcpy(block.data(), file.data() + at - 4, static_cast<size_t>(length) + 4);
    at += static_cast<size_t>(length);
  }
  return Status = status;
}

TWavLoader* TVombrel::LoadEffect(const std::string& fileName) {
  try {
    auto reader = std::make_unique<TWavLoader>(fileName);
    if (reader->FileError) {
      Status = vstatus::FileError;
      return nullptr;
    }
    if (reader->FormatError) {
      Status = vstatus::FormatError;
      return nullptr;
    }
    Effects.push_back(std::move(reader));
  } catch (const std::bad_alloc&) {
    Status = vstatus::FileError;  // as a file that cannot be read
    return nullptr;
  }
  Status = vstatus::Ok;
  // Effects owns the loader; the pointer handed out is valid until RemoveEffect or the destructor
  // releases it.
  return Effects.back().get();
}

void TVombrel::RemoveEffect(TWavLoader* effect) {
  for (auto it = Effects.begin(); it != Effects.end(); ++it) {
    if (it->get() != effect) continue;
    if (CurrentEffect == effect) {
      // Its samples are about to be released: the synthesizer stops mixing them.
      CurrentEffect = nullptr;
      Synth->EffectLeft = 0;
      Synth->EffectPtr = nullptr;
    }
    // Later effects move down one index but keep their order, which is what PlayEffectPriority
    // compares.
    Effects.erase(it);
    return;
  }
}

int32_t TVombrel::EffectIndex(const TWavLoader* effect) const {
  if (!effect) return -1;
  for (size_t i = 0; i < Effects.size(); ++i)
    if (Effects[i].get() == effect) return static_cast<int32_t>(i);
  return -1;
}

int32_t TVombrel::EffectCount() const { return static_cast<int32_t>(Effects.size()); }

// The end of an effect is noticed only when someone asks: CurrentEffect is cleared here once the
// synthesizer has no samples of it left.
TWavLoader* TVombrel::CurrentEffectNow() {
  if (Synth->EffectLeft <= 0) CurrentEffect = nullptr;
  return CurrentEffect;
}

void TVombrel::PlayEffect(TWavLoader* effect, int32_t volume) {
  SetActive(true);
  if (Unavailable() || !effect) return;
  Synth->MixEffect(effect->Data, volume, effect->Count);
  LastEffectTime = plat::HostClock().GetTickCount();
  CurrentEffect = effect;
}

// The load order is the priority: while effect 3 sounds, effect 2 is dropped and effect 4 replaces
// it as the current one. With nothing sounding the current index is -1, which holds no effect
// back.
void TVombrel::PlayEffectPriority(TWavLoader* effect, int32_t volume) {
  TWavLoader* current = CurrentEffectNow();
  if (EffectIndex(current) > EffectIndex(effect)) return;
  // The same effect asked for again within 20 counts of the clock is not restarted, so a burst of
  // equal requests sounds once; at 21 it starts over.
  if (effect == current && plat::HostClock().GetTickCount() - LastEffectTime <= 20) return;
  PlayEffect(effect, volume);
}

void TVombrel::Render() {
  if (!Unavailable()) Synth->Render();
}

std::string TVombrel::Title() const { return Synth->Title; }
