/*
 * Builds the fixtures of the tests: a scratch folder, and a game run on virtual time inside one.
 * The constructor starts the runner and keeps the outcome, which a test asks for through `Started`
 * before it steps the game. Actors made during a step are gathered from the shared list `Moves`.
 */
#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "actors/SMove.h"
#include "shell/Globals.h"
#include "shell/SRilo.h"

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "rilo-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real path afterwards.
  if (!mkdtemp(pattern.data())) std::abort();
  Path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(Path_, ec);
}

std::string TempDir::Write(const std::string& name, const std::string& text) const {
  const std::string path = Path_ + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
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
  Host.Advance(ms);
  Runner.Form()->Moving();
}

std::vector<TMove*> CollectCreated(const std::function<void()>& step) {
  auto* marker = Moves->Add(new TMove(0, 0, 0, 0, -1, false, false));
  step();
  std::vector<TMove*> created;
  auto& items = Moves->Items;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].get() != marker) continue;
    // Gathered before the erase, while `i` still marks the boundary between old and new.
    for (size_t j = i + 1; j < items.size(); ++j) created.push_back(items[j].get());
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    break;
  }
  return created;
}
