/*
 * Routes the game's sound calls to the current component. PlaySe only records a request in SeNext;
 * SoundFrame plays it once per frame and renders. A component found unavailable turns SoundOn off,
 * which silences later calls until something sets it again.
 */
#include "game/core/SSound.h"

#include <utility>

#include "engine/sound/SVombrel.h"
#include "platform/Platform.h"

bool SoundOn = true;
TWavLoader* SeNext = nullptr;

#define RILO_EFFECT(handle, file) TWavLoader* handle = nullptr;
RILO_EFFECTS(RILO_EFFECT)
#undef RILO_EFFECT
TWavLoader* SeBom = nullptr;

namespace {

TVombrel* component = nullptr;

struct EffectFile {
  // Address of the global handle, so one loop can fill or clear them all.
  TWavLoader** Handle;
  const char* Name;
};

// Load order = index in the component's effect list = priority.
const EffectFile effectFiles[] = {
#define RILO_EFFECT(handle, file) {&handle, file},
    RILO_EFFECTS(RILO_EFFECT)
#undef RILO_EFFECT
};

}  // namespace

TVombrel& SoundComponent() { return *component; }
TVombrel* UseSoundComponent(TVombrel* next) { return std::exchange(component, next); }

void LoadSounds() {
  if (!SoundOn || !component) return;
  TVombrel& vb = *component;
  for (const EffectFile& file : effectFiles) *file.Handle = vb.LoadEffect(plat::DataFile(file.Name));
  // Must follow the loop, which gives SeBom2 its value.
  SeBom = SeBom2;
}

void PlaySe(TWavLoader* effect) {
  if (!component) return;
  TVombrel& vb = *component;
  if (vb.Unavailable()) SoundOn = false;
  if (!SoundOn) return;
  const int32_t index = vb.EffectIndex(effect);
  if (index < vb.EffectIndex(vb.CurrentEffectNow())) return;
  // An equal index passes. With all effects loaded, SeShot (0) requested after SeGet (11) in one
  // frame is dropped, while the reverse order replaces it.
  if (index < vb.EffectIndex(SeNext)) return;
  SeNext = effect;
}

void PlayMusic(const std::string& fileName) {
  if (SoundOn && component) component->LoadMusic(plat::DataFile(fileName));
}

void StartMusic() {
  if (!component) return;
  TVombrel& vb = *component;
  if (vb.Unavailable()) SoundOn = false;
  if (SoundOn) vb.StartSong();
}

void StopMusic() {
  if (SoundOn && component) component->StopAll();
}

void SoundFrame() {
  if (!SoundOn || !component) return;
  TVombrel& vb = *component;
  if (SeNext) vb.PlayEffectPriority(SeNext, 128);
  // Cleared each frame, or the same effect would be played again on the next one.
  SeNext = nullptr;
  vb.Render();
}

// Drops the handles without freeing the effects and leaves the component in place.
void ResetSoundGlobals() {
  SoundOn = true;
  SeNext = nullptr;
  for (const EffectFile& file : effectFiles) *file.Handle = nullptr;
  SeBom = nullptr;
}
