// The game's vocabulary of sound: the 25 effect handles in load (and priority) order, the
// effect request rule and the music calls of the scenes. Everything goes through one music
// component, which the shell hands over at start-up.
#pragma once

#include <string>

class TWavLoader;
class TVombrel;

extern bool SoundOn;
extern TWavLoader* SeNext;

// The 25 effects in load (and priority) order, each a handle and its file: the one list from
// which the handles' declarations, their definitions and the loader's table are made.
#define RILO_EFFECTS(X)                                                                        \
  X(SeShot, "shot.wav") X(SeRet, "ret.wav") X(SePutProp, "putprop.wav") X(SeFtaki, "ftaki.wav") \
  X(SeBossTaki, "bosstaki.wav") X(SeRain, "rain.wav") X(SeDokyu, "dokyu.wav")                  \
  X(SeFire, "fire.wav") X(SeRoll, "roll.wav") X(SePote, "pote.wav") X(SeFpon1, "fpon1.wav")    \
  X(SeGet, "get.wav") X(SeBom2, "bom2.wav") X(SeToad, "toad.wav") X(SeKanLaser, "kanlaser.wav") \
  X(SeOpen, "open.wav") X(SeEat, "eat.wav") X(SeSpit, "spit.wav") X(SeKachung, "kachung.wav")  \
  X(SeBom0, "bom0.wav") X(SeSwDwn, "SwDwn.wav") X(SeLowBat, "lowbat.wav") X(SeDie2, "die2.wav") \
  X(Se1Up, "1Up.wav") X(SeBossCome, "BossCome.wav")

#define RILO_EFFECT(handle, file) extern TWavLoader* handle;
RILO_EFFECTS(RILO_EFFECT)
#undef RILO_EFFECT
extern TWavLoader* SeBom;  // the effect of SeBom2 under a second name

// The music component every call goes through: the one last given to UseSoundComponent. Only
// valid while one is given; the calls below do nothing while none is.
TVombrel& SoundComponent();
// Makes every sound call use `component` (nullptr: none); answers the one used before.
TVombrel* UseSoundComponent(TVombrel* component);

// Loads the 25 effect files in priority order (when SoundOn); a file that fails leaves its
// handle empty and every later effect one index lower.
void LoadSounds();
// Requests an effect for this frame: the highest index requested wins, and nothing below the
// effect now sounding is taken.
void PlaySe(TWavLoader* effect);
void PlayMusic(const std::string& fileName);
void StartMusic();
void StopMusic();
// The hand-off at the end of a drawn frame: the pending effect, then the render.
void SoundFrame();
// Back to the start values (SoundOn true, no pending effect, no handles).
void ResetSoundGlobals();
