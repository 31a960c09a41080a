#include "engine/sound/SSequencer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/sound/SynthMath.h"
#include "platform/Platform.h"

using synth::AddWrap;
using synth::OneTick;
using synth::Reached;

namespace {

// A name a track may give for a sampled tone: a file in one folder, nothing that climbs out.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

}  // namespace

TSequencer::TSequencer() {
  for (TVoice& voice : Voices) voice.SetTone(Tones, 0);
}

// ---- Tracks and sync

void TSequencer::SetTrack(int32_t v, const uint8_t* bytes, int32_t size) {
  if (Valid(v)) Voices[v].SetTrack(bytes, size, Tick);
}

void TSequencer::DropTrack(int32_t v) {
  if (!Valid(v)) return;
  TVoice& voice = Voices[v];
  if (voice.State != VoiceEnded) Stop(voice);
  voice.TrackData = nullptr;
  voice.TrackSize = 0;
  voice.Track = 0;
}

void TSequencer::StopVoice(int32_t v) {
  if (Valid(v)) Stop(Voices[v]);
}

void TSequencer::WaitVoice(int32_t v) {
  if (Valid(v)) Wait(Voices[v]);
}

void TSequencer::ReleaseVoice(int32_t v) {
  if (Valid(v)) Release(Voices[v]);
}

void TSequencer::Wait(TVoice& voice) {
  voice.State = VoiceWaiting;
  voice.Next = AddWrap(Tick, 1);
  for (const TVoice& other : Voices)
    if (other.State == VoicePlaying) return;
  for (TVoice& other : Voices) Release(other);
}

void TSequencer::Release(TVoice& voice) {
  if (voice.State != VoiceWaiting) return;
  voice.State = VoicePlaying;
  voice.Next = AddWrap(Tick, 1);
}

void TSequencer::Stop(TVoice& voice) {
  Wait(voice);  // so that a voice that ends can free the others
  voice.State = VoiceEnded;
  voice.Next = AddWrap(Tick, 1);
}

void TSequencer::EndUntracked(TVoice& voice) {
  if (voice.State != VoiceEnded) Stop(voice);
}

// ---- The clock

void TSequencer::Advance(int32_t samples) {
  const int64_t frac = TickFrac + int64_t{samples} * Tempo;
  Tick = AddWrap(Tick, static_cast<int32_t>(frac / OneTick));
  TickFrac = static_cast<int32_t>(frac % OneTick);
}

void TSequencer::TicksAhead(int32_t* ticks, int32_t count) const {
  int32_t tick = Tick, frac = TickFrac;
  // Groups of eight samples of fixed size, which the compiler does in vector registers.
  int32_t k = 0;
  if (Tempo == OneTick) {
    for (; k + 8 <= count; k += 8)
      for (int32_t j = 0; j < 8; ++j) ticks[k + j] = AddWrap(tick, k + j);
    for (; k < count; ++k) ticks[k] = AddWrap(tick, k);
    return;
  }
  if (Tempo > 0 && Tempo <= 0xFFFF && frac >= 0 && frac < OneTick && count <= (1 << 16)) {
    // Moved on by whole ticks sample after sample or by the ticks of the whole sum at once, the
    // clock is the same (nothing is negative); the sum stays below 2^32, so each sample's tick is
    // worked out on its own, in 32 bits.
    const uint32_t start = static_cast<uint32_t>(frac), tempo = static_cast<uint32_t>(Tempo);
    auto at = [&](int32_t i) {
      return AddWrap(tick, static_cast<int32_t>((start + static_cast<uint32_t>(i) * tempo) / OneTick));
    };
    for (; k + 8 <= count; k += 8)
      for (int32_t j = 0; j < 8; ++j) ticks[k + j] = at(k + j);
    for (; k < count; ++k) ticks[k] = at(k);
    return;
  }
  for (; k < count; ++k) {
    ticks[k] = tick;
    frac += Tempo;
    tick = AddWrap(tick, frac / OneTick);
    frac %= OneTick;
  }
}

int32_t TSequencer::SamplesWithoutCommands(int32_t limit) const {
  int64_t quiet = limit;
  for (const TVoice& voice : Voices) {
    if (!voice.TrackData) {
      if (voice.State != VoiceEnded) return 0;  // it ends in this sample
      continue;
    }
    if (voice.State != VoicePlaying) continue;
    const int32_t due = synth::TicksUntil(voice.Next, Tick);
    if (due <= 0 && WorkLeft <= 0) continue;  // its commands wait for the next render
    if (due <= 0) return 0;
    if (Tempo <= 0) continue;  // time stands still: the commands never come
    // The first sample k at whose start the clock has reached Next.
    const int64_t k =
        Tempo == OneTick && TickFrac == 0 ? due : (int64_t{OneTick} * due - TickFrac + Tempo - 1) / Tempo;
    quiet = std::min(quiet, k);
  }
  return static_cast<int32_t>(quiet);
}

void TSequencer::EndRender() { PeakWork = std::max(PeakWork, MaxWorkPerRender - WorkLeft); }

// ---- Commands

void TSequencer::RunCommands(TVoice& voice) {
  int32_t jumps = 0;  // jumps taken in this call: a second one stops the voice
  for (int32_t done = 1; done <= MaxCommandsPerSample && voice.State == VoicePlaying && Reached(voice.Next, Tick);
       ++done) {
    if (WorkLeft <= 0) return;  // the render's work is done: the rest waits for the next one
    PeakCommands = std::max(PeakCommands, done);
    const int32_t pos = voice.Track;
    if (pos < 0 || pos >= voice.TrackSize) return Stop(voice);  // the bytes ran out
    const TCommand c{voice.TrackData[pos], voice.TrackData + pos + 1, pos, voice.TrackSize - pos};
    RunCommand(voice, c, jumps);
    // A command costs its bytes (a jump its five), at least CommandWork.
    Spend(std::max<int64_t>(CommandWork, c.Code == vbm::Jump ? 5 : int64_t{voice.Track} - pos));
  }
}

void TSequencer::RunCommand(TVoice& voice, const TCommand& c, int32_t& jumps) {
  if (c.Code <= vbm::LastNote) return RunTimed(voice, c);
  switch (c.Code) {
    case vbm::Rest:
    case vbm::Slide: return RunTimed(voice, c);
    case vbm::Volume:
    case vbm::EnvSpeed:
    case vbm::Tone:
    case vbm::Envelope:
    case vbm::Detune:
    case vbm::PlayMode: return RunVoiceSetting(voice, c);
    case vbm::Tempo: return RunTempo(voice, c);
    case vbm::Jump: return RunJump(voice, c, jumps);
    case vbm::Cue:
    case vbm::FileName: return RunText(voice, c);
    case vbm::SampleTone: return RunSampleTone(voice, c);
    case vbm::DefineWave:
    case vbm::DefineEnvelope: return RunDefine(voice, c);
    case vbm::Vibrato: return RunVibrato(voice, c);
    case vbm::End: return Stop(voice);  // the track stays on this byte
    default: break;
  }
  voice.Track = c.Pos + 1;  // the commands of one byte
  switch (c.Code) {
    case vbm::Tie: voice.Tie = true; break;
    case vbm::Sync: Wait(voice); break;
    case vbm::Nop: break;
    default: Stop(voice); break;  // every other byte ends the track too
  }
}

bool TSequencer::TCommand::Text(int32_t& length) const {
  const void* zero = std::memchr(Op, 0, static_cast<size_t>(Left - 1));
  if (!zero) return false;
  length = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - Op);
  return true;
}

void TSequencer::RunTimed(TVoice& voice, const TCommand& c) {
  const bool slide = c.Code == vbm::Slide;
  const int32_t length = slide ? 5 : 3;
  if (!c.Fits(length)) return Stop(voice);
  voice.Track = c.Pos + length;
  const int32_t d = c.U16(slide ? 2 : 0);
  if (slide)
    voice.Slide(Tones, c.Op[0], c.Op[1], d, voice.Tie);
  else if (c.Code == vbm::Rest)
    voice.Silent = true;  // nothing else of the voice changes
  else
    voice.NoteOn(Tones, c.Code, voice.Tie);
  voice.Tie = false;
  voice.Next = AddWrap(Tick, d);
}

void TSequencer::RunVoiceSetting(TVoice& voice, const TCommand& c) {
  if (!c.Fits(2)) return Stop(voice);
  voice.Track = c.Pos + 2;
  const uint8_t value = c.Op[0];
  switch (c.Code) {
    case vbm::Volume: voice.Volume = value; break;
    case vbm::EnvSpeed: voice.EnvSpeed = value; break;
    case vbm::Tone: voice.SetTone(Tones, value); break;
    case vbm::Envelope: if (value < EnvelopeCount) voice.Envelope = value; break;
    case vbm::Detune: voice.Detune = static_cast<int8_t>(value); break;
    case vbm::PlayMode: voice.OneShot = value == 1; break;
    default: break;
  }
}

void TSequencer::RunTempo(TVoice& voice, const TCommand& c) {
  if (!c.Fits(3)) return Stop(voice);
  voice.Track = c.Pos + 3;
  Tempo = c.U16(0);
}

void TSequencer::RunJump(TVoice& voice, const TCommand& c, int32_t& jumps) {
  if (!c.Fits(5)) return Stop(voice);
  const int32_t offset =
      static_cast<int32_t>(static_cast<uint32_t>(c.U16(0)) | (static_cast<uint32_t>(c.U16(2)) << 16));
  const int64_t target = int64_t{c.Pos} + offset;
  if (target < 0 || target >= voice.TrackSize) return Stop(voice);
  voice.Track = static_cast<int32_t>(target);
  if (++jumps > 1) Stop(voice);
}

void TSequencer::RunText(TVoice& voice, const TCommand& c) {
  int32_t n;
  if (!c.Text(n)) return Stop(voice);
  voice.Track = c.Pos + n + 2;
  (c.Code == vbm::Cue ? Title : FileName).assign(reinterpret_cast<const char*>(c.Op), n);
}

void TSequencer::RunSampleTone(TVoice& voice, const TCommand& c) {
  int32_t n;
  if (!c.Text(n) || !c.Fits(n + 3)) return Stop(voice);
  const std::string_view name(reinterpret_cast<const char*>(c.Op), static_cast<size_t>(n));
  if (!LoadSampleTone(name, c.Op[n + 1])) {
    WorkLeft = 0;  // the file waits for the next render's work, and so does every voice
    return;
  }
  voice.Track = c.Pos + n + 3;
  FileName.assign(name);
}

void TSequencer::RunDefine(TVoice& voice, const TCommand& c) {
  if (!c.Fits(34)) return Stop(voice);
  voice.Track = c.Pos + 34;
  const uint8_t which = c.Op[0];
  if (c.Code == vbm::DefineWave && which < WaveCount) std::memcpy(Tones.Waves[which], c.Op + 1, WaveSize);
  if (c.Code == vbm::DefineEnvelope && which < EnvelopeCount)
    for (int32_t k = 0; k < EnvelopeSteps; ++k)
      Tones.Envelopes[which][k] = std::min<uint8_t>(c.Op[1 + k], EnvelopeMaxLevel);
}

void TSequencer::RunVibrato(TVoice& voice, const TCommand& c) {
  if (!c.Fits(4)) return Stop(voice);
  voice.Track = c.Pos + 4;
  voice.VibReset = static_cast<int8_t>(c.Op[0]);
  voice.VibSpeed = static_cast<int8_t>(c.Op[1]) * 65536;
  voice.VibDepth = static_cast<int8_t>(c.Op[2]);
}

// ---- Sampled tones

bool TSequencer::LoadSampleTone(std::string_view fileName, int32_t tone) {
  if (!TTones::IsSampleTone(tone) || !IsPlainFileName(fileName)) return true;
  Spend(SampleToneWork);
  TSampleFile* const file = FindSampleFile(fileName);
  if (!file) return false;
  if (file->Path.empty()) return true;  // no file of that name: nothing happens
  if (!ReadSampleFile(*file)) return false;
  // Every voice on this tone moves to wave 0, and the slot takes the file's sample if it has one.
  for (TVoice& voice : Voices)
    if (voice.Tone == tone) voice.SetTone(Tones, 0);
  std::shared_ptr<const TWavLoader>& slot = Tones.SampleTones[tone - FirstSampleTone];
  if (!file->Sample || slot == file->Sample) return true;
  const std::shared_ptr<const TWavLoader> old = std::exchange(slot, file->Sample);
  if (SampleFileBytes > MaxSampleFileBytes) ForgetSampleFiles();  // the slots keep theirs
  // The slot's old sample is gone: a voice still playing it moves to wave 0 too.
  if (old) DropSample(old);
  return true;
}

TSequencer::TSampleFile* TSequencer::FindSampleFile(std::string_view fileName) {
  auto found = SampleFiles.find(fileName);
  if (found != SampleFiles.end()) return &found->second;
  if (WorkLeft < SampleLookupWork) return nullptr;
  Spend(SampleLookupWork);
  if (SampleFiles.size() >= MaxSampleFiles) ForgetSampleFiles();
  // In the data folder, else in the program's own.
  const std::string name(fileName);
  TSampleFile file;
  uint64_t size = 0;
  file.Path = plat::DataFile(name);
  if (!plat::FileExists(file.Path, &size)) {
    const std::string dir = plat::ProgramDir();
    file.Path = dir.empty() ? "" : dir + name;
    if (!file.Path.empty() && !plat::FileExists(file.Path, &size)) file.Path.clear();
  }
  file.Size = static_cast<int64_t>(std::min<uint64_t>(size, INT64_MAX / SampleFileWork));
  static_assert(MaxSampleToneBytes * SampleFileWork <= MaxWorkPerRender * 2 / 3, "a file must leave room in a render");
  return &SampleFiles.emplace(name, std::move(file)).first->second;
}

bool TSequencer::ReadSampleFile(TSampleFile& file) {
  if (file.Read) return true;
  // Read once, when the render's work left pays for it; a file too large is refused.
  const int64_t work = file.Size * SampleFileWork;
  const bool fits = file.Size <= MaxSampleToneBytes;
  if (fits && WorkLeft < work) return false;
  file.Read = true;
  if (!fits) return true;
  Spend(work);
  try {
    const TWavLoader reader(file.Path);
    if (!reader.HasError() && reader.Count >= 2) file.Sample = TWavLoader::CreatePadded(reader);
  } catch (const std::bad_alloc&) {
    file.Sample.reset();  // refused like a file that is not accepted
  }
  if (file.Sample) SampleFileBytes += file.Sample->Count;
  return true;
}

void TSequencer::DropSample(const std::shared_ptr<const TWavLoader>& sample) {
  for (TVoice& voice : Voices)
    if (voice.WavePtr == sample->Data && !(TTones::IsSampleTone(voice.Tone) && Tones.Slot(voice.Tone) == sample))
      voice.SetTone(Tones, 0);
}

void TSequencer::ForgetSampleFiles() {
  for (auto& [name, file] : SampleFiles)
    if (file.Sample && file.Sample.use_count() == 1) DropSample(file.Sample);  // no slot keeps it
  SampleFiles.clear();
  SampleFileBytes = 0;
}
