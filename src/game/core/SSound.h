// The game's vocabulary of sound: the 25 effect handles in load (and priority) order, the
// effect request rule and the music calls of the scenes. Everything goes through one music
// component, which the shell hands over at start-up.
#pragma once

#include <string>

class TWavLoader;
class TVombrel;

extern bool SoundOn;
extern TWavLoader* SeNext;

extern TWavLoader *SeShot, *SeRet, *SePutProp, *SeFtaki, *SeBossTaki, *SeRain, *SeDokyu,
    *SeFire, *SeRoll, *SePote, *SeFpon1, *SeGet, *SeBom2, *SeBom, *SeToad, *SeKanLaser, *SeOpen,
    *SeEat, *SeSpit, *SeKachung, *SeBom0, *SeSwDwn, *SeLowBat, *SeDie2, *Se1Up, *SeBossCome;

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
