// Sound effects: loading, the priority and 20 ms rules of the music component, and the game's
// effect bank with its request rule and frame hand-off.
#include <gtest/gtest.h>

#include "engine/sound/SVombrel.h"
#include "engine/sound/SWavLoad.h"
#include "game/core/SSound.h"
#include "support/SoundSupport.h"

using namespace soundtest;

namespace {

// Checks sound effects at two levels against a scripted device whose clock and sample count move
// only when a test moves them. The first fixture drives the sound component directly, and the
// second goes through the game's global handles and requests. In both, an effect's place in the
// load order is its priority, so this table must stay in the order of the handles compared with
// it. A frame advances the clock and the device together and then renders, so ring positions and
// restart times can be worked out exactly.
const char* const kFiles[25] = {"shot.wav",    "ret.wav",      "putprop.wav", "ftaki.wav",
                                "bosstaki.wav", "rain.wav",    "dokyu.wav",   "fire.wav",
                                "roll.wav",    "pote.wav",     "fpon1.wav",   "get.wav",
                                "bom2.wav",    "toad.wav",     "kanlaser.wav", "open.wav",
                                "eat.wav",     "spit.wav",     "kachung.wav", "bom0.wav",
                                "SwDwn.wav",   "lowbat.wav",   "die2.wav",    "1Up.wav",
                                "BossCome.wav"};

class Effects : public ::testing::Test {
 protected:
  void SetUp() override {
    vb.SetBufferSize(3000);
    for (int i = 0; i < 8; ++i) {
      // Each effect is 4000 samples at 178, which is 50 above the silent level of 128. Loading in
      // a loop makes the array index equal to the priority.
      loaded[i] = vb.LoadEffect(dir.Write("e" + std::to_string(i) + ".wav", WavFile(Bytes(4000, 178))));
      ASSERT_NE(loaded[i], nullptr);
    }
  }
  // One frame of the game: 17 ms pass, then the render.
  void Frame() {
    // 17 ms at 22050 samples a second is 374.85, rounded to 375, so eight frames make exactly one
    // lap of the 3000-sample ring.
    host.Clock += 17;
    host.Scripted.Bytes += 375;
    vb.Render();
  }
  // The host is declared before the component, so it is built first and destroyed last, and the
  // component has it for its whole life.
  ScriptedHost host;
  ScratchDir dir;
  TVombrel vb;
  TWavLoader* loaded[8];
};

}  // namespace

TEST_F(Effects, LoadEffectReportsWhyAFileIsRefused) {
  EXPECT_EQ(vb.LoadEffect(dir.File("missing.wav")), nullptr);
  EXPECT_EQ(vb.Status, vstatus::FileError);
  EXPECT_EQ(vb.LoadEffect(dir.Write("st.wav", WavFile(Bytes(10, 1), 2))), nullptr);
  EXPECT_EQ(vb.Status, vstatus::FormatError);
  EXPECT_EQ(vb.EffectCount(), 8);
  // A file without sample data joins the list as an effect that plays nothing.
  Bytes noData = WavFile(Bytes{});
  // Cuts the 44-byte header down to 36, which removes the 8-byte head of the data chunk as well.
  noData.resize(36);
  TWavLoader* silent = vb.LoadEffect(dir.Write("nd.wav", noData));
  ASSERT_NE(silent, nullptr);
  EXPECT_EQ(vb.Status, vstatus::Ok);
  EXPECT_EQ(vb.EffectIndex(silent), 8);
  vb.PlayEffect(silent, 128);
  EXPECT_EQ(vb.CurrentEffectNow(), nullptr);
  EXPECT_EQ(vb.EffectIndex(nullptr), -1);
  TWavLoader stranger("");
  EXPECT_EQ(vb.EffectIndex(&stranger), -1);
}

TEST_F(Effects, AHigherEffectIsNeverCutOffByALowerOne) {
  vb.PlayEffectPriority(loaded[7], 128);
  EXPECT_EQ(vb.CurrentEffect, loaded[7]);
  Frame();
  vb.PlayEffectPriority(loaded[3], 128);
  EXPECT_EQ(vb.CurrentEffectNow(), loaded[7]);
  // Once the last sample of 7 has been mixed, 3 plays.
  while (vb.Synth->EffectLeft > 0) Frame();
  vb.PlayEffectPriority(loaded[3], 128);
  EXPECT_EQ(vb.CurrentEffect, loaded[3]);
  vb.PlayEffectPriority(loaded[5], 128);  // a higher one cuts in at once
  EXPECT_EQ(vb.CurrentEffect, loaded[5]);
}

TEST_F(Effects, TheSameEffectIsNotRestartedWithin20Milliseconds) {
  vb.PlayEffectPriority(loaded[2], 128);
  // The time of the last real start. A refused request leaves it alone, so the 20 ms count from
  // the start and not from the latest attempt.
  const uint32_t started = vb.LastEffectTime;
  EXPECT_EQ(started, host.Clock);
  host.Clock += 20;
  vb.PlayEffectPriority(loaded[2], 128);
  EXPECT_EQ(vb.LastEffectTime, started);
  host.Clock += 1;
  vb.PlayEffectPriority(loaded[2], 128);
  EXPECT_EQ(vb.LastEffectTime, started + 21);
  // Across the wrap of the millisecond clock as well.
  host.Clock = 0xFFFFFFF0u;
  vb.PlayEffectPriority(loaded[2], 128);
  // 16 ms to the wrap plus 4 after it make 20, still refused; at 5 the difference is 21 and the
  // effect restarts.
  host.Clock = 4;
  vb.PlayEffectPriority(loaded[2], 128);
  EXPECT_EQ(vb.LastEffectTime, 0xFFFFFFF0u);
  host.Clock = 5;
  vb.PlayEffectPriority(loaded[2], 128);
  EXPECT_EQ(vb.LastEffectTime, 5u);
}

TEST_F(Effects, ANewEffectReplacesTheOldOneFromDelaySamplesAhead) {
  // 78 is 50 below the centre as 178 is 50 above it, so old, new and silence can be told apart. At
  // 8000 samples it outlasts every check here.
  TWavLoader* low = vb.LoadEffect(dir.Write("low.wav", WavFile(Bytes(8000, 78))));
  vb.SetActive(true);
  for (int i = 0; i < 3; ++i) Frame();
  vb.PlayEffect(loaded[0], 128);  // heard from 1125 + Delay = 2125 on
  Frame();
  Frame();
  ASSERT_GT(vb.Synth->EffectLeft, 0);
  const int32_t pos = static_cast<int32_t>(host.Scripted.Bytes % 3000);
  const int32_t written = vb.Synth->WriteEnd;
  ASSERT_EQ(pos, 1875);
  // Five frames are 1875 samples. The writer standing at the same place as the device means the
  // ring is filled a whole lap ahead.
  ASSERT_EQ(pos, written);
  vb.PlayEffect(low, 128);
  // Up to Delay ahead the old effect stays in the ring (from 2125 on); from there on the new
  // one replaces it (178 - 50).
  for (int32_t i = 0; i < 3000; ++i) {
    // Here i counts samples ahead of the device: 250 is position 2125, where the old effect began,
    // and 1000 is position 2875, where the new one begins.
    const int32_t p = (pos + i) % 3000;
    ASSERT_EQ(vb.Synth->Buffer[p], i < 250 ? 128 : (i < 1000 ? 178 : 128)) << i;
  }
  Frame();
  // The 375 places the device has just passed now hold the next lap, where only the new effect
  // sounds: 128 - 50 = 78.
  for (int32_t i = 0; i < 375; ++i) ASSERT_EQ(vb.Synth->Buffer[(written + i) % 3000], 78) << i;
}

TEST_F(Effects, RemovingTheSoundingEffectStopsItsMixing) {
  vb.PlayEffect(loaded[4], 128);
  vb.RemoveEffect(loaded[4]);
  EXPECT_EQ(vb.EffectCount(), 7);
  EXPECT_EQ(vb.CurrentEffectNow(), nullptr);
  EXPECT_EQ(vb.Synth->EffectLeft, 0);
  // Later effects close the gap, so removal also shifts their priority down by one.
  EXPECT_EQ(vb.EffectIndex(loaded[5]), 4);
  Frame();
}

// ---- The game's effect bank

namespace {

class Bank : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each file is filled with its own level, 100 plus its index, so a loaded effect can be traced
    // to its file by its first sample.
    for (int i = 0; i < 25; ++i) dir.Write(kFiles[i], WavFile(Bytes(3000, static_cast<uint8_t>(100 + i))));
    ResetSoundGlobals();
    UseSoundComponent(&vb);
    vb.SetBufferSize(3000);
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the bank's globals let go of the
    // component while it still exists.
    UseSoundComponent(nullptr);
    ResetSoundGlobals();
  }
  void Load() {
    // LoadSounds takes no path, so the scratch folder has to be the working directory while it
    // runs.
    InDir in(dir.Path);
    LoadSounds();
  }
  void Frame() {
    host.Clock += 17;
    host.Scripted.Bytes += 375;
    SoundFrame();
  }
  ScriptedHost host;
  ScratchDir dir;
  TVombrel vb;
};

}  // namespace

TEST_F(Bank, LoadsTheEffectsInPriorityOrder) {
  Load();
  TWavLoader* const handles[25] = {SeShot,  SeRet,   SePutProp, SeFtaki,    SeBossTaki, SeRain,  SeDokyu,
                                   SeFire,  SeRoll,  SePote,    SeFpon1,    SeGet,      SeBom2,  SeToad,
                                   SeKanLaser, SeOpen, SeEat,   SeSpit,     SeKachung,  SeBom0,  SeSwDwn,
                                   SeLowBat, SeDie2, Se1Up,     SeBossCome};
  ASSERT_EQ(vb.EffectCount(), 25);
  for (int i = 0; i < 25; ++i) {
    EXPECT_EQ(vb.EffectIndex(handles[i]), i) << kFiles[i];
    EXPECT_EQ(handles[i]->Data[0], 100 + i) << kFiles[i];
  }
  EXPECT_EQ(SeBom, SeBom2);
}

TEST_F(Bank, AMissingFileLeavesItsHandleEmptyAndMovesTheLaterOnesDown) {
  std::filesystem::remove(dir.Path / "get.wav");
  Load();
  EXPECT_EQ(SeGet, nullptr);
  EXPECT_EQ(vb.EffectCount(), 24);
  // get.wav was number 11, so SeBom2 moves from 12 to 11 and SeBossCome from 24 to 23; the order
  // among the rest is unchanged.
  EXPECT_EQ(vb.EffectIndex(SeBom2), 11);
  EXPECT_EQ(vb.EffectIndex(SeBossCome), 23);
  // An empty handle changes nothing while anything is pending.
  PlaySe(SeShot);
  PlaySe(SeGet);
  EXPECT_EQ(SeNext, SeShot);
}

TEST_F(Bank, TheHighestRequestOfAFrameWinsAndNothingBelowTheSoundingEffect) {
  Load();
  PlaySe(SeFtaki);
  PlaySe(SeShot);
  EXPECT_EQ(SeNext, SeFtaki);
  Frame();
  EXPECT_EQ(SeNext, nullptr);
  EXPECT_EQ(vb.CurrentEffectNow(), SeFtaki);
  PlaySe(SeBossCome);
  Frame();
  EXPECT_EQ(vb.CurrentEffectNow(), SeBossCome);
  PlaySe(SeDie2);  // below the sounding effect: dropped, not delayed
  EXPECT_EQ(SeNext, nullptr);
  // Ten frames render 3750 samples, more than the 3000 of the effect, so nothing is sounding when
  // the request is repeated.
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(vb.CurrentEffectNow(), nullptr);
  PlaySe(SeDie2);
  Frame();
  EXPECT_EQ(vb.CurrentEffectNow(), SeDie2);
}

TEST_F(Bank, TheSameEffectInTheNextFrameIsNotRestartedButTwoFramesLaterItIs) {
  Load();
  PlaySe(SeDie2);
  PlaySe(SeDie2);
  Frame();
  const uint32_t started = vb.LastEffectTime;
  PlaySe(SeDie2);
  Frame();  // 17 ms later
  EXPECT_EQ(vb.LastEffectTime, started);
  PlaySe(SeDie2);
  Frame();  // 34 ms after the start
  EXPECT_EQ(vb.LastEffectTime, started + 34);
}

TEST_F(Bank, ANoDeviceMachineTurnsSoundOffForGood) {
  host.Scripted.Available = false;
  Load();
  EXPECT_TRUE(SoundOn);
  EXPECT_EQ(vb.EffectCount(), 25);  // loading needs no device
  StartMusic();  // tries the device
  EXPECT_TRUE(vb.Unavailable());
  // Counts the attempts to open the device so far; the calls below must not add one.
  const int opens = host.Scripted.Opens;
  PlaySe(SeShot);
  EXPECT_FALSE(SoundOn);
  EXPECT_EQ(SeNext, nullptr);
  PlayMusic(dir.File("missing.vbm"));
  // A load that was tried would have reported FileError for the missing file.
  EXPECT_EQ(vb.Status, vstatus::NoDevice);  // not even tried
  StartMusic();
  StopMusic();
  Frame();
  EXPECT_EQ(host.Scripted.Opens, opens);
  host.Scripted.Available = true;
  PlaySe(SeShot);
  // The device is back, but the switch stays off: a request does not probe the device again.
  EXPECT_FALSE(SoundOn);
}

TEST_F(Bank, TheFrameHandOffPlaysTheEffectAndRendersTheMusic) {
  Load();
  {
    InDir in(dir.Path);
    dir.Write("song.vbm", MusicFile({Code().Vol(100).Note(36, 20000).End().B}));
    PlayMusic("song.vbm");
  }
  EXPECT_EQ(vb.Status, vstatus::Ok);
  StartMusic();
  EXPECT_TRUE(vb.Synth->IsOpen);
  Frame();
  Frame();
  EXPECT_EQ(vb.Synth->Voices[0].State, VoicePlaying);
  // Two frames of 375 samples; a third render would move this to 1125.
  EXPECT_EQ(vb.Synth->WriteEnd, 750);
  StopMusic();
  EXPECT_EQ(vb.Synth->Voices[0].State, VoiceEnded);
  SoundOn = false;
  Frame();
  EXPECT_EQ(vb.Synth->WriteEnd, 750);  // sound off: nothing renders
}
