// The synthesizer: ten voices, each driven by one track of byte-code, play short looping waves
// or sampled sounds under a volume envelope, with detune, slides and vibrato. Their sum, plus at
// most one sampled sound effect, fills the streamer's ring, sample by sample, in integer
// arithmetic. The sequencer (SSequencer.h) runs the tracks' commands and keeps the clock; the
// mixer (SMixer.h) makes the samples.
#pragma once

#include <cstdint>
#include <string>

#include "engine/sound/SFormat.h"
#include "engine/sound/SMixer.h"
#include "engine/sound/SSequencer.h"
#include "engine/sound/SVoice.h"
#include "engine/sound/SoundKer.h"

class TEnveloper : public TSoundGenerator, public TSequencer {
 public:
  TEnveloper();
  ~TEnveloper() override;

  bool FirstRender = false;  // the next render is the first after Open
  // The sound effect being mixed: its next sample, the samples left, its volume (128: the file's
  // own level).
  const uint8_t* EffectPtr = nullptr;
  int32_t EffectLeft = 0;
  int32_t EffectVolume = 128;
  // Samples between the play position and the first sample of an effect.
  int32_t Delay = 1000;
  // Renders every sample through the one-sample path (the block path gives the same samples;
  // the tests compare the two).
  bool SampleBySample = false;

  // Opens the device when it is closed; the first render then writes one sample.
  void Start();
  // Fills the ring from the end of the last render up to the play position.
  void Render();
  // Starts a sound effect: mixed at once into the samples already rendered ahead of the play
  // position, from Delay samples ahead on; the rest follows in Render.
  void MixEffect(const uint8_t* samples, int32_t volume, int32_t count);
  // Reads up to 3072 wave bytes and then up to 512 envelope bytes; false when the file exists
  // but cannot be read.
  bool LoadTones(const std::string& fileName);

 private:
  // One output sample, every rule in its order: the samples in which any voice runs commands.
  void RenderSample();
  // `count` samples in which no voice runs a command: the voices are independent then, so each
  // is mixed on its own into a sum.
  void RenderBlock(int32_t count);
  // Whether a voice may sound the noise wave in the next `count` samples.
  bool NoiseHeard(int32_t count) const;

  TMixer Mixer;
};
