// Broken data files: each of the ten sheets, the tone file, a song and an effect in turn
// replaced by an empty file, a truncated copy and random bytes, in a data folder of its own,
// and the real game started there by the headless runner as a subprocess. A broken sheet stops
// start-up with the start-up message naming it (exit status 1); a broken song, effect or tone
// file leaves the game running, silent where the file would sound. Never a signal, and never a
// sanitizer report when the runner is built with them.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "shell/SRilo.h"
#include "support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum class Damage { Empty, Truncated, Random };

struct Case {
  const char* File;
  Damage How;
};

std::string Name(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.File;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  const char* how[] = {"Empty", "Truncated", "Random"};
  return name + "_" + how[static_cast<int>(info.param.How)];
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The damaged copy of `original`.
std::string Damaged(const std::string& original, Damage how, const std::string& seedText) {
  switch (how) {
    case Damage::Empty: return "";
    case Damage::Truncated: return original.substr(0, original.size() / 2);
    case Damage::Random: {
      std::seed_seq seed(seedText.begin(), seedText.end());
      std::mt19937 random(seed);
      std::string bytes(original.size(), '\0');
      for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
      return bytes;
    }
  }
  return "";
}

struct SimResult {
  bool Signalled = false;
  int Signal = 0;
  int Status = -1;
  std::string Err;
};

// Runs the headless runner with `args`, its output going to files in `dir`.
SimResult RunSim(const TempDir& dir, const std::vector<std::string>& args) {
  const std::string program = std::string(RILO_GAME_DIR) + "/rilo-sim";
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string out = dir.Path() + "/stdout", err = dir.Path() + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  SimResult run;
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return run;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.Signalled = WIFSIGNALED(status);
  run.Signal = run.Signalled ? WTERMSIG(status) : 0;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Err = ReadFile(err);
  return run;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool IsSheet(const std::string& file) { return fs::path(file).extension() == ".bmp"; }

class BrokenData : public testing::TestWithParam<Case> {};

// With cheat mode on: press the shot key on the title (the game starts), later choose stage 1
// and start it at once (its song loads again), shooting all along; then run on.
const char* const Script =
    "40 down Z\n"
    "120 up Z\n"
    "200 down 1\n"
    "201 up 1\n"
    "202 down I\n"
    "203 up I\n"
    "230 down Z\n"
    "231 down RIGHT\n"
    "380 up Z\n";
constexpr int Steps = 420;

struct Play {
  SimResult Run;
  std::string State;  // the dump after the last step ("" when there is none)
};

Play PlayOn(const TempDir& dir, const std::string& data) {
  const std::string ini = dir.Write("cheat.ini", Lines({"cheat", "1"}));
  const std::string script = dir.Write("input.txt", Script), dump = dir.Path() + "/dump.json";
  Play play;
  play.Run = RunSim(dir, {"--data", data, "--ini", ini, "--input", script, "--steps",
                          std::to_string(Steps), "--dump", dump});
  play.State = ReadFile(dump);
  return play;
}

// The dump up to its sound status: everything the game's course decides.
std::string GameState(const std::string& dump) { return dump.substr(0, dump.find("\"sound\":")); }

}  // namespace

TEST_P(BrokenData, StartUpStopsWithItsMessageOrTheGameRunsOn) {
  const Case c = GetParam();
  TempDir dir;
  const fs::path data = fs::path(dir.Path()) / "data";
  fs::create_directory(data);
  for (const auto& entry : fs::directory_iterator(RILO_GAME_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".bmp" && ext != ".wav" && ext != ".vbm" && ext != ".wdt") continue;
    if (entry.path().filename() == c.File) continue;
    fs::create_symlink(entry.path(), data / entry.path().filename());
  }
  const std::string original = ReadFile(fs::path(RILO_GAME_DIR) / c.File);
  ASSERT_FALSE(original.empty()) << c.File << " is not in the game folder";
  std::ofstream(data / c.File, std::ios::binary) << Damaged(original, c.How, c.File);

  const Play play = PlayOn(dir, data.string());

  ASSERT_FALSE(play.Run.Signalled) << "signal " << play.Run.Signal << "\n" << play.Run.Err;
  EXPECT_FALSE(Has(play.Run.Err, "Sanitizer") || Has(play.Run.Err, "runtime error")) << play.Run.Err;
  if (IsSheet(c.File)) {
    EXPECT_EQ(play.Run.Status, 1) << play.Run.Err;
    EXPECT_TRUE(Has(play.Run.Err, StartupErrorText)) << play.Run.Err;
    EXPECT_TRUE(Has(play.Run.Err, c.File)) << play.Run.Err;
    EXPECT_TRUE(play.State.empty()) << "a failed start-up wrote a dump";
    return;
  }
  ASSERT_EQ(play.Run.Status, 0) << play.Run.Err;
  ASSERT_TRUE(Has(play.State, "\"step\":" + std::to_string(Steps) + ",")) << play.State.substr(0, 200);
  // Sound never steers the game: it ran exactly as on the intact files.
  TempDir intactDir;
  const Play intact = PlayOn(intactDir, RILO_GAME_DIR);
  ASSERT_EQ(intact.Run.Status, 0) << intact.Run.Err;
  EXPECT_EQ(GameState(play.State), GameState(intact.State));
  const std::string sound = play.State.substr(play.State.find("\"sound\":"));
  EXPECT_TRUE(Has(sound, "\"unavailable\":false")) << sound;
  if (fs::path(c.File).extension() == ".wav") {
    // A truncated effect keeps its header and plays what is left; an empty or random one is
    // refused and the later effects move down one place.
    const int loaded = c.How == Damage::Truncated ? 25 : 24;
    EXPECT_TRUE(Has(sound, "\"effects\":" + std::to_string(loaded) + ",")) << sound;
  }
}

namespace {

std::vector<Case> AllCases() {
  const char* files[] = {"Rilo-J.bmp", "Rilo-M1.bmp", "Rilo-M2.bmp", "Rilo-M3.bmp", "Rilo-M4.bmp",
                         "Rilo-E.bmp", "Rilo-CB.bmp", "Rilo-B.bmp",  "Font.bmp",    "Title.bmp",
                         "tones.wdt",  "Stage1.vbm",  "shot.wav"};
  std::vector<Case> cases;
  for (const char* file : files)
    for (Damage how : {Damage::Empty, Damage::Truncated, Damage::Random}) cases.push_back({file, how});
  return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EachFile, BrokenData, testing::ValuesIn(AllCases()), Name);
