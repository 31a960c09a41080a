/*
 * Gives tests their temporary folders, the id of an ended child process, a headless game and views
 * of the actor list. TestGame writes any settings into its own temporary folder, starts the runner
 * once in its constructor and keeps the outcome for Started. Steps and Call then drive that same
 * game. The actor helpers walk the global Moves, so the list must exist before they are called.
 */
#include "support/TestSupport.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "game/actors/SMove.h"
#include "game/core/Globals.h"
#include "game/shell/SRilo.h"

namespace fs = std::filesystem;

fs::path NativePath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string Utf8Path(const fs::path& path) {
  const std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

TempDir::TempDir() {
  // A fresh name, made exclusively: create_directory fails where the name is taken.
  std::random_device random;
  for (int attempt = 0; attempt < 100 && Path_.empty(); ++attempt) {
    const fs::path path = fs::temp_directory_path() / ("rilo-test-" + std::to_string(random()));
    std::error_code error;
    if (fs::create_directory(path, error)) Path_ = Utf8Path(path);
  }
  // Ends the program when no folder could be made, so a constructed TempDir has a path.
  if (Path_.empty()) std::abort();
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(NativePath(Path_), ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
  const std::string path = Path_ + "/" + name;
  // The unnamed stream closes at the end of this statement, so the file is complete before its
  // path is answered. Binary mode keeps line feeds unchanged on Windows.
  std::ofstream(NativePath(path), std::ios::binary) << text;
  return path;
}

long GonePid() {
#ifdef _WIN32
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION child = {};
  // A writable array, because CreateProcessW may change the command line it is given.
  wchar_t command[] = L"cmd.exe /c exit";
  if (!CreateProcessW(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start, &child))
    return -1;
  WaitForSingleObject(child.hProcess, INFINITE);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);  // the last handle: the process is gone with it
  return static_cast<long>(child.dwProcessId);
#else
  const pid_t child = fork();
  // _exit skips the exit handlers and stream flushing inherited from the parent, whose buffered
  // output could otherwise appear twice.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child stays as a zombie and its id still exists.
  waitpid(child, nullptr, 0);
  return child;
#endif
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TestGame::TestGame(const std::vector<std::string>& settings, const std::string& dataHome) {
  SimOptions options;
  options.DataHome = dataHome;
  options.DataDir = RILO_GAME_DIR;
  // Without settings lines, point at a file that does not exist, so a rilo.ini left in the
  // game folder cannot change the test.
  options.IniFile = settings.empty() ? Dir_.Path() + "/none.ini" : Dir_.Write("rilo.ini", Lines(settings));
  Started_ = Runner.Start(options);
}

TestGame::~TestGame() = default;

void TestGame::Steps(int n) {
  for (int i = 0; i < n; ++i) Runner.StepOnce();
}

void TestGame::Call(uint32_t ms) {
  // The clock moves first, so Moving sees the new time.
  Host.Advance(ms);
  Runner.Form()->Moving();
}

TMove* ActorAt(size_t i) {
  // Counts i down along the walk: for 2, two actors are passed and the third is answered.
  for (TMove* a : Moves->Items)
    if (i-- == 0) return a;
  return nullptr;
}

std::vector<TMove*> CollectCreated(const std::function<void()>& step) {
  auto* marker = Moves->Add(new TMove(0, 0, 0, 0, -1, false, false));
  step();
  std::vector<TMove*> created;
  // If the step itself removed the marker, there is no place to start from, and the answer is
  // empty.
  if (!Moves->Contains(marker)) return created;
  // Actors added and already freed within the step are no longer listed, so they are not answered.
  for (TMove* a = Moves->Items.Next(marker); a; a = Moves->Items.Next(a)) created.push_back(a);
  Moves->Free(marker);
  return created;
}
