// Shared helpers of the test programs: temporary folders and files, and the real game run
// headless through the runner.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/sim/Runner.h"
#include "engine/base/Forms.h"

// A path given in UTF-8, as the game's files take them, for the standard library (which reads a
// narrow name in the Windows code page otherwise), and back.
std::filesystem::path NativePath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);

// A fresh folder under the system's temporary folder, removed with everything in it. Its path
// is UTF-8, with '/' between folders.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return Path_; }
  // Writes `text` into the file `name` of this folder; answers its full path.
  std::string Write(const std::string& name, const std::string& text) const;

 private:
  std::string Path_;
};

// The id of a process that ran and is gone (a child that ended at once), for names a killed
// process would have left.
long GonePid();

// The lines of a settings file, joined with line feeds.
std::string Lines(const std::vector<std::string>& lines);

class TMove;

// A form that ignores every event: the owner controls are created with in unit tests.
struct TestForm : TForm {
  void OnKeyDown(int) override {}
  void OnKeyUp(int) override {}
  void OnMouseDown(int, int) override {}
  void OnIdle() override {}
  void OnClose() override {}
};

// Runs `step` and answers the actors it appended to the actor list, found behind a marker actor
// put at the end of the list first (comparing pointers could mistake a new actor for one freed
// in the same step).
std::vector<TMove*> CollectCreated(const std::function<void()>& step);

// The actor at position `i` of the actor list, or none (a walk of the list).
TMove* ActorAt(size_t i);

// The real game on the headless backend, started from the built data files. `settings` are the
// lines of the settings file to use (none: no settings file); `dataHome` is where the best score
// is kept ("": nowhere).
class TestGame {
 public:
  explicit TestGame(const std::vector<std::string>& settings = {}, const std::string& dataHome = "");
  ~TestGame();

  bool Started() const { return Started_; }
  // Runs `n` steps (each one call of the frame routine with 17 ms of virtual time).
  void Steps(int n);
  // Runs the frame routine once after `ms` milliseconds of virtual time (0: a call in which no
  // step may be due).
  void Call(uint32_t ms);

  SimRunner Runner;
  plat::HeadlessPlatform& Host = Runner.Host;

 private:
  TempDir Dir_;
  bool Started_ = false;
};
