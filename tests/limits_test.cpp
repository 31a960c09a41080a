// The game and the runner as processes, against unlucky names, system limits and leftovers:
// every case ends with its message and its exit status, the files that were there intact,
// nothing of its own left behind, and no process killed by a signal.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  bool Signalled = false;
  int Status = -1;
  std::string Out, Err;
};

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a shell command line in `dir`, its output and errors read through pipes (which no limit
// on file sizes cuts short).
Result Shell(const std::string& command, const std::string& dir) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], 1);
    dup2(err[1], 2);
    for (const int fd : {out[0], out[1], err[0], err[1]}) close(fd);
    if (chdir(dir.c_str()) != 0) _exit(126);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Result r;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* texts[2] = {&r.Out, &r.Err};
  for (int open = 2; open > 0;) {
    if (poll(fds, 2, -1) < 0) break;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents) continue;
      char buffer[65536];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int raw = 0;
  waitpid(child, &raw, 0);
  // The shell reports a child killed by a signal as 128 + the signal.
  r.Signalled = WIFSIGNALED(raw) || (WIFEXITED(raw) && WEXITSTATUS(raw) > 128);
  r.Status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

const std::string Sim = std::string(RILO_GAME_DIR) + "/rilo-sim";
const std::string Game = std::string(RILO_GAME_DIR) + "/rilo";
// The game without a display: it stops where it would open its window (status 1).
const std::string Windowless = "env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=none " + Game;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The names in a folder.
std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A play whose game ends (the continue countdown runs out) at about step 3550 with 1150 points.
std::string EndingPlay(const TempDir& dir) {
  return dir.Write("play.txt", Lines({"120 down Z", "122 up Z", "130 down A", "131 up A", "140 down UP"}));
}

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return true;
#endif
#endif
  return false;
}

// The least address space, in steps of 4 MiB, with which `command` succeeds.
long LeastAddressSpace(const std::string& command, const std::string& dir) {
  for (long mib = 16; mib <= 1024; mib += 4)
    if (Shell("prlimit --as=" + std::to_string(mib << 20) + " " + command, dir).Status == 0) return mib << 20;
  return -1;
}

}  // namespace

TEST(Limits, OutputNamesAreCheckedAtStartForWhatTheirFinalWriteWillMeet) {
  TempDir dir;
  const std::string long300(300, 'r');
  struct Case {
    std::string Command;
    int Status;
    std::string Said;
  } const cases[] = {
      {Sim + " --steps 5 --dump " + long300, 1, "its name has 300 bytes, more than the 255 its folder takes"},
      {Sim + " --steps 5 --png shot.png --wav " + long300, 1, "its name has 300 bytes"},
      {Game + " --record " + long300, 2, "rilo: Cannot write \"" + long300 + "\": its name has 300 bytes"},
      {Game + " --record ''", 2, "rilo: Cannot write \"\": not a file name"},
  };
  for (const Case& c : cases) {
    const Result r = Shell(c.Command, dir.Path());
    EXPECT_FALSE(r.Signalled) << c.Command;
    EXPECT_EQ(r.Status, c.Status) << c.Command;
    EXPECT_TRUE(Has(r.Err, c.Said)) << r.Err;
    EXPECT_TRUE(Names(dir.Path()).empty()) << c.Command;  // nothing made, nothing left
  }
}

// A file-size limit is a write error like a full disk: the signal is ignored, the write fails
// with its message, and the file it would have replaced stays.
TEST(Limits, AFileSizeLimitIsAWriteErrorAndNotASignal) {
  TempDir dir;
  const std::string play = EndingPlay(dir);
  fs::create_directories(dir.Path() + "/home/rilo");
  dir.Write("home/rilo/best", "100\n");
  fs::create_directory(dir.Path() + "/out");
  const std::string out = dir.Path() + "/out";
  const std::string song = std::string(RILO_GAME_DIR) + "/Title.vbm";
  struct Case {
    std::string Command;
    int Status;
    std::string Said;
  } const cases[] = {
      {Sim + " --steps 5 --dump out/dump.json", 1, "Cannot write \"out/dump.json\": File too large"},
      {Sim + " --music " + song + " --seconds 1 --wav out/song.wav", 1, "Cannot write \"out/song.wav\": File too large"},
      {Sim + " --data-home home --input " + play + " --steps 3600", 0,
       "rilo: the best score is not kept: Cannot write \"home/rilo/best\": File too large"},
  };
  for (const Case& c : cases) {
    const Result r = Shell("prlimit --fsize=2 " + c.Command, dir.Path());
    EXPECT_FALSE(r.Signalled) << c.Command;
    EXPECT_EQ(r.Status, c.Status) << c.Command << ": " << r.Err;
    EXPECT_TRUE(Has(r.Err, c.Said)) << r.Err;
    EXPECT_TRUE(Names(out).empty()) << c.Command;
    EXPECT_EQ(Names(dir.Path() + "/home/rilo"), std::vector<std::string>{"best"});
    EXPECT_EQ(Slurp(dir.Path() + "/home/rilo/best"), "100\n");
  }
}

// Out of memory while reading an input is a refusal with a message: a script of the largest
// size under an address-space limit that leaves no room for it, in the runner and in the game.
TEST(Limits, OutOfMemoryWhileReadingAnInputIsARefusal) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers reserve more address space than any limit leaves";
  TempDir dir;
  {
    std::ofstream script(dir.Path() + "/big.txt");
    for (int64_t step = 1, size = 0; size + 20 < int64_t{32} << 20; ++step) {
      const std::string line = std::to_string(step) + " idle 0\n";
      script << line;
      size += static_cast<int64_t>(line.size());
    }
  }
  const long sim = LeastAddressSpace(Sim + " --steps 1", dir.Path());
  const long game = LeastAddressSpace(Game + " --help", dir.Path());
  ASSERT_GT(sim, 0);
  ASSERT_GT(game, 0);
  struct Case {
    long Limit;
    std::string Command;
    int Status;
    std::string Said;  // "" for nothing
  } const cases[] = {
      {sim, Sim + " --input big.txt --steps 10", 2, "rilo-sim: Cannot read \"big.txt\": out of memory"},
      {sim + (long{192} << 20), Sim + " --input big.txt --steps 10", 0, ""},
      {game, Windowless + " --replay big.txt", 2, "rilo: Cannot read \"big.txt\": out of memory"},
      {sim, Sim + " --music " + std::string(RILO_GAME_DIR) + "/Stage1.vbm --seconds 2 --wav song.wav", 0, ""},
  };
  for (const Case& c : cases) {
    const Result r = Shell("prlimit --as=" + std::to_string(c.Limit) + " " + c.Command, dir.Path());
    EXPECT_FALSE(r.Signalled) << c.Command;
    EXPECT_EQ(r.Status, c.Status) << c.Command << " with " << (c.Limit >> 20) << " MiB: " << r.Err;
    if (c.Said.empty()) {
      EXPECT_EQ(r.Err, "") << c.Command;
    } else {
      EXPECT_EQ(r.Err, c.Said + "\n");
    }
  }
}

// What a run killed while writing left beside its outputs and in the data home goes when the
// next run starts; the temporary files of a process still at work stay, and so does anything
// else.
TEST(Limits, TheTemporariesOfARunThatWasKilledAreRemovedAtTheNextStart) {
  TempDir dir;
  const std::string gone = std::to_string(GonePid()), live = std::to_string(getpid());
  fs::create_directories(dir.Path() + "/home/rilo");
  fs::create_directory(dir.Path() + "/out");
  const std::vector<std::string> stale = {
      "home/rilo/.best." + gone + ".0.part", "out/.dump.json." + gone + ".0.part",
      "out/.trace.jsonl." + gone + ".3.part", "out/.shot.png." + gone + ".1.part",
      "out/.sound.wav." + gone + ".0.part",  "out/.play.txt." + gone + ".0.part"};
  const std::vector<std::string> kept = {
      "home/rilo/.best." + live + ".0.part", "out/.dump.json." + live + ".1.part",
      "out/.dump.json." + gone + ".0.part.keep", "out/.notes.txt." + gone + ".0.part"};
  for (const std::string& name : stale) dir.Write(name, "stale");
  for (const std::string& name : kept) dir.Write(name, "kept");
  const Result sim = Shell(Sim + " --data-home home --steps 20 --dump out/dump.json --trace out/trace.jsonl "
                               "--trace-every 10 --png out/shot.png --wav out/sound.wav",
                         dir.Path());
  EXPECT_EQ(sim.Status, 0) << sim.Err;
  const Result game = Shell(Windowless + " --record out/play.txt", dir.Path());
  EXPECT_FALSE(game.Signalled);
  EXPECT_EQ(game.Status, 1) << game.Err;  // no window to play in
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir.Path() + "/" + name)) << name;
  for (const std::string& name : kept) EXPECT_EQ(Slurp(dir.Path() + "/" + name), "kept") << name;
  for (const char* output : {"dump.json", "trace.jsonl", "shot.png", "sound.wav"})
    EXPECT_TRUE(fs::is_regular_file(dir.Path() + "/out/" + output)) << output;
  EXPECT_FALSE(fs::exists(dir.Path() + "/out/play.txt"));
}

// Inputs that are there but no readable file, or not what they should be, each named.
TEST(Limits, WhatStandsWhereAnInputOrAFolderShouldBeIsNamed) {
  TempDir dir;
  // A data folder of the game's files with a folder for its settings file.
  fs::create_directory(dir.Path() + "/data");
  for (const auto& entry : fs::directory_iterator(RILO_GAME_DIR))
    if (entry.is_regular_file()) fs::create_symlink(entry.path(), dir.Path() + "/data/" + entry.path().filename().string());
  fs::create_directory(dir.Path() + "/data/rilo.ini");
  fs::create_directory(dir.Path() + "/home");
  fs::create_symlink("rilo", dir.Path() + "/home/rilo");  // a loop of links as the best score's folder
  const std::string play = EndingPlay(dir);
  const char escape[] = "1 down Z\n2 \x1b]0;retitled\x07 Z\n";
  dir.Write("escape.txt", std::string(escape, sizeof escape - 1));
  struct Case {
    std::string Command;
    int Status;
    std::string Said;
  } const cases[] = {
      {Sim + " --data data --steps 5", 1, "Cannot read \"data/rilo.ini\": it is a folder>"},
      {Sim + " --data-home home --input " + play + " --steps 3600", 0,
       "rilo: the best score is not kept: Cannot make the folder \"home/rilo\": it is a loop of symbolic links\n"},
      {Sim + " --input escape.txt", 2,
       "rilo-sim: escape.txt: input line 2: unknown event \"\\x1b]0;retitled\\x07\"\n"},
  };
  for (const Case& c : cases) {
    const Result r = Shell(c.Command, dir.Path());
    EXPECT_FALSE(r.Signalled) << c.Command;
    EXPECT_EQ(r.Status, c.Status) << c.Command << ": " << r.Err;
    EXPECT_TRUE(Has(r.Err, c.Said)) << r.Err;
    EXPECT_FALSE(Has(r.Err, "\x1b")) << c.Command;  // the terminal sees no escape
  }
}

// A best score the runner cannot read (without the power to read every file, which root has and
// setpriv takes away) is left as it is and named on the title's notice line.
TEST(Limits, AnUnreadableBestScoreIsNamedOnTheTitle) {
  const bool root = geteuid() == 0;
  if (root && Shell("command -v setpriv", "/").Status != 0) GTEST_SKIP() << "root reads every file, and no setpriv";
  TempDir dir;
  fs::create_directories(dir.Path() + "/home/rilo");
  dir.Write("home/rilo/best", "999999\n");
  fs::permissions(dir.Path() + "/home/rilo/best", fs::perms::none);
  const std::string play = EndingPlay(dir);
  const std::string as = root ? "setpriv --bounding-set -dac_override,-dac_read_search " : "";
  const Result title = Shell(as + Sim + " --data-home home --steps 300 --dump -", dir.Path());
  EXPECT_EQ(title.Status, 0) << title.Err;
  EXPECT_EQ(title.Err, "rilo: Cannot read \"home/rilo/best\": Permission denied; the best score there is left as it is\n");
  EXPECT_TRUE(Has(title.Out, "{\"class\":\"TNoticeLine\"")) << title.Out.substr(0, 200);
  EXPECT_TRUE(Has(title.Out, "\"Text\":\"best score unreadable\""));
  const Result ended = Shell(as + Sim + " --data-home home --input " + play + " --steps 3600", dir.Path());
  EXPECT_EQ(ended.Status, 0) << ended.Err;
  EXPECT_TRUE(Has(ended.Err, "rilo: the best score is not kept: Cannot read \"home/rilo/best\": Permission denied; it is left as it is")) << ended.Err;
  fs::permissions(dir.Path() + "/home/rilo/best", fs::perms::owner_read);
  EXPECT_EQ(Slurp(dir.Path() + "/home/rilo/best"), "999999\n");
  EXPECT_EQ(Names(dir.Path() + "/home/rilo"), std::vector<std::string>{"best"});
}
