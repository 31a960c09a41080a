#include "engine/sound/SEnv.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/sound/SynthMath.h"
#include "platform/Platform.h"

TEnveloper::TEnveloper() = default;
TEnveloper::~TEnveloper() { Close(); }

void TEnveloper::Start() {
  if (IsOpen) return;
  Open();
  FirstRender = true;
}

bool TEnveloper::LoadTones(const std::string& fileName) {
  std::vector<uint8_t> bytes;  // at most the waves and envelopes: the rest is never read
  std::string error;
  if (plat::ReadFile(fileName, plat::FileKind::ToneTable, bytes, error) != plat::ReadResult::Ok) return false;
  const size_t waveBytes = std::min<size_t>(bytes.size(), sizeof Tones.Waves);
  if (waveBytes > 0) std::memcpy(Tones.Waves, bytes.data(), waveBytes);  // an empty file has no data
  if (bytes.size() > sizeof Tones.Waves)
    std::memcpy(Tones.Envelopes, bytes.data() + sizeof Tones.Waves,
                std::min<size_t>(bytes.size() - sizeof Tones.Waves, sizeof Tones.Envelopes));
  return true;
}

void TEnveloper::Render() {
  if (!IsOpen) return;
  BeginRender();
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
    const int32_t quiet = SampleBySample ? 0 : SamplesWithoutCommands(std::min(todo, TMixer::BlockSize));
    if (quiet == 0) {
      RenderSample();
      todo -= 1;
    } else {
      RenderBlock(quiet);
      todo -= quiet;
    }
  }
  WriteEnd = PlayPos;
  EndRender();
}

void TEnveloper::RenderSample() {
  int32_t mix = 128;
  for (TVoice& voice : Voices) {
    if (!voice.TrackData) {
      EndUntracked(voice);
      continue;
    }
    if (voice.State != VoicePlaying) continue;
    mix += TMixer::MixSample(voice, Tones, Tick);
    if (synth::Reached(voice.Next, Tick)) RunCommands(voice);
  }
  Advance(1);
  if (EffectLeft > 0) {
    mix += TMixer::EffectLevel(*EffectPtr, EffectVolume);
    EffectLeft -= 1;
    ++EffectPtr;
  }
  Buffer[Cursor] = static_cast<uint8_t>(synth::Clamp255(mix));
  Mixer.NextNoise(Tones);
  if (++Cursor == BufferLength) Cursor = 0;
}

bool TEnveloper::NoiseHeard(int32_t count) const {
  for (const TVoice& voice : Voices)
    if (voice.Plays() && voice.WavePtr == Tones.Waves[NoiseWave] && voice.SoundsWithin(Tones, count)) return true;
  return false;
}

void TEnveloper::RenderBlock(int32_t count) {
  int32_t sum[TMixer::BlockSize];
  uint8_t noise[TMixer::BlockSize];
  int32_t ticks[TMixer::BlockSize];
  std::fill(sum, sum + count, 0);
  Mixer.DrawNoise(noise, count, NoiseHeard(count));
  bool ticksReady = false;
  for (int32_t v = 0; v < VoiceCount; ++v) {
    TVoice& voice = Voices[v];
    if (!voice.Plays()) continue;
    if (voice.SlideTicks > 0 && !ticksReady) {
      TicksAhead(ticks, count);
      ticksReady = true;
    }
    Mixer.MixBlock(v, voice, Tones, sum, count, noise, ticks);
  }
  // The effect over the first samples; then the sum alone, in stretches up to the ring's end.
  const int32_t withEffect = EffectLeft > 0 ? std::min(EffectLeft, count) : 0;
  TMixer::AddEffect(sum, EffectPtr, EffectVolume, withEffect);
  if (withEffect > 0) {
    EffectLeft -= withEffect;
    EffectPtr += withEffect;
  }
  for (int32_t k = 0; k < count;) {
    const int32_t n = std::min(count - k, BufferLength - Cursor);
    TMixer::Store(Buffer + Cursor, sum + k, n);
    k += n;
    Cursor += n;
    if (Cursor == BufferLength) Cursor = 0;
  }
  Mixer.KeepNoise(Tones, noise, count);
  Advance(count);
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
    Buffer[p] = static_cast<uint8_t>(synth::Clamp255(Buffer[p] + TMixer::EffectLevel(*EffectPtr, EffectVolume)));
    if (--EffectLeft <= 0) break;
    ++EffectPtr;
    if (++p == length) p = 0;
    if (p == stop) break;
  }
}
