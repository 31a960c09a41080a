#include "app/sim/SimMusic.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/sound/SVombrel.h"
#include "engine/sound/SWavSave.h"
#include "platform/headless/HeadlessPlatform.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "rilo-sim: %s\n", message.c_str());
  return 1;
}

// Restores the data folder and the installed platform when the run ends.
struct RunScope {
  std::string DataFolder = plat::DataFolder();
  plat::Platform* Previous = plat::Installed();
  std::unique_ptr<plat::HeadlessPlatform> Own;
  ~RunScope() {
    plat::SetDataFolder(DataFolder);
    if (Own) plat::Install(Previous);
  }
};

}  // namespace

int RunMusic(const std::string& dataDir, const std::string& song, double seconds,
             const std::string& wavOut) {
  if (!(seconds >= 0) || seconds > MaxMusicSeconds) return Fail("--seconds must be 0 ... 86400");
  RunScope scope;
  const std::string dir = dataDir.empty() ? plat::ProgramDir() : dataDir;
  // tones.wdt and sampled tones come from the data folder; the song and the output are paths
  // of the working directory.
  std::error_code error;
  if (!dir.empty() && !std::filesystem::is_directory(dir, error))
    return Fail("cannot use the data folder " + plat::Quoted(dir));
  plat::SetDataFolder(dir);

  if (!scope.Previous) {
    scope.Own = std::make_unique<plat::HeadlessPlatform>();
    plat::Install(scope.Own.get());
  }
  auto* host = dynamic_cast<plat::HeadlessPlatform*>(&plat::Host());
  auto* wave = host ? dynamic_cast<plat::HeadlessWaveOut*>(&host->Wave()) : nullptr;
  if (!wave || !host) return Fail("music rendering needs the headless platform");
  const size_t first = wave->Recorded().size();
  wave->SetRecording(true);

  plat::RemoveStaleTemporaries(wavOut);  // what a run killed while writing it left
  TWaveSaver saver(wavOut, 4096, plat::WriteMode::New);  // before the render: a name in use fails at once
  if (saver.Failed) return Fail(saver.Error());
  const auto abandon = [&saver](const std::string& message) {
    saver.File.Discard();  // nothing is written for a render that did not happen
    return Fail(message);
  };
  {
    TVombrel music;  // loads tones.wdt from the data folder when present
    music.SetBufferSize(3000);
    music.SetDelay(1000);
    const uint8_t status = music.LoadMusic(song);
    if (status == vstatus::FileError || status == vstatus::BadMusic) return abandon(music.MusicError);
    if (music.StartSong() == vstatus::NoDevice)
      return abandon("no wave device: " + music.Synth->LastError);
    // As the frame routine: one render per 17 ms step of the clock.
    const int64_t frames = static_cast<int64_t>(std::ceil(seconds * 1000.0 / 17.0));
    music.Render();
    for (int64_t f = 0; f < frames; ++f) {
      host->Advance(17);
      music.Render();
    }
    music.SetActive(false);
  }

  const std::vector<uint8_t>& played = wave->Recorded();
  const size_t wanted = static_cast<size_t>(std::llround(seconds * SampleRate));
  const size_t count = std::min(played.size() - first, wanted);
  for (size_t at = 0; at < count; at += 4096)
    saver.AddBlock(played.data() + first + at, static_cast<int32_t>(std::min<size_t>(4096, count - at)));
  if (!saver.Finish()) return Fail(saver.Error());
  return 0;
}
