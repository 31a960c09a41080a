// The soak: the real game headless for a long run, driven by random input and by the cheat keys
// that jump between the stages (1 ... 4, then I), start the ending (E), drain the enemies (P),
// refill the power, add points and place tiles. The game must never close or crash, must keep
// the actor list and the sprite list bounded, and its memory must not grow once the first
// stage has been reached.
//
// RILO_SOAK_STEPS sets the length (CI runs 500 000 steps), RILO_SOAK_SEED the input's seed; the
// default run is short so that the ordinary suite stays quick. RILO_SOAK_TRACE=FILE writes the
// state (the runner's dump) every 1000 steps, one object per line, to look into a failure.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/render/SSprPnt.h"
#include "game/actors/SMove.h"
#include "game/core/Globals.h"
#include "game/shell/SRilo.h"
#include "support/TestSupport.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RILO_SOAK_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RILO_SOAK_ASAN 1
#endif
#ifdef RILO_SOAK_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

int64_t EnvNumber(const char* name, int64_t fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  return std::strtoll(text, nullptr, 10);
}

// Bytes the program holds on the heap now (under AddressSanitizer its own count, which leaves
// out the quarantine of freed blocks).
int64_t LiveHeapBytes() {
#ifdef RILO_SOAK_ASAN
  return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  return static_cast<int64_t>(mallinfo2().uordblks);
#endif
}

int64_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  int64_t size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4096;
}

// The random player: holds and releases the play keys, and every few thousand steps uses a
// cheat key.
class Player {
 public:
  explicit Player(uint32_t seed) : Random(seed) {}

  void Step(TFormRilo& form, plat::HeadlessPlatform& host, int64_t step) {
    // Play keys: each held key is let go, and each free key pressed, now and then.
    static const int keys[] = {plat::vk::Left, plat::vk::Right, plat::vk::Up, plat::vk::Down, 'Z', 'X'};
    for (size_t i = 0; i < std::size(keys); ++i) {
      if (Chance(Held[i] ? 20 : 40)) {
        Held[i] = !Held[i];
        Held[i] ? form.FormKeyDown(keys[i]) : form.FormKeyUp(keys[i]);
      }
    }
    if (Chance(50) && Held[4]) form.FormKeyDown('Z');  // a repeat while held
    if (Chance(3000)) form.FormKeyDown('A');           // auto-fire on or off
    if (PauseLeft > 0 && --PauseLeft == 0) form.FormKeyDown(plat::vk::Return);
    if (Chance(20000)) {
      form.FormKeyDown(plat::vk::Return);
      PauseLeft = 1 + Below(200);
    }
    if (Chance(4000)) host.SetJoystick(plat::JoyInfo{Below(65536), Below(65536), 0, Below(4)});
    if (Chance(4000)) host.SetJoystick(std::nullopt);
    if (Chance(3000)) {
      const int x = int(Below(512)), y = int(Below(384));  // in this order with every compiler
      form.OnMouseDown(x, y);
    }

    // Cheat keys: the stages in turn, and the ending sequence some time into every stage 4.
    if (step >= NextJump) {
      const int stage = '1' + int(Jumps % 4);
      form.FormKeyDown(stage);
      form.FormKeyUp(stage);
      form.FormKeyDown('I');
      form.FormKeyUp('I');
      Jumps += 1;
      NextJump = step + 1500 + Below(1500);
      if (stage == '4') NextEnding = step + 300 + Below(600);
    }
    if (step == NextEnding || Chance(20000)) {
      form.FormKeyDown('E');
      form.FormKeyUp('E');
      Endings += 1;
    }
    if (Chance(6000)) form.FormKeyDown('U');
    if (DrainLeft > 0 && --DrainLeft == 0) form.FormKeyUp('P');
    if (DrainLeft == 0 && Chance(2500)) {
      form.FormKeyDown('P');
      DrainLeft = 20 + Below(600);
    }
    if (Chance(2000)) form.FormKeyDown('R');
    if (Chance(8000)) form.FormKeyDown('F');
    if (Chance(30000)) form.FormKeyDown('S');
  }

  int64_t Jumps = 0, Endings = 0;

 private:
  bool Chance(uint32_t oneIn) { return Random() % oneIn == 0; }
  uint32_t Below(uint32_t n) { return Random() % n; }

  std::mt19937 Random;
  bool Held[6] = {};
  int64_t NextJump = 600;
  int64_t NextEnding = -1;
  uint32_t DrainLeft = 0;
  uint32_t PauseLeft = 0;
};

}  // namespace

TEST(Soak, RandomPlayWithStageJumpsStaysBoundedAndDoesNotGrow) {
  const int64_t steps = std::max<int64_t>(EnvNumber("RILO_SOAK_STEPS", 10000), 4000);
  const uint32_t seed = static_cast<uint32_t>(EnvNumber("RILO_SOAK_SEED", 20240601));
  // Far above anything a stage, a boss or the ending puts on the field; a list that grows
  // without end passes them within a long run.
  constexpr int32_t MaxActors = 2000;
  constexpr size_t MaxSprites = 8000;

  TestGame game({"cheat", "1"});
  ASSERT_TRUE(game.Started());
  TFormRilo& form = *game.Runner.Form();
  Player player(seed);
  std::ofstream trace;
  if (const char* file = std::getenv("RILO_SOAK_TRACE")) trace.open(file);

  // Memory is compared between the two halves of the run after the first stage jump: the
  // second half may not need more than the first one did.
  const int64_t sampleEvery = 250;
  int64_t warmEnd = -1;
  std::vector<int64_t> heap, resident;
  int32_t maxActors = 0;
  int64_t maxStep = 0;
  std::map<std::string, int> crowd;  // the classes on the field when it was fullest
  size_t maxSprites = 0;
  std::set<int32_t> stages;
  bool endingSeen = false;
  for (int64_t step = 1; step <= steps; ++step) {
    player.Step(form, game.Host, step);
    ASSERT_TRUE(game.Runner.StepOnce()) << "the game closed at step " << step;
    if (Moves->Count() > maxActors) {
      maxActors = Moves->Count();
      maxStep = step;
      crowd.clear();
      for (const auto& actor : Moves->Items) crowd[actor->ClassName()] += 1;
    }
    maxSprites = std::max(maxSprites, Spr->Sprites.size());
    ASSERT_LE(Moves->Count(), MaxActors) << "at step " << step;
    ASSERT_LE(Spr->Sprites.size(), MaxSprites) << "at step " << step;
    stages.insert(Stage);
    if (step % 50 == 0)
      for (const auto& actor : Moves->Items) endingSeen |= std::string(actor->ClassName()) == "TDBoss";
    if (trace.is_open() && step % 1000 == 0) trace << game.Runner.DumpJson() << "\n";
    if (warmEnd < 0 && player.Jumps > 0) warmEnd = step + 2000;
    if (warmEnd >= 0 && step >= warmEnd && step % sampleEvery == 0) {
      heap.push_back(LiveHeapBytes());
      resident.push_back(ResidentBytes());
    }
  }
  ASSERT_GE(heap.size(), 4u);
  const size_t half = heap.size() / 2;
  const int64_t firstHeap = *std::max_element(heap.begin(), heap.begin() + half);
  const int64_t secondHeap = *std::max_element(heap.begin() + half, heap.end());
  const int64_t firstRss = *std::max_element(resident.begin(), resident.begin() + half);
  const int64_t secondRss = *std::max_element(resident.begin() + half, resident.end());

  std::vector<std::pair<int, std::string>> classes;
  for (const auto& [name, count] : crowd) classes.push_back({count, name});
  std::sort(classes.rbegin(), classes.rend());
  std::string fullest;
  for (size_t i = 0; i < classes.size() && i < 6; ++i)
    fullest += (i ? ", " : "") + classes[i].second + " " + std::to_string(classes[i].first);
  std::string visited;
  for (const int32_t s : stages) visited += (visited.empty() ? "" : ",") + std::to_string(s);
  std::printf(
      "soak: %lld steps, seed %u, %lld stage jumps, %lld ending keys, stages seen {%s}, ending %s\n"
      "soak: at most %d actors (step %lld: %s) and %zu sprites\n"
      "soak: live heap peak %.2f MB (first half) / %.2f MB (second half); resident %.1f / %.1f MB\n",
      static_cast<long long>(steps), seed, static_cast<long long>(player.Jumps),
      static_cast<long long>(player.Endings), visited.c_str(), endingSeen ? "seen" : "not seen",
      maxActors, static_cast<long long>(maxStep), fullest.c_str(), maxSprites,
      firstHeap / 1048576.0, secondHeap / 1048576.0, firstRss / 1048576.0, secondRss / 1048576.0);

  // The run went where the keys sent it: the title, every stage and the ending.
  for (const int32_t s : {0, 1, 2, 3, 4}) EXPECT_TRUE(stages.count(s)) << "stage " << s << " never ran";
  EXPECT_TRUE(endingSeen) << "the ending never started";
  // A little room for the allocator's rounding and a busier scene late in the run.
  EXPECT_LE(secondHeap, firstHeap + firstHeap / 10 + (1 << 20)) << "the heap grew";
}
