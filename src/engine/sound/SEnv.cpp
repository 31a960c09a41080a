#include "engine/sound/SEnv.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Platform.h"

const int32_t NotePeriod[NoteCount] = {
    3421, 3228, 3047, 2876, 2715, 2562, 2419, 2283, 2155, 2034, 1920, 1812,  //
    1711, 1614, 1524, 1438, 1358, 1281, 1210, 1142, 1078, 1017, 960,  906,   //
    855,  807,  762,  719,  679,  641,  605,  571,  539,  509,  480,  453,   //
    428,  404,  381,  360,  339,  320,  302,  285,  269,  254,  240,  227,   //
    214,  202,  190,  180,  170,  160,  151,  143,  135,  127,  120,  113,   //
    107,  101,  95,   90,   85,   80,   76,   71,   67,   64,   60,   57,    //
    53,   50,   48,   45,   42,   40,   38,   36,   34,   32,   30,   28,    //
    27,   25,   24,   22,   21,   20,   19,   18,   17,   16,   15,   14};

namespace {

// The clock advances Tempo / OneTick ticks per output sample.
constexpr int32_t OneTick = vbm::TempoTickPerSample;

// Wrapping 32-bit arithmetic on signed values, without signed overflow.
constexpr int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
constexpr int32_t AddWrap(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
// Whether tick `due` has come at tick `now` (robust when the clock wraps).
constexpr bool Reached(int32_t due, int32_t now) {
  return static_cast<int32_t>(static_cast<uint32_t>(due) - static_cast<uint32_t>(now)) <= 0;
}
constexpr int32_t Clamp255(int32_t v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// A name a track may give for a sampled tone: a file in one folder, nothing that climbs out.
bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  for (const char c : name)
    if (c == '/' || c == '\\' || c == ':' || static_cast<unsigned char>(c) < 32) return false;
  return true;
}

// The noise source: byte n of the sequence is a hash of n, so no draw waits for the one before
// it and a block in which nobody listens to the noise wave just moves the count on.
constexpr uint8_t NoiseAt(uint32_t n) {
  uint32_t x = n * 0x9E3779B9u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return static_cast<uint8_t>(90 + (((x >> 16) * 78u) >> 16));
}

// Noise bytes first ... first + n - 1.
void FillNoise(uint8_t* __restrict out, uint32_t first, int32_t n) {
  int32_t k = 0;
  for (; k + 16 <= n; k += 16)  // fixed-size groups, which the compiler does in vector registers
    for (int32_t j = 0; j < 16; ++j) out[k + j] = NoiseAt(first + static_cast<uint32_t>(k + j));
  for (; k < n; ++k) out[k] = NoiseAt(first + static_cast<uint32_t>(k));
}

// Output bytes from the voices' sum: 128 + sum, clamped to 0 ... 255. (Two saturating packs,
// 32 to 16 bits signed and 16 to 8 bits unsigned, clamp exactly so.)
void StoreMix(uint8_t* __restrict out, const int32_t* __restrict sum, int32_t n) {
  int32_t i = 0;
#if defined(__SSE2__)
  const __m128i centre = _mm_set1_epi32(128);
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i)), centre);
    const __m128i b = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i + 4)), centre);
    const __m128i c = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i + 8)), centre);
    const __m128i d = _mm_add_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sum + i + 12)), centre);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), bytes);
  }
#endif
  for (; i < n; ++i) out[i] = static_cast<uint8_t>(Clamp255(128 + sum[i]));
}

// Adds the effect's samples at its volume to the sum: (byte - 128) x volume div 128.
void MixEffectInto(int32_t* __restrict sum, const uint8_t* __restrict effect, int32_t volume, int32_t n) {
  if (volume == 128) {  // the file's own level, as the game plays every effect
    int32_t k = 0;
    for (; k + 16 <= n; k += 16)
      for (int32_t j = 0; j < 16; ++j) sum[k + j] += int32_t{effect[k + j]} - 128;
    for (; k < n; ++k) sum[k] += int32_t{effect[k]} - 128;
  } else if (volume > -(1 << 23) && volume < (1 << 23)) {
    for (int32_t k = 0; k < n; ++k) sum[k] += (int32_t{effect[k]} - 128) * volume / 128;
  } else {
    for (int32_t k = 0; k < n; ++k) sum[k] += static_cast<int32_t>((int64_t{effect[k]} - 128) * volume / 128);
  }
}

// The vibrato's phase offset of every sine entry: (sine x factor) kept to 32 bits, div 256.
void BuildSwing(int32_t* __restrict table, const int8_t* __restrict sine, uint32_t factor) {
  for (int32_t i = 0; i < 2048; ++i) {
    const int32_t x = static_cast<int32_t>(static_cast<uint32_t>(sine[i]) * factor);
    table[i] = (x + ((x >> 31) & 255)) >> 8;  // truncating division by 256
  }
}

// ceil(2^32 / d) for d = 1 ... 255: floor(y * inverse / 2^32) is floor(y / d) for every
// y < 2^17, so ceil(x / d) for 0 <= x < 65536 is one multiplication.
struct TInverses {
  uint64_t Of[256] = {};
  constexpr TInverses() {
    for (uint64_t d = 1; d < 256; ++d) Of[d] = ((uint64_t{1} << 32) + d - 1) / d;
  }
};
constexpr TInverses Inverses;

// ceil(x / d) for 0 <= x < 65536 and d >= 1 (an envelope speed).
struct TCeilDiv {
  explicit TCeilDiv(int32_t d) : D(d), Inverse(d > 0 && d < 256 ? Inverses.Of[d] : 0) {}
  int32_t operator()(int32_t x) const {
    if (Inverse == 0) return (x + D - 1) / D;  // speeds above 255 never come from a track
    return static_cast<int32_t>((static_cast<uint64_t>(x + D - 1) * Inverse) >> 32);
  }
  int32_t D;
  uint64_t Inverse;
};

// The level of wave byte s at amplitude amp: (s x amp) div 2048 - amp div 16.
constexpr int32_t Level(int32_t s, int32_t amp) { return s * amp / 2048 - amp / 16; }

// One voice's run at a steady level and pitch on a looping wave: `levelAt(k, phase)` gives the
// level at sample k; with vibrato, `swing` gives the phase offset of each sine entry.
template <bool Vibrato, class LevelAt>
void SteadyRun(LevelAt levelAt, uint32_t step, uint32_t vibSpeed, const int32_t* swing, int32_t* sum,
               int32_t count, uint32_t& phaseRef, uint32_t& vibPhaseRef) {
  uint32_t phase = phaseRef;
  uint32_t vibPhase = vibPhaseRef;
#pragma GCC unroll 4
  for (int32_t k = 0; k < count; ++k) {
    sum[k] += levelAt(k, phase);
    phase += step;
    if constexpr (Vibrato) {
      phase += static_cast<uint32_t>(swing[vibPhase >> 21]);
      vibPhase += vibSpeed;
    }
  }
  phaseRef = phase;
  vibPhaseRef = vibPhase;
}

// A voice whose increment slides or whose wave plays once, for the samples of one run.
struct TVaryingVoice {
  uint32_t Phase, VibPhase;
  int32_t Inc;
  uint32_t VibSpeed, VibDepth;
  const int8_t* Sine;
  int32_t Next, SlideTicks, SlideFromStep, SlideToStep;
  const int32_t* Ticks;  // the clock at the start of each sample of the block
};

template <bool OneShot, class ByteAt>
void VaryingRun(TVaryingVoice& voice, ByteAt byteAt, int32_t amp, int32_t* sum, int32_t from,
                int32_t end) {
  uint32_t phase = voice.Phase, vibPhase = voice.VibPhase;
  int32_t inc = voice.Inc;
  const bool slide = voice.SlideTicks > 0;
  // to x (ticks - rest) + from x rest, kept to 32 bits, is to x ticks + (from - to) x rest.
  const uint32_t base = static_cast<uint32_t>(voice.SlideToStep) * static_cast<uint32_t>(voice.SlideTicks);
  const uint32_t delta = static_cast<uint32_t>(voice.SlideFromStep) - static_cast<uint32_t>(voice.SlideToStep);
  const uint32_t next = static_cast<uint32_t>(voice.Next);
  for (int32_t k = from; k < end; ++k) {
    sum[k] += Level(byteAt(k, phase), amp);
    if constexpr (OneShot) {
      const int64_t signedPhase = static_cast<int32_t>(phase);
      if (!(-2 * int64_t{inc} <= signedPhase && signedPhase < 0)) phase += static_cast<uint32_t>(inc);
    } else {
      phase += static_cast<uint32_t>(inc);
    }
    if (voice.VibSpeed != 0) {
      const uint32_t product = static_cast<uint32_t>(voice.Sine[vibPhase >> 21]) *
                               static_cast<uint32_t>(inc / 512) * voice.VibDepth;
      phase += static_cast<uint32_t>(static_cast<int32_t>(product) / 256);
      vibPhase += voice.VibSpeed;
    }
    if (slide) inc = static_cast<int32_t>(base + delta * (next - static_cast<uint32_t>(voice.Ticks[k])));
  }
  voice.Phase = phase;
  voice.VibPhase = vibPhase;
  voice.Inc = inc;
}

}  // namespace

TEnveloper::TEnveloper() {
  for (int32_t e = 0; e < EnvelopeCount; ++e)
    for (int32_t k = 0; k < EnvelopeSteps; ++k) Envelopes[e][k] = static_cast<uint8_t>((31 - k) / 2);
  for (int32_t n = 0; n < NoteCount; ++n) {
    const long double inc = 7330908160.0L / NotePeriod[n] * 65536.0L / SampleRate;
    NoteIncrement[n] = static_cast<int32_t>(inc);  // truncation toward zero
  }
  for (int32_t i = 0; i < 2048; ++i)
    SineTable[i] = static_cast<int8_t>(static_cast<int32_t>(127.0L * sinl(6.2831852L * i / 2048.0L)));
  for (int32_t v = 0; v < VoiceCount; ++v) {
    TrackData[v] = nullptr;
    TrackSize[v] = 0;
    Track[v] = 0;
    Next[v] = 0;
    State[v] = VoiceEnded;
    Silent[v] = false;
    Tie[v] = false;
    OneShot[v] = false;
    Volume[v] = 0;
    Envelope[v] = 0;
    EnvSpeed[v] = 5;
    EnvPos[v] = 0;
    Tone[v] = 0;
    Shift[v] = 5;
    Detune[v] = 0;
    SlideFrom[v] = SlideTo[v] = 0;
    SlideTicks[v] = 0;
    SlideFromStep[v] = SlideToStep[v] = 0;
    VibSpeed[v] = 0;
    VibDepth[v] = 0;
    VibPhase[v] = 0;
    VibReset[v] = 0;
    SetTone(v, 0);
  }
}

TEnveloper::~TEnveloper() { Close(); }

void TEnveloper::Start() {
  if (IsOpen) return;
  Open();
  FirstRender = true;
}

void TEnveloper::SetTrack(int32_t v, const uint8_t* bytes, int32_t size) {
  if (v < 0 || v >= VoiceCount) return;
  TrackData[v] = bytes;
  TrackSize[v] = bytes ? (size > 0 ? size : 0) : 0;
  Track[v] = 0;
  State[v] = VoicePlaying;
  Next[v] = Tick;
}

void TEnveloper::DropTrack(int32_t v) {
  if (v < 0 || v >= VoiceCount) return;
  if (State[v] != VoiceEnded) StopVoice(v);
  TrackData[v] = nullptr;
  TrackSize[v] = 0;
  Track[v] = 0;
}

void TEnveloper::WaitVoice(int32_t v) {
  if (v < 0 || v >= VoiceCount) return;
  State[v] = VoiceWaiting;
  Next[v] = AddWrap(Tick, 1);
  for (int32_t w = 0; w < VoiceCount; ++w)
    if (State[w] == VoicePlaying) return;
  for (int32_t w = 0; w < VoiceCount; ++w) ReleaseVoice(w);
}

void TEnveloper::ReleaseVoice(int32_t v) {
  if (v < 0 || v >= VoiceCount) return;
  if (State[v] != VoiceWaiting) return;
  State[v] = VoicePlaying;
  Next[v] = AddWrap(Tick, 1);
}

void TEnveloper::StopVoice(int32_t v) {
  if (v < 0 || v >= VoiceCount) return;
  WaitVoice(v);
  State[v] = VoiceEnded;
  Next[v] = AddWrap(Tick, 1);
}

int32_t TEnveloper::NoteInc(int32_t v, int32_t n) const {
  return Wrap(int64_t{NoteIncrement[n]} + int64_t{Detune[v]} * (NoteIncrement[n] / 2048));
}

void TEnveloper::NoteOn(int32_t v, int32_t n, bool tied) {
  Silent[v] = false;
  if (!tied) {
    EnvPos[v] = 0;
    if (OneShot[v]) Phase[v] = 0;
    if (VibReset[v] != 0) VibPhase[v] = 0;
  }
  if (Tone[v] < FirstSampleTone) {
    Increment[v] = NoteInc(v, n);
  } else if (Shift[v] >= 2) {
    // Note 36 plays the sample at its own rate, one sample byte per output sample.
    const int64_t lap = int64_t{1} << (32 - Shift[v]);
    Increment[v] = Wrap(lap / (NoteIncrement[36] / 65536) * (NoteIncrement[n] / 65536));
  }
  SlideTicks[v] = -1;
}

void TEnveloper::Slide(int32_t v, int32_t from, int32_t to, bool tied) {
  Silent[v] = false;
  SlideFrom[v] = NoteInc(v, from);
  SlideTo[v] = NoteInc(v, to);
  if (!tied) EnvPos[v] = 0;
}

void TEnveloper::SetTone(int32_t v, int32_t t) {
  Tone[v] = t;
  if (t >= 0 && t < FirstSampleTone) {
    WavePtr[v] = Waves[t];
    Shift[v] = 5;
    OneShot[v] = false;
  } else if (t >= FirstSampleTone && t < FirstSampleTone + SampleToneCount &&
             SampleTones[t - FirstSampleTone]) {
    const TWavLoader& sample = *SampleTones[t - FirstSampleTone];
    WavePtr[v] = sample.Data;
    Shift[v] = sample.SizeExp;
    OneShot[v] = true;
  }
}

bool TEnveloper::LoadSampleTone(std::string_view fileName, int32_t tone) {
  if (tone < FirstSampleTone || tone >= FirstSampleTone + SampleToneCount) return true;
  if (!IsPlainFileName(fileName)) return true;
  Spend(SampleToneWork);
  auto found = SampleFiles.find(fileName);
  if (found == SampleFiles.end()) {
    if (WorkLeft < SampleLookupWork) return false;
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
    found = SampleFiles.emplace(name, std::move(file)).first;
  }
  TSampleFile& file = found->second;
  if (file.Path.empty()) return true;  // no file of that name: nothing happens
  if (!file.Read) {
    // Read once, when the render's work left pays for it; a file too large is refused.
    const int64_t work = file.Size * SampleFileWork;
    const bool fits = file.Size <= MaxSampleToneBytes;
    if (fits && WorkLeft < work) return false;
    file.Read = true;
    if (fits) {
      Spend(work);
      try {
        const TWavLoader reader(file.Path);
        if (!reader.HasError() && reader.Count >= 2) file.Sample = TWavLoader::CreatePadded(reader);
      } catch (const std::bad_alloc&) {
        file.Sample.reset();  // refused like a file that is not accepted
      }
      if (file.Sample) SampleFileBytes += file.Sample->Count;
    }
  }
  // Every voice on this tone moves to wave 0, and the slot takes the file's sample if it has one.
  for (int32_t v = 0; v < VoiceCount; ++v)
    if (Tone[v] == tone) SetTone(v, 0);
  std::shared_ptr<const TWavLoader>& slot = SampleTones[tone - FirstSampleTone];
  if (!file.Sample || slot == file.Sample) return true;
  const std::shared_ptr<const TWavLoader> old = std::exchange(slot, file.Sample);
  if (SampleFileBytes > MaxSampleFileBytes) ForgetSampleFiles();  // the slots keep theirs
  // The slot's old sample is gone: a voice still playing it moves to wave 0 too, unless it plays
  // it from another slot that holds the same file.
  if (old)
    for (int32_t v = 0; v < VoiceCount; ++v)
      if (WavePtr[v] == old->Data && !(Tone[v] >= FirstSampleTone && Tone[v] < FirstSampleTone + SampleToneCount &&
                                       SampleTones[Tone[v] - FirstSampleTone] == old))
        SetTone(v, 0);
  return true;
}

void TEnveloper::ForgetSampleFiles() {
  for (auto& [name, file] : SampleFiles) {
    if (!file.Sample || file.Sample.use_count() > 1) continue;  // a slot keeps it
    // Released now: no voice may keep playing it.
    for (int32_t v = 0; v < VoiceCount; ++v)
      if (WavePtr[v] == file.Sample->Data) SetTone(v, 0);
  }
  SampleFiles.clear();
  SampleFileBytes = 0;
}

void TEnveloper::Spend(int64_t work) { WorkLeft -= work; }

bool TEnveloper::LoadTones(const std::string& fileName) {
  std::vector<uint8_t> bytes;  // at most the waves and envelopes: the rest is never read
  std::string error;
  if (plat::ReadFile(fileName, plat::FileKind::ToneTable, bytes, error) != plat::ReadResult::Ok) return false;
  const size_t waveBytes = std::min<size_t>(bytes.size(), sizeof Waves);
  if (waveBytes > 0) std::memcpy(Waves, bytes.data(), waveBytes);  // an empty file has no data
  if (bytes.size() > sizeof Waves)
    std::memcpy(Envelopes, bytes.data() + sizeof Waves,
                std::min<size_t>(bytes.size() - sizeof Waves, sizeof Envelopes));
  return true;
}

void TEnveloper::EndTrack(int32_t v) { StopVoice(v); }

void TEnveloper::RunCommands(int32_t v) {
  int32_t jumps = 0;  // jumps taken in this call: a second one stops the voice
  for (int32_t done = 1; done <= MaxCommandsPerSample && State[v] == VoicePlaying && Reached(Next[v], Tick);
       ++done) {
    if (WorkLeft <= 0) return;  // the render's work is done: the rest waits for the next one
    PeakCommands = std::max(PeakCommands, done);
    const int32_t size = TrackSize[v];
    const int32_t pos = Track[v];
    if (pos < 0 || pos >= size) {  // the bytes ran out
      EndTrack(v);
      return;
    }
    const uint8_t* const bytes = TrackData[v];
    const TCommand c{bytes[pos], bytes + pos + 1, pos, size - pos};
    RunCommand(v, c, jumps);
    // A command costs its bytes (a jump its five), at least CommandWork.
    Spend(std::max<int64_t>(CommandWork, c.Code == vbm::Jump ? 5 : int64_t{Track[v]} - pos));
  }
}

void TEnveloper::RunCommand(int32_t v, const TCommand& c, int32_t& jumps) {
  const int32_t pos = c.Pos;
  if (c.Code <= vbm::LastNote) return RunTimed(v, c);
  switch (c.Code) {
    case vbm::Rest:
    case vbm::Slide:
      RunTimed(v, c);
      break;
    case vbm::Volume:
    case vbm::EnvSpeed:
    case vbm::Tone:
    case vbm::Envelope:
    case vbm::Detune:
    case vbm::PlayMode:
      RunVoiceSetting(v, c);
      break;
    case vbm::Tempo:
      RunTempo(v, c);
      break;
    case vbm::Jump:
      RunJump(v, c, jumps);
      break;
    case vbm::Tie:
      Track[v] = pos + 1;
      Tie[v] = true;
      break;
    case vbm::Sync:
      Track[v] = pos + 1;
      WaitVoice(v);
      break;
    case vbm::Cue:
    case vbm::FileName:
      RunText(v, c);
      break;
    case vbm::SampleTone:
      RunSampleTone(v, c);
      break;
    case vbm::Nop:
      Track[v] = pos + 1;
      break;
    case vbm::DefineWave:
    case vbm::DefineEnvelope:
      RunDefine(v, c);
      break;
    case vbm::Vibrato:
      RunVibrato(v, c);
      break;
    case vbm::End:
      StopVoice(v);  // the track stays on this byte
      break;
    default:  // every other byte ends the track too
      Track[v] = pos + 1;
      StopVoice(v);
      break;
  }
}

bool TEnveloper::TCommand::Text(int32_t& length) const {
  const void* zero = std::memchr(Op, 0, static_cast<size_t>(Left - 1));
  if (!zero) return false;
  length = static_cast<int32_t>(static_cast<const uint8_t*>(zero) - Op);
  return true;
}

void TEnveloper::RunTimed(int32_t v, const TCommand& c) {
  const bool slide = c.Code == vbm::Slide;
  const int32_t length = slide ? 5 : 3;
  if (!c.Fits(length)) return EndTrack(v);
  Track[v] = c.Pos + length;
  int32_t d;
  if (slide) {
    d = c.U16(2);
    if (c.Op[0] <= vbm::LastNote && c.Op[1] <= vbm::LastNote) {
      Slide(v, c.Op[0], c.Op[1], Tie[v]);
      SlideTicks[v] = d;
      if (d > 0) {
        SlideFromStep[v] = SlideFrom[v] / d;
        SlideToStep[v] = SlideTo[v] / d;
      }
    } else {
      SlideTicks[v] = -1;  // a note outside the table: the pitch stays as it is
    }
  } else {
    d = c.U16(0);
    if (c.Code == vbm::Rest)
      Silent[v] = true;
    else
      NoteOn(v, c.Code, Tie[v]);
  }
  Tie[v] = false;
  Next[v] = AddWrap(Tick, d);
}

void TEnveloper::RunVoiceSetting(int32_t v, const TCommand& c) {
  if (!c.Fits(2)) return EndTrack(v);
  Track[v] = c.Pos + 2;
  const uint8_t value = c.Op[0];
  switch (c.Code) {
    case vbm::Volume: Volume[v] = value; break;
    case vbm::EnvSpeed: EnvSpeed[v] = value; break;
    case vbm::Tone: SetTone(v, value); break;
    case vbm::Envelope: if (value < EnvelopeCount) Envelope[v] = value; break;
    case vbm::Detune: Detune[v] = static_cast<int8_t>(value); break;
    case vbm::PlayMode: OneShot[v] = value == 1; break;
    default: break;
  }
}

void TEnveloper::RunTempo(int32_t v, const TCommand& c) {
  if (!c.Fits(3)) return EndTrack(v);
  Track[v] = c.Pos + 3;
  Tempo = c.U16(0);
}

void TEnveloper::RunJump(int32_t v, const TCommand& c, int32_t& jumps) {
  if (!c.Fits(5)) return EndTrack(v);
  const int32_t offset =
      static_cast<int32_t>(static_cast<uint32_t>(c.U16(0)) | (static_cast<uint32_t>(c.U16(2)) << 16));
  const int64_t target = int64_t{c.Pos} + offset;
  if (target < 0 || target >= TrackSize[v]) return EndTrack(v);
  Track[v] = static_cast<int32_t>(target);
  if (++jumps > 1) StopVoice(v);
}

void TEnveloper::RunText(int32_t v, const TCommand& c) {
  int32_t n;
  if (!c.Text(n)) return EndTrack(v);
  Track[v] = c.Pos + n + 2;
  (c.Code == vbm::Cue ? Title : FileName).assign(reinterpret_cast<const char*>(c.Op), n);
}

void TEnveloper::RunSampleTone(int32_t v, const TCommand& c) {
  int32_t n;
  if (!c.Text(n) || !c.Fits(n + 3)) return EndTrack(v);
  const std::string_view name(reinterpret_cast<const char*>(c.Op), static_cast<size_t>(n));
  if (!LoadSampleTone(name, c.Op[n + 1])) {
    WorkLeft = 0;  // the file waits for the next render's work, and so does every voice
    return;
  }
  Track[v] = c.Pos + n + 3;
  FileName.assign(name);
}

void TEnveloper::RunDefine(int32_t v, const TCommand& c) {
  if (!c.Fits(34)) return EndTrack(v);
  Track[v] = c.Pos + 34;
  const uint8_t which = c.Op[0];
  if (c.Code == vbm::DefineWave && which < WaveCount) std::memcpy(Waves[which], c.Op + 1, WaveSize);
  if (c.Code == vbm::DefineEnvelope && which < EnvelopeCount)
    for (int32_t k = 0; k < EnvelopeSteps; ++k)
      Envelopes[which][k] = std::min<uint8_t>(c.Op[1 + k], EnvelopeMaxLevel);
}

void TEnveloper::RunVibrato(int32_t v, const TCommand& c) {
  if (!c.Fits(4)) return EndTrack(v);
  Track[v] = c.Pos + 4;
  VibReset[v] = static_cast<int8_t>(c.Op[0]);
  VibSpeed[v] = static_cast<int8_t>(c.Op[1]) * 65536;
  VibDepth[v] = static_cast<int8_t>(c.Op[2]);
}

uint8_t TEnveloper::NoiseByte() { return NoiseAt(NoiseCount++); }

void TEnveloper::SkipNoise(int32_t n) { NoiseCount += static_cast<uint32_t>(n); }

void TEnveloper::Render() {
  if (!IsOpen) return;
  WorkLeft = MaxWorkPerRender;
  PlayPos = PollPosition();
  // What the device played since the last render is rewritten: nothing when it has not moved,
  // one whole lap from the play position on when a lap or more went by.
  const uint32_t played = PlayedSinceRender();
  RenderedAt = Position;
  int32_t todo;
  if (FirstRender) {
    Cursor = (PlayPos + BufferLength - 1) % BufferLength;
    todo = 1;
    FirstRender = false;
  } else if (played >= static_cast<uint32_t>(BufferLength)) {
    Cursor = PlayPos;
    todo = BufferLength;
  } else {
    Cursor = WriteEnd;
    todo = static_cast<int32_t>(played);
  }
  while (todo > 0) {
    const int32_t quiet = SampleBySample ? 0 : QuietSamples(std::min(todo, RenderBlockSize));
    if (quiet == 0) {
      RenderSample();
      todo -= 1;
    } else {
      RenderBlock(quiet);
      todo -= quiet;
    }
  }
  WriteEnd = PlayPos;
  PeakWork = std::max(PeakWork, MaxWorkPerRender - WorkLeft);
}

// One output sample, every rule in its order: the samples in which any voice runs commands.
void TEnveloper::RenderSample() {
  int32_t mix = 128;
  for (int32_t v = 0; v < VoiceCount; ++v) {
    if (!TrackData[v]) {
      if (State[v] != VoiceEnded) StopVoice(v);
      continue;
    }
    if (State[v] != VoicePlaying) continue;
    const int32_t amp = Silent[v] ? 0 : Envelopes[Envelope[v]][EnvPos[v] >> 11] * Volume[v];
    if (amp > 0) {
      const int32_t s = WavePtr[v][Phase[v] >> (32 - Shift[v])];
      mix += s * amp / 2048 - amp / 16;
      const uint32_t inc = static_cast<uint32_t>(Increment[v]);
      if (OneShot[v]) {
        // Stops just before the phase would wrap, so the wave or sample plays once.
        const int64_t signedPhase = static_cast<int32_t>(Phase[v]);
        if (!(-2 * int64_t{Increment[v]} <= signedPhase && signedPhase < 0)) Phase[v] += inc;
      } else {
        Phase[v] += inc;
      }
      if (VibSpeed[v] != 0) {
        const uint32_t product = static_cast<uint32_t>(SineTable[VibPhase[v] >> 21]) *
                                 static_cast<uint32_t>(Increment[v] / 512) *
                                 static_cast<uint32_t>(VibDepth[v]);
        Phase[v] += static_cast<uint32_t>(static_cast<int32_t>(product) / 256);
        VibPhase[v] += static_cast<uint32_t>(VibSpeed[v]);
      }
    }
    if (EnvPos[v] + EnvSpeed[v] < 65536) EnvPos[v] = static_cast<uint16_t>(EnvPos[v] + EnvSpeed[v]);
    if (SlideTicks[v] > 0) Increment[v] = SlideIncrement(v, Tick);
    if (Reached(Next[v], Tick)) RunCommands(v);
  }
  TickFrac += Tempo;
  Tick = AddWrap(Tick, TickFrac / OneTick);
  TickFrac %= OneTick;
  if (EffectLeft > 0) {
    mix += static_cast<int32_t>((int64_t{*EffectPtr} - 128) * EffectVolume / 128);
    EffectLeft -= 1;
    ++EffectPtr;
  }
  Buffer[Cursor] = static_cast<uint8_t>(Clamp255(mix));
  Waves[NoiseWave][NoisePos] = NoiseByte();
  NoisePos = (NoisePos + 1) & (WaveSize - 1);
  if (++Cursor == BufferLength) Cursor = 0;
}

int32_t TEnveloper::SlideIncrement(int32_t v, int32_t tick) const {
  const int64_t rest = static_cast<int32_t>(static_cast<uint32_t>(Next[v]) - static_cast<uint32_t>(tick));
  return Wrap(int64_t{SlideToStep[v]} * (SlideTicks[v] - rest) + int64_t{SlideFromStep[v]} * rest);
}

int32_t TEnveloper::QuietSamples(int32_t limit) const {
  int64_t quiet = limit;
  for (int32_t v = 0; v < VoiceCount; ++v) {
    if (!TrackData[v]) {
      if (State[v] != VoiceEnded) return 0;
      continue;
    }
    if (State[v] != VoicePlaying) continue;
    const int32_t due = static_cast<int32_t>(static_cast<uint32_t>(Next[v]) - static_cast<uint32_t>(Tick));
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

// `count` samples in which no voice runs a command: the voices are independent then, so each
// is rendered on its own into a sum, with exactly the arithmetic of RenderSample.
void TEnveloper::RenderBlock(int32_t count) {
  int32_t sum[RenderBlockSize];
  uint8_t noise[RenderBlockSize];
  int32_t ticks[RenderBlockSize];
  std::fill(sum, sum + count, 0);
  // The noise bytes of the block: every one when a voice plays the noise wave, otherwise only
  // the last lap of the wave (what stays in it after the block).
  bool noiseHeard = false;
  for (int32_t v = 0; v < VoiceCount; ++v)
    noiseHeard |= TrackData[v] && State[v] == VoicePlaying && WavePtr[v] == Waves[NoiseWave] &&
                  SoundsWithin(v, count);
  const int32_t firstNoise = noiseHeard ? 0 : std::max(0, count - WaveSize);
  FillNoise(noise + firstNoise, NoiseCount + static_cast<uint32_t>(firstNoise), count - firstNoise);
  SkipNoise(count);
  bool ticksReady = false;
  for (int32_t v = 0; v < VoiceCount; ++v) {
    if (!TrackData[v] || State[v] != VoicePlaying) continue;
    if (SlideTicks[v] > 0 && !ticksReady) {
      // The clock at the start of each sample of the block.
      int32_t tick = Tick, frac = TickFrac;
      if (Tempo == OneTick) {
        for (int32_t k = 0; k < count; ++k) ticks[k] = AddWrap(tick, k);
      } else {
        for (int32_t k = 0; k < count; ++k) {
          ticks[k] = tick;
          frac += Tempo;
          tick = AddWrap(tick, frac / OneTick);
          frac %= OneTick;
        }
      }
      ticksReady = true;
    }
    MixVoice(v, sum, count, noise, ticks);
  }
  // The effect over the first samples; then the sum alone, in stretches up to the ring's end.
  const int32_t withEffect = EffectLeft > 0 ? std::min(EffectLeft, count) : 0;
  int32_t left = EffectLeft;
  const uint8_t* effect = EffectPtr;
  MixEffectInto(sum, effect, EffectVolume, withEffect);
  if (withEffect > 0) {
    left -= withEffect;
    effect += withEffect;
  }
  for (int32_t k = 0; k < count;) {
    const int32_t n = std::min(count - k, BufferLength - Cursor);
    StoreMix(Buffer + Cursor, sum + k, n);
    k += n;
    Cursor += n;
    if (Cursor == BufferLength) Cursor = 0;
  }
  EffectLeft = left;
  EffectPtr = effect;
  for (int32_t k = std::max(0, count - WaveSize); k < count; ++k)
    Waves[NoiseWave][(NoisePos + k) & (WaveSize - 1)] = noise[k];
  NoisePos = (NoisePos + count) & (WaveSize - 1);
  const int64_t frac = TickFrac + int64_t{count} * Tempo;
  Tick = AddWrap(Tick, static_cast<int32_t>(frac / OneTick));
  TickFrac = static_cast<int32_t>(frac % OneTick);
}

bool TEnveloper::SoundsWithin(int32_t v, int32_t count) const {
  if (Silent[v] || Volume[v] == 0) return false;
  // The envelope steps the voice passes in `count` samples (it never goes past 65535).
  const int32_t first = EnvPos[v] >> 11;
  const int32_t last = std::min<int64_t>(65535, EnvPos[v] + int64_t{count} * EnvSpeed[v]) >> 11;
  for (int32_t step = first; step <= last; ++step)
    if (Envelopes[Envelope[v]][step] != 0) return true;
  return false;
}

void TEnveloper::MixVoice(int32_t v, int32_t* sum, int32_t count, const uint8_t* noise,
                          const int32_t* ticks) {
  const uint8_t* const wave = WavePtr[v];
  const bool isNoise = wave == Waves[NoiseWave];
  const int32_t shift = 32 - Shift[v];
  const uint8_t* const levels = Envelopes[Envelope[v]];
  const int32_t volume = Silent[v] ? 0 : Volume[v];
  const int32_t envSpeed = EnvSpeed[v];
  const bool oneShot = OneShot[v];
  const bool slide = SlideTicks[v] > 0;
  const uint32_t vibSpeed = static_cast<uint32_t>(VibSpeed[v]);
  const uint32_t vibDepth = static_cast<uint32_t>(VibDepth[v]);
  uint32_t phase = Phase[v];
  uint32_t vibPhase = VibPhase[v];
  int32_t inc = Increment[v];
  int32_t envPos = EnvPos[v];
  // The noise wave as the voice sees it from sample `from` of the block on: as it was before the
  // block with the bytes of the earlier samples written in; each call reads the byte the voice
  // plays at sample k and then writes that sample's noise byte.
  struct TNoiseView {
    uint8_t Wave[WaveSize];
    int32_t Pos;
    const uint8_t* Bytes;
    int32_t At(int32_t k, uint32_t i) {
      const int32_t b = Wave[i];
      Wave[(Pos + k) & (WaveSize - 1)] = Bytes[k];
      return b;
    }
  };
  auto noiseFrom = [&](int32_t from) {
    TNoiseView view;
    std::memcpy(view.Wave, Waves[NoiseWave], WaveSize);
    view.Pos = NoisePos;
    view.Bytes = noise;
    for (int32_t j = std::max(0, from - WaveSize); j < from; ++j)
      view.Wave[(NoisePos + j) & (WaveSize - 1)] = noise[j];
    return view;
  };
  const TCeilDiv stepsAt(envSpeed);
  for (int32_t k = 0; k < count;) {
    // A run of samples at one envelope step, so at one level.
    const int32_t step = envPos >> 11;
    int32_t run = count - k;
    if (envSpeed > 0 && step < 31) run = std::min(run, stepsAt(((step + 1) << 11) - envPos));
    const int32_t amp = levels[step] * volume;
    const int32_t end = k + run;
    if (amp <= 0) {
      // Nothing sounds: the phase and the vibrato stand, only a slide moves the increment.
      if (slide) inc = SlideIncrement(v, ticks[end - 1]);
    } else if (!slide && !oneShot) {
      // The common case: a looping wave or sample at a steady pitch.
      const int32_t* swing = nullptr;
      if (vibSpeed != 0) {
        // (sine x (inc div 512) x depth) kept to 32 bits, then div 256, for every sine entry.
        const uint32_t factor = static_cast<uint32_t>(inc / 512) * vibDepth;
        if (!VibSwingSet[v] || VibSwingKey[v] != factor) {
          BuildSwing(VibSwing[v], SineTable, factor);
          VibSwingKey[v] = factor;
          VibSwingSet[v] = true;
        }
        swing = VibSwing[v];
      }
      const uint32_t stepBy = static_cast<uint32_t>(inc);
      auto play = [&](auto levelAt) {
        if (swing)
          SteadyRun<true>(levelAt, stepBy, vibSpeed, swing, sum + k, end - k, phase, vibPhase);
        else
          SteadyRun<false>(levelAt, stepBy, vibSpeed, swing, sum + k, end - k, phase, vibPhase);
      };
      if (isNoise) {
        const int32_t first = k;
        TNoiseView view = noiseFrom(first);
        play([&](int32_t j, uint32_t p) { return Level(view.At(first + j, p >> 27), amp); });
      } else if (shift == 27 && end - k >= 32) {
        int32_t levels32[WaveSize];
        for (int32_t i = 0; i < WaveSize; ++i) levels32[i] = Level(wave[i], amp);
        play([&](int32_t, uint32_t p) { return levels32[p >> 27]; });
      } else {
        play([&](int32_t, uint32_t p) { return Level(wave[p >> shift], amp); });
      }
      k = end;
    } else {
      // A slide or a wave played once: the increment or the phase rule changes per sample.
      TVaryingVoice voice{phase, vibPhase, inc, vibSpeed, vibDepth, SineTable, Next[v], SlideTicks[v],
                          SlideFromStep[v], SlideToStep[v], ticks};
      auto play = [&](auto byteAt) {
        const int32_t from = k;
        if (oneShot)
          VaryingRun<true>(voice, byteAt, amp, sum, from, end);
        else
          VaryingRun<false>(voice, byteAt, amp, sum, from, end);
      };
      if (isNoise) {
        TNoiseView view = noiseFrom(k);
        play([&](int32_t j, uint32_t p) { return view.At(j, p >> 27); });
      } else {
        play([&](int32_t, uint32_t p) { return int32_t{wave[p >> shift]}; });
      }
      phase = voice.Phase;
      vibPhase = voice.VibPhase;
      inc = voice.Inc;
    }
    k = end;
    // Below the last step every add is taken; on it the position holds once 65535 is near.
    if (envSpeed > 0)
      envPos += (step < 31 ? run : std::min(run, (65535 - envPos) / envSpeed)) * envSpeed;
  }
  Phase[v] = phase;
  VibPhase[v] = vibPhase;
  Increment[v] = inc;
  EnvPos[v] = static_cast<uint16_t>(envPos);
}

void TEnveloper::MixEffect(const uint8_t* samples, int32_t volume, int32_t count) {
  EffectPtr = samples;
  EffectLeft = samples ? count : 0;
  // Beyond 2^23 every sample off the centre line clips whatever the voices play, so the limit
  // changes no output and keeps every sum within 32 bits.
  EffectVolume = std::clamp(volume, -(1 << 23), 1 << 23);
  if (EffectLeft <= 0) return;
  const int32_t length = BufferLength;
  const int32_t position = PollPosition();
  // Rendered and not yet played: the ring from the play position up to the end of the last
  // render. When Delay reaches beyond it, Render mixes the effect from its first sample on.
  const uint32_t played = PlayedSinceRender();
  const int32_t ahead = played >= static_cast<uint32_t>(length) ? 0 : length - static_cast<int32_t>(played);
  if (Delay >= ahead) return;
  int32_t p = static_cast<int32_t>((int64_t{position} + Delay % length + length) % length);
  const int32_t stop = WriteEnd;
  for (;;) {
    Buffer[p] = static_cast<uint8_t>(
        Clamp255(Buffer[p] + static_cast<int32_t>((int64_t{*EffectPtr} - 128) * EffectVolume / 128)));
    if (--EffectLeft <= 0) break;
    ++EffectPtr;
    if (++p == length) p = 0;
    if (p == stop) break;
  }
}
