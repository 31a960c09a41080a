/*
 * Holds the sound globals and the game's sound calls, none of which makes a sound;
 * ResetSoundGlobals alone changes state, turning SoundOn on and clearing SeNext. SoundComponent
 * goes through the main form, so FormRilo and its VB1 must exist first.
 */
#include "sound/SSound.h"

#include "shell/SRilo.h"
#include "sound/SVombrel.h"

bool SoundOn = true;
TWavLoader* SeNext = nullptr;

TWavLoader *SeShot, *SeRet, *SePutProp, *SeFtaki, *SeBossTaki, *SeRain, *SeDokyu, *SeFire,
    *SeRoll, *SePote, *SeFpon1, *SeGet, *SeBom2, *SeBom, *SeToad, *SeKanLaser, *SeOpen, *SeEat,
    *SeSpit, *SeKachung, *SeBom0, *SeSwDwn, *SeLowBat, *SeDie2, *Se1Up, *SeBossCome;

TVombrel& SoundComponent() { return *FormRilo->VB1; }

// Silent stand-in until the effect bank lands.
void LoadSounds() {}
void PlaySe(TWavLoader*) {}
void PlayMusic(const std::string&) {}
void StartMusic() {}
void StopMusic() {}
void SoundFrame() {}
void ResetSoundGlobals() {
  SoundOn = true;
  SeNext = nullptr;
}
