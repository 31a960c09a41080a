#include "game/core/SSound.h"

#include <utility>

#include "engine/sound/SVombrel.h"
#include "platform/Platform.h"

bool SoundOn = true;
TWavLoader* SeNext = nullptr;

TWavLoader *SeShot, *SeRet, *SePutProp, *SeFtaki, *SeBossTaki, *SeRain, *SeDokyu, *SeFire,
    *SeRoll, *SePote, *SeFpon1, *SeGet, *SeBom2, *SeBom, *SeToad, *SeKanLaser, *SeOpen, *SeEat,
    *SeSpit, *SeKachung, *SeBom0, *SeSwDwn, *SeLowBat, *SeDie2, *Se1Up, *SeBossCome;

namespace {

TVombrel* component = nullptr;

struct EffectFile {
  TWavLoader** Handle;
  const char* Name;
};

// Load order = index in the component's effect list = priority.
const EffectFile effectFiles[] = {
    {&SeShot, "shot.wav"},         {&SeRet, "ret.wav"},         {&SePutProp, "putprop.wav"},
    {&SeFtaki, "ftaki.wav"},       {&SeBossTaki, "bosstaki.wav"}, {&SeRain, "rain.wav"},
    {&SeDokyu, "dokyu.wav"},       {&SeFire, "fire.wav"},       {&SeRoll, "roll.wav"},
    {&SePote, "pote.wav"},         {&SeFpon1, "fpon1.wav"},     {&SeGet, "get.wav"},
    {&SeBom2, "bom2.wav"},         {&SeToad, "toad.wav"},       {&SeKanLaser, "kanlaser.wav"},
    {&SeOpen, "open.wav"},         {&SeEat, "eat.wav"},         {&SeSpit, "spit.wav"},
    {&SeKachung, "kachung.wav"},   {&SeBom0, "bom0.wav"},       {&SeSwDwn, "SwDwn.wav"},
    {&SeLowBat, "lowbat.wav"},     {&SeDie2, "die2.wav"},       {&Se1Up, "1Up.wav"},
    {&SeBossCome, "BossCome.wav"},
};

}  // namespace

TVombrel& SoundComponent() { return *component; }
TVombrel* UseSoundComponent(TVombrel* next) { return std::exchange(component, next); }

void LoadSounds() {
  if (!SoundOn || !component) return;
  TVombrel& vb = *component;
  for (const EffectFile& file : effectFiles) *file.Handle = vb.LoadEffect(plat::DataFile(file.Name));
  SeBom = SeBom2;
}

void PlaySe(TWavLoader* effect) {
  if (!component) return;
  TVombrel& vb = *component;
  if (vb.Unavailable()) SoundOn = false;
  if (!SoundOn) return;
  const int32_t index = vb.EffectIndex(effect);
  if (index < vb.EffectIndex(vb.CurrentEffectNow())) return;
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
  SeNext = nullptr;
  vb.Render();
}

void ResetSoundGlobals() {
  SoundOn = true;
  SeNext = nullptr;
  for (const EffectFile& file : effectFiles) *file.Handle = nullptr;
  SeBom = nullptr;
}
