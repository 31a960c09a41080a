// Broken data files: each of the ten sheets, the tone file, a song and an effect in turn
// replaced by an empty file, a truncated copy and random bytes (a sheet also by a bitmap that
// cuts no pattern), in a data folder of its own, and the real game started there by the
// headless runner as a subprocess. A broken sheet stops start-up with the start-up message
// naming it (exit status 1); a broken song, effect or tone file leaves the game running, silent
// where the file would sound. Then the edges to the system: files that are no regular files,
// inputs over their limits, and outputs that cannot be written, each with its exit status and
// message. Never a signal, and never a sanitizer report when the runner is built with them.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "game/shell/SRilo.h"
#include "support/Bmp.h"
#include "support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

enum class Damage { Empty, Truncated, Random, NoPattern };

struct Case {
  const char* File;
  Damage How;
};

std::string Name(const testing::TestParamInfo<Case>& info) {
  std::string name = info.param.File;
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  const char* how[] = {"Empty", "Truncated", "Random", "NoPattern"};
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
    case Damage::NoPattern: {  // a sound bitmap of one pixel: nothing to cut
      const std::vector<uint8_t> bmp = testbmp::EncodeBmp24(testbmp::Blank(1, 1, {0, 0, 0}));
      return std::string(bmp.begin(), bmp.end());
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

// How the runner is started: where its standard output goes ("": a file in the test's folder)
// and the largest file it may write (0: no limit), which stands for a full disk.
struct Spawn {
  std::string Stdout;
  rlim_t FileLimit = 0;
};

// Runs the headless runner with `args`, its output going to files in `dir`.
SimResult RunSim(const TempDir& dir, const std::vector<std::string>& args, const Spawn& how = {}) {
  const std::string program = std::string(RILO_GAME_DIR) + "/rilo-sim";
  std::vector<std::string> words = {program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string out = how.Stdout.empty() ? dir.Path() + "/stdout" : how.Stdout;
  const std::string err = dir.Path() + "/stderr";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  SimResult run;
  pid_t pid = 0;
  // A limit on file sizes is inherited; so is the signal ignored, so the writes fail instead.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  const auto oldHandler = how.FileLimit ? signal(SIGXFSZ, SIG_IGN) : SIG_DFL;
  if (how.FileLimit) {
    rlimit limit = old;
    limit.rlim_cur = how.FileLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  if (how.FileLimit) {
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
  }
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
  for (const char* file : files) {
    for (Damage how : {Damage::Empty, Damage::Truncated, Damage::Random}) cases.push_back({file, how});
    if (IsSheet(file)) cases.push_back({file, Damage::NoPattern});
  }
  return cases;
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(EachFile, BrokenData, testing::ValuesIn(AllCases()), Name);

// ---- The edges to the system ----------------------------------------------------------------

namespace {

// One crafted situation: what is put into the data folder `data` and the test's folder `work`,
// the runner's arguments ({data} and {work} stand for the two folders), how it is started,
// the exit status and a part of its standard error that says why, and what must hold after.
struct Edge {
  const char* Name;
  std::function<void(const fs::path& data, const fs::path& work)> Make;
  std::vector<std::string> Args;
  Spawn How;
  int Status;
  std::string Err;
  std::function<void(const fs::path& work)> After;
};

void Replace(const fs::path& file, const std::function<void(const fs::path&)>& make) {
  fs::remove(file);
  make(file);
}
void Folder(const fs::path& at) { fs::create_directory(at); }
void Pipe(const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0) << at; }
void Text(const fs::path& at, const std::string& text) { std::ofstream(at, std::ios::binary) << text; }
void Sized(const fs::path& at, uintmax_t size) {  // sparse: costs no disk
  Text(at, "");
  fs::resize_file(at, size);
}

const std::vector<std::string> kRun = {"--data", "{data}", "--ini", "{work}/cheat.ini", "--input",
                                       "{work}/input.txt", "--steps", "420"};
std::vector<std::string> Run(std::vector<std::string> more) {
  std::vector<std::string> args = kRun;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}
// A short run of the crafted script.
const std::vector<std::string> kCrafted = {"--data", "{data}", "--ini", "{work}/cheat.ini", "--input",
                                           "{work}/crafted.txt", "--steps", "50"};

const auto noFile = [](const char* name) {
  return [name](const fs::path& work) { EXPECT_FALSE(fs::exists(fs::symlink_status(work / name))) << name; };
};

std::vector<Edge> Edges() {
  const auto data = [](const char* file, void (*make)(const fs::path&)) {
    return [file, make](const fs::path& d, const fs::path&) { Replace(d / file, make); };
  };
  const auto script = [](std::string lines) {
    return [lines](const fs::path&, const fs::path& w) { Text(w / "crafted.txt", lines); };
  };
  const auto nothing = [](const fs::path&, const fs::path&) {};
  const std::string startup = StartupErrorText;
  return {
      // Reads: only regular files, never a wait, never an exception.
      {"FolderAsSong", data("Stage1.vbm", Folder), Run({}), {}, 0, "", {}},
      {"PipeAsSong", data("Stage1.vbm", Pipe), Run({}), {}, 0, "", {}},
      {"FolderAsEffect", data("shot.wav", Folder), Run({}), {}, 0, "", {}},
      {"FolderAsSheet", data("Rilo-E.bmp", Folder), Run({}), {}, 1, "Rilo-E.bmp\": it is a folder", {}},
      {"PipeAsSheet", data("Title.bmp", Pipe), Run({}), {}, 1, "Title.bmp\": not a regular file", {}},
      {"FolderAsScript", [](const fs::path&, const fs::path& w) { Replace(w / "crafted.txt", Folder); },
       kCrafted, {}, 2, "crafted.txt\": it is a folder", {}},
      {"ScriptOverItsLimit", [](const fs::path&, const fs::path& w) { Sized(w / "crafted.txt", (32u << 20) + 1); },
       kCrafted, {}, 2, "crafted.txt\" is too large", {}},
      {"SettingsOverTheirLimit", [](const fs::path&, const fs::path& w) { Sized(w / "cheat.ini", (64u << 10) + 1); },
       Run({}), {}, 1, "cheat.ini\" is too large", [startup](const fs::path& w) {
         EXPECT_TRUE(Has(ReadFile(w / "stderr"), startup));
       }},
      {"SettingsMissing", [](const fs::path&, const fs::path& w) { fs::remove(w / "cheat.ini"); }, Run({}), {}, 2,
       "--ini: \"{work}/cheat.ini\" not found", {}},
      // Bounded work: no line makes a step unbounded, and events stay in their order.
      {"IdleBeyondTheLimit", script("5 idle 2147483647\n"), kCrafted, {}, 2, "input line 1: idle needs a number from 0 to 10000", {}},
      {"IdlesOfOneStepBeyondTheLimit", script("5 idle 6000\n5 idle 6000\n"), kCrafted, {}, 2,
       "input line 2: more than 10000 idle calls in step 5", {}},
      {"WaitBeyondTheLimit", script("5 wait 2147483647\n"), kCrafted, {}, 2, "wait needs a number from 0 to 60000", {}},
      {"StepsOutOfOrder", script("9 down Z\n5 up Z\n"), kCrafted, {}, 2, "input line 2: step 5 comes after step 9", {}},
      {"ClickAtTheEndsOfTheRange", script("3 click -2147483648 0\n4 click 2147483647 -2147483648\n"), kCrafted, {}, 0, "", {}},
      {"SecondsNotANumber", nothing, {"--music", "{data}/Title.vbm", "--seconds", "nan", "--wav", "{work}/o.wav"}, {}, 2,
       "--seconds must be 0 ... 86400", noFile("o.wav")},
      {"SongWithATrackLongerThanTheFile", [](const fs::path&, const fs::path& w) {
         Text(w / "bad.vbm", std::string("\0\0\0\0\x0a\xff\xff\x00\x00", 9));
       }, {"--data", "{data}", "--music", "{work}/bad.vbm", "--seconds", "1", "--wav", "{work}/o.wav"}, {}, 1,
       "bad.vbm\" has a track 0 of 65535 bytes, more than the file holds", noFile("o.wav")},
      // Writes: a new file or none, nothing replaced, every failure said.
      {"PictureOntoANameInUse", [](const fs::path&, const fs::path& w) { Text(w / "shot.png", "mine"); },
       Run({"--png", "{work}/shot.png"}), {}, 1, "shot.png\": a file of that name exists", [](const fs::path& w) {
         EXPECT_EQ(ReadFile(w / "shot.png"), "mine");
       }},
      {"PictureThroughAPlantedLink", [](const fs::path&, const fs::path& w) {
         fs::create_symlink(w / "elsewhere.png", w / "shot.png");
       }, Run({"--png", "{work}/shot.png"}), {}, 1, "exists", noFile("elsewhere.png")},
      {"PictureOnAFullDisk", nothing, Run({"--png", "{work}/shot.png"}), {"", 4096}, 1, "shot.png\": File too large",
       noFile("shot.png")},
      {"SoundOnAFullDisk", nothing, Run({"--wav", "{work}/play.wav"}), {"", 4096}, 1, "play.wav\": File too large",
       noFile("play.wav")},
      {"TraceIntoAMissingFolder", nothing, Run({"--trace", "{work}/no/trace.jsonl", "--trace-every", "10"}), {}, 1,
       "trace.jsonl\": No such file or directory", {}},
      {"DumpToAFullStandardOutput", nothing, Run({"--dump", "-"}), {"/dev/full", 0}, 1,
       "Cannot write to standard output: No space left on device", {}},
  };
}

std::string EdgeName(const testing::TestParamInfo<Edge>& info) { return info.param.Name; }

std::string Filled(std::string text, const fs::path& data, const fs::path& work) {
  for (const auto& [key, value] : {std::pair{std::string("{data}"), data.string()}, {std::string("{work}"), work.string()}})
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), value);
  return text;
}

class SystemEdge : public testing::TestWithParam<Edge> {};

}  // namespace

TEST_P(SystemEdge, EndsWithItsStatusAndSaysWhy) {
  const Edge& e = GetParam();
  TempDir dir;
  const fs::path work = dir.Path(), data = work / "data";
  fs::create_directory(data);
  for (const auto& entry : fs::directory_iterator(RILO_GAME_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".bmp" || ext == ".wav" || ext == ".vbm" || ext == ".wdt")
      fs::create_symlink(entry.path(), data / entry.path().filename());
  }
  dir.Write("cheat.ini", Lines({"cheat", "1"}));
  dir.Write("input.txt", Script);
  dir.Write("crafted.txt", "");
  e.Make(data, work);
  std::vector<std::string> args;
  for (const std::string& arg : e.Args) args.push_back(Filled(arg, data, work));
  const SimResult run = RunSim(dir, args, e.How);

  ASSERT_FALSE(run.Signalled) << "signal " << run.Signal << "\n" << run.Err;
  EXPECT_FALSE(Has(run.Err, "Sanitizer") || Has(run.Err, "runtime error")) << run.Err;
  EXPECT_EQ(run.Status, e.Status) << run.Err;
  EXPECT_TRUE(Has(run.Err, Filled(e.Err, data, work))) << run.Err;
  if (e.Status == 0) {
    EXPECT_TRUE(run.Err.empty()) << run.Err;
  }
  if (e.After) e.After(work);
  // Nothing half written stays behind: no temporary file of the writer.
  for (const auto& entry : fs::directory_iterator(work))
    EXPECT_FALSE(Has(entry.path().filename().string(), ".part")) << entry.path();
}

INSTANTIATE_TEST_SUITE_P(Crafted, SystemEdge, testing::ValuesIn(Edges()), EdgeName);
