// The music component: loading songs, its settings, starting and stopping, and rendering a
// song through the runner's music path.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>

#include "app/sim/SimMusic.h"
#include "engine/sound/SVombrel.h"
#include "engine/sound/SWavLoad.h"
#include "support/SoundSupport.h"

using namespace soundtest;

namespace {

class Music : public ::testing::Test {
 protected:
  ScriptedHost host;
  ScratchDir dir;
  TVombrel vb;
  int TrackCount() const {
    int n = 0;
    for (const auto& t : vb.Tracks) n += !t.empty();
    return n;
  }
};

std::vector<Bytes> TenTracks() {
  std::vector<Bytes> tracks;
  for (int v = 0; v < 10; ++v) tracks.push_back(Code().Vol(10 + v).Note(36 + v, 100).End().B);
  return tracks;
}

}  // namespace

TEST_F(Music, LoadMusicStatusValues) {
  EXPECT_EQ(vb.LoadMusic(dir.File("missing.vbm")), vstatus::FileError);
  EXPECT_EQ(vb.Status, vstatus::FileError);
  EXPECT_EQ(vb.LoadMusic(dir.Write("a.vbm", MusicFile(TenTracks(), 1100))), vstatus::Ok);
  EXPECT_EQ(TrackCount(), 10);
  // 1100 is the last value taken without remark. 1101 changes only the returned status; the tracks
  // are loaded as usual.
  EXPECT_EQ(vb.LoadMusic(dir.Write("b.vbm", MusicFile(TenTracks(), 1101))), vstatus::LargeHeader);
  EXPECT_EQ(TrackCount(), 10);  // loaded all the same
  // The block of each track holds its length and then its bytes.
  const Bytes first = TenTracks()[0];
  ASSERT_EQ(vb.Tracks[0].size(), first.size() + 4);
  // The length is stored low byte first, and this track is shorter than 256 bytes, so the first
  // byte alone equals the length.
  EXPECT_EQ(vb.Tracks[0][0], first.size());
  EXPECT_EQ(Bytes(vb.Tracks[0].begin() + 4, vb.Tracks[0].end()), first);
}

TEST_F(Music, WrongVersionLeavesTheSongLoadedBefore) {
  ASSERT_EQ(vb.LoadMusic(dir.Write("a.vbm", MusicFile(TenTracks()))), vstatus::Ok);
  // The accepted version is 10, so its two neighbours are tried. The check comes before the old
  // song is given up, unlike a fault found in the track data, which leaves no song at all.
  for (uint8_t version : {9, 11}) {
    EXPECT_EQ(vb.LoadMusic(dir.Write("v.vbm", MusicFile({Code().End().B}, 0, version))),
              vstatus::BadMusic);
    EXPECT_EQ(TrackCount(), 10) << int(version);
  }
  // Too short to hold its header: no music file either.
  EXPECT_EQ(vb.LoadMusic(dir.Write("s.vbm", Bytes{1, 0, 0})), vstatus::BadMusic);
  EXPECT_EQ(vb.LoadMusic(dir.Write("s.vbm", Bytes{1, 0, 0, 0})), vstatus::BadMusic);
  EXPECT_EQ(TrackCount(), 10);
}

TEST_F(Music, TrackLengthsOfZeroOrLessLeaveTheVoiceWithoutTrack) {
  // Built by hand to cover the layout: a four-byte header length, here 0, the version byte, then
  // for each of the ten tracks a four-byte length and that many bytes. A length of 0 or -1 has no
  // bytes after it, so the next length follows at once.
  Bytes f;
  Put32(f, 0);
  f.push_back(10);
  Put32(f, -1);
  Put32(f, 0);
  const Bytes t = Code().Vol(3).End().B;
  Put32(f, static_cast<int32_t>(t.size()));
  f.insert(f.end(), t.begin(), t.end());
  for (int v = 3; v < 10; ++v) Put32(f, 0);
  f.push_back(0xEE);  // bytes after track 9 are ignored
  EXPECT_EQ(vb.LoadMusic(dir.Write("z.vbm", f)), vstatus::Ok);
  EXPECT_TRUE(vb.Tracks[0].empty());
  EXPECT_TRUE(vb.Tracks[1].empty());
  EXPECT_EQ(Bytes(vb.Tracks[2].begin() + 4, vb.Tracks[2].end()), t);
  EXPECT_EQ(TrackCount(), 1);
}

TEST_F(Music, TruncatedOrOversizedTracksFailWithNoSongLeft) {
  const Bytes good = MusicFile(TenTracks());
  struct Case { const char* what; Bytes file; };
  Bytes oversized = good;
  const int32_t whole = static_cast<int32_t>(oversized.size());
  for (int i = 0; i < 4; ++i) oversized[5 + i] = static_cast<uint8_t>(whole >> (8 * i));
  Bytes larger = good;
  larger[8] = 0x7F;
  const Case cases[] = {
      {"length equal to the file size", oversized},
      {"length larger than the file", larger},
      {"ends inside a track", Bytes(good.begin(), good.end() - 3)},
      {"ends inside a length", Bytes(good.begin(), good.begin() + 7)},
      {"ends before track 9's length", Bytes(good.begin(), good.end() - 14)},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(vb.LoadMusic(dir.Write("a.vbm", good)), vstatus::Ok);
    ASSERT_EQ(vb.StartSong(), vstatus::Ok);
    EXPECT_EQ(vb.LoadMusic(dir.Write("bad.vbm", c.file)), vstatus::BadMusic) << c.what;
    EXPECT_EQ(TrackCount(), 0) << c.what;
    for (int v = 0; v < VoiceCount; ++v) {
      EXPECT_EQ(vb.Synth->Voices[v].State, VoiceEnded) << c.what;
      EXPECT_EQ(vb.Synth->Voices[v].TrackData, nullptr) << c.what;
    }
  }
}

TEST_F(Music, StartSongHandsTheTracksToTheVoicesAndRestartsFromTheBeginning) {
  EXPECT_EQ(vb.StartSong(), vstatus::Ok);  // no song: nothing starts
  for (int v = 0; v < VoiceCount; ++v) EXPECT_EQ(vb.Synth->Voices[v].State, VoiceEnded);
  ASSERT_EQ(vb.LoadMusic(dir.Write("a.vbm", MusicFile({Code().Vol(50).Note(40, 30000).End().B}))),
            vstatus::Ok);
  EXPECT_EQ(vb.Synth->Voices[0].State, VoiceEnded);  // loading starts nothing
  EXPECT_EQ(vb.StartSong(), vstatus::Ok);
  EXPECT_EQ(vb.Synth->Voices[0].State, VoicePlaying);
  vb.Render();
  host.Scripted.Bytes += 1000;
  vb.Render();
  EXPECT_EQ(vb.Synth->Voices[0].Track, 5);  // on the end byte, after the note
  vb.StartSong();
  EXPECT_EQ(vb.Synth->Voices[0].Track, 0);
  vb.StopAll();
  EXPECT_EQ(vb.Synth->Voices[0].State, VoiceEnded);
  vb.FreeTracks();
  EXPECT_EQ(TrackCount(), 0);
}

// A delay has to stay more than 10 below the ring size: with 3000, 2989 passes and 2990 doesn't. A
// refused value leaves the old one in force, and 2995, refused at first, passes once the ring is
// 4000.
TEST_F(Music, DelayIsComparedWithTheBufferSizeInForce) {
  EXPECT_EQ(vb.BufferSize(), 3000);  // as the main form stores it
  EXPECT_EQ(vb.Delay(), 1000);
  vb.SetDelay(2990);
  EXPECT_EQ(vb.Delay(), 1000);
  vb.SetDelay(-1);
  EXPECT_EQ(vb.Delay(), 1000);
  vb.SetDelay(2989);
  EXPECT_EQ(vb.Delay(), 2989);
  vb.SetDelay(2995);
  EXPECT_EQ(vb.Delay(), 2989);
  vb.SetBufferSize(4000);
  vb.SetDelay(2995);
  EXPECT_EQ(vb.Delay(), 2995);
  vb.SetBufferSize(255);
  EXPECT_EQ(vb.BufferSize(), 4000);
}

TEST_F(Music, WithoutADeviceEverythingReportsStatus4AndRetries) {
  host.Scripted.Available = false;
  ASSERT_EQ(vb.LoadMusic(dir.Write("a.vbm", MusicFile(TenTracks()))), vstatus::Ok);
  EXPECT_EQ(vb.StartSong(), vstatus::NoDevice);
  EXPECT_TRUE(vb.Unavailable());
  EXPECT_EQ(vb.Synth->Voices[0].State, VoiceEnded);
  vb.Render();
  vb.StopAll();
  EXPECT_EQ(host.Scripted.Polls, 0);
  EXPECT_EQ(vb.SetActive(true), vstatus::NoDevice);
  EXPECT_EQ(host.Scripted.Opens, 2);
  // While the device is away the old tracks are still released safely.
  ASSERT_EQ(vb.LoadMusic(dir.Write("b.vbm", MusicFile({Code().End().B}))), vstatus::Ok);
  host.Scripted.Available = true;
  EXPECT_EQ(vb.StartSong(), vstatus::Ok);
  EXPECT_FALSE(vb.Unavailable());
  EXPECT_EQ(vb.SetActive(false), vstatus::Ok);
  EXPECT_FALSE(vb.Synth->IsOpen);
}

TEST_F(Music, CreationLoadsTheToneFileOfTheWorkingDirectory) {
  Bytes tones(3584, 42);
  std::filesystem::create_directories(dir.Path / "with");
  std::filesystem::create_directories(dir.Path / "without");
  dir.Write("with/tones.wdt", tones);
  {
    InDir in(dir.Path / "with");
    const TVombrel withTones;
    EXPECT_EQ(withTones.Synth->Tones.Waves[0][0], 42);
    EXPECT_EQ(withTones.Synth->Tones.Envelopes[15][31], 42);
  }
  InDir in(dir.Path / "without");
  const TVombrel defaults;
  EXPECT_EQ(defaults.Synth->Tones.Waves[0][0], 103);
}

TEST_F(Music, TitleIsTheLastCueText) {
  ASSERT_EQ(vb.LoadMusic(dir.Write("e.vbm", MusicFile({Code().Cue("A").Rest(10).Cue("B").End().B}))),
            vstatus::Ok);
  vb.StartSong();
  // StartSong only hands the tracks over; commands run in Render, so the first cue shows after the
  // first render. The 20 samples that follow run past the rest of 10 to the second cue.
  EXPECT_EQ(vb.Title(), "");
  vb.Render();
  EXPECT_EQ(vb.Title(), "A");
  host.Scripted.Bytes += 20;
  vb.Render();
  EXPECT_EQ(vb.Title(), "B");
}

// ---- Rendering a song as the runner does

namespace {

// Rising crossings of the centre line from `from` on: the frequency over whole periods.
double MeasuredFrequency(const TWavLoader& wav, int32_t from) {
  int32_t first = -1, last = -1, count = 0;
  for (int32_t i = from + 1; i < wav.Count; ++i) {
    if (wav.Data[i - 1] < 128 && wav.Data[i] >= 128) {
      if (first < 0) first = i;
      last = i;
      ++count;
    }
  }
  // A single crossing bounds no period, and the division below would be by last - first = 0.
  if (count < 2) return 0;
  // n crossings enclose n - 1 periods: three of them at samples 100, 150 and 200 give 2 * 22050 /
  // 100 = 441 Hz.
  return (count - 1) * 22050.0 / (last - first);
}

}  // namespace

TEST(RunMusic, Note45SoundsAt440Point4Hz) {
  ScratchDir dir;
  // Full level held (envelope speed 0), one note for two seconds.
  const std::string song = dir.Write("a440.vbm", MusicFile({Code().Vol(128).EnvSpeed(0).Note(45, 44100).End().B}));
  ASSERT_EQ(RunMusic(dir.Path.string(), song, 1.5, dir.File("a440.wav")), 0);
  const TWavLoader wav(dir.File("a440.wav"));
  ASSERT_FALSE(wav.HasError());
  EXPECT_EQ(wav.Count, 33075);
  // The first lap of the 3000-sample ring is the silence it was opened with.
  for (int32_t i = 0; i < 2900; ++i) ASSERT_EQ(wav.Data[i], 128) << i;
  // Measuring starts past the silent lap. The remaining 29,500 samples or so hold about 590
  // periods, so being one sample off at an end shifts the result by only some 0.015 Hz.
  EXPECT_NEAR(MeasuredFrequency(wav, 3500), 440.4, 0.5);
}

TEST(RunMusic, TakesTheToneFileOfTheDataFolderAndReportsBadInput) {
  ScratchDir dir;
  Bytes tones(3584, 15);
  for (int i = 0; i < 32; ++i) tones[i] = 192;  // wave 0: a constant level
  dir.Write("tones.wdt", tones);
  const std::string song = dir.Write("c.vbm", MusicFile({Code().Vol(128).Note(45, 44100).End().B}));
  ASSERT_EQ(RunMusic(dir.Path.string(), song, 1.0, dir.File("c.wav")), 0);
  const TWavLoader wav(dir.File("c.wav"));
  ASSERT_EQ(wav.Count, 22050);
  // Volume 128 times envelope level 15 is 1920, out of 2048. The wave gives 192 * 1920 / 2048 =
  // 180, the centre 128 on the same scale gives 120, and the difference of 60 puts the sample at
  // 188. Sample 10000 lies well past the silent first lap.
  EXPECT_EQ(wav.Data[10000], 128 + 192 * 1920 / 2048 - 120);
  // Four failures share the result 1: a missing song, a song of version 9, a negative duration and
  // an output folder that doesn't exist.
  EXPECT_EQ(RunMusic(dir.Path.string(), dir.File("none.vbm"), 1.0, dir.File("n.wav")), 1);
  EXPECT_EQ(RunMusic(dir.Path.string(), dir.Write("bad.vbm", Bytes{0, 0, 0, 0, 9}), 1.0,
                     dir.File("n.wav")), 1);
  EXPECT_EQ(RunMusic(dir.Path.string(), song, -1, dir.File("n.wav")), 1);
  EXPECT_EQ(RunMusic(dir.Path.string(), song, 0.1, dir.File("no/such/dir/n.wav")), 1);
}

namespace {

// The song of a crafted file: each voice loads sampled tone 96 from `name` 62 times, then plays
// a note of one tick and jumps back (a few kilobytes that once took seconds per tenth of a second
// of sound: every load looked the file up and read it).
Bytes LoadLoop(const std::string& name) {
  std::vector<Bytes> tracks;
  for (int v = 0; v < 10; ++v) {
    Code t;
    t.Vol(100);
    const int32_t loop = t.Size();
    for (int i = 0; i < 62; ++i) t.Sample(name, 96);
    t.Note(36, 1);
    t.Jump(loop - t.Size());
    tracks.push_back(t.B);
  }
  return MusicFile(tracks);
}

}  // namespace

// Each file a song names for a sampled tone is looked up and read once (kept, or refused after
// the first failure), and a render's commands do a bounded amount of work, whatever the song.
TEST_F(Music, ASongReadsEachSampledToneFileOnceAndARenderDoesBoundedWork) {
  struct Case {
    const char* What;
    bool There;
  } const cases[] = {{"a real file", true}, {"a missing file", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    std::filesystem::remove(dir.File("tone.wav"));
    if (c.There) dir.Write("tone.wav", WavFile(Bytes(700, 200)));
    const std::string song = dir.Write("loads.vbm", LoadLoop("tone.wav"));
    const std::string before = plat::DataFolder();
    plat::SetDataFolder(dir.Path.string());
    ASSERT_EQ(vb.LoadMusic(song), vstatus::Ok);
    vb.StartSong();
    const auto started = std::chrono::steady_clock::now();
    host.Scripted.Bytes += 375;
    vb.Render();
    // The file changes (or comes) after the first load: the song keeps what it found.
    dir.Write("tone.wav", WavFile(Bytes(300, 40)));
    for (int frame = 0; frame < 6; ++frame) {  // 0.1 s of sound
      host.Scripted.Bytes += 375;
      vb.Render();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    EXPECT_LT(seconds, 2.0);  // it took 7 s
    ASSERT_EQ(vb.Synth->Tones.SampleTones[0] != nullptr, c.There);
    if (c.There) {
      EXPECT_EQ(vb.Synth->Tones.SampleTones[0]->Count, 1024);
    }
    EXPECT_LE(vb.Synth->PeakWork, TEnveloper::MaxWorkPerRender + 64);
    // The next song reads it again.
    ASSERT_EQ(vb.LoadMusic(song), vstatus::Ok);
    vb.StartSong();
    host.Scripted.Bytes += 375;
    vb.Render();
    ASSERT_NE(vb.Synth->Tones.SampleTones[0], nullptr);
    EXPECT_EQ(vb.Synth->Tones.SampleTones[0]->Count, 512);
    std::filesystem::remove(dir.File("tone.wav"));
    vb.Synth->Tones.SampleTones[0].reset();
    plat::SetDataFolder(before);
  }
}

// What a render has no work left for waits for the next render, in order: a voice's long cue
// text, the commands after it, a sampled tone's file the rest of a render cannot pay for; a
// file larger than a tone may be is refused.
TEST_F(Music, WorkBeyondARendersWaitsForTheNextAndAToneFileTooLargeIsRefused) {
  const int64_t most = TEnveloper::MaxSampleToneBytes;
  dir.Write("most.wav", WavFile(Bytes(static_cast<size_t>(most) - 44, 200)));
  dir.Write("over.wav", WavFile(Bytes(static_cast<size_t>(most) - 43, 200)));
  const std::string before = plat::DataFolder();
  plat::SetDataFolder(dir.Path.string());
  // Voice 0: a cue text of most of a render's work, the file of the most a tone may be (which
  // the rest cannot pay for), a volume, the file one byte over, and a note.
  const std::string cue(static_cast<size_t>(TEnveloper::MaxWorkPerRender * 3 / 4), 'c');
  const Bytes track = Code().Cue(cue).Sample("most.wav", 97).Vol(77).Sample("over.wav", 98).Note(36, 1000).End().B;
  ASSERT_EQ(vb.LoadMusic(dir.Write("work.vbm", MusicFile({track}))), vstatus::Ok);
  vb.StartSong();
  vb.Render();  // the first render writes a single sample
  EXPECT_EQ(vb.Title(), cue);
  EXPECT_EQ(vb.Synth->Tones.SampleTones[1], nullptr);  // waits
  EXPECT_EQ(vb.Synth->Voices[0].Volume, 0);
  host.Scripted.Bytes += 375;
  vb.Render();
  ASSERT_NE(vb.Synth->Tones.SampleTones[1], nullptr);
  EXPECT_EQ(vb.Synth->Tones.SampleTones[1]->Count, most);  // read, in a render of its own
  EXPECT_EQ(vb.Synth->Voices[0].Volume, 77);
  EXPECT_EQ(vb.Synth->Tones.SampleTones[2], nullptr);  // refused
  EXPECT_EQ(vb.Synth->Voices[0].Increment, vb.Synth->Tones.NoteIncrement[36]);
  plat::SetDataFolder(before);
}
