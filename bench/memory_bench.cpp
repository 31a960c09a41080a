// The heap a script of the largest size takes while it is read and checked, at its peak, as a
// multiple of its size ("heap_per_byte"): every allocation through new is counted.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "game/shell/SScript.h"
#include "platform/Files.h"

// The heap in use through new and delete, and its peak since the last reset.
std::atomic<int64_t> HeapNow{0}, HeapPeak{0};

void* operator new(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  const int64_t now = HeapNow += static_cast<int64_t>(malloc_usable_size(p));
  for (int64_t peak = HeapPeak; now > peak && !HeapPeak.compare_exchange_weak(peak, now);) {}
  return p;
}
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // new above takes it from malloc
void operator delete(void* p) noexcept {
  if (!p) return;
  HeapNow -= static_cast<int64_t>(malloc_usable_size(p));
  std::free(p);
}
#pragma GCC diagnostic pop
void operator delete(void* p, size_t) noexcept { operator delete(p); }

namespace {

// A folder of its own for the script file.
struct TempFolder {
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "rilo-bench-XXXXXX").string();
    Path = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(Path, ec);
  }
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(Path + "/" + name, std::ios::binary) << text;
  }
  std::string Path;
};

// A script of 32 MiB (the most a script may have): lines of the shortest kind (kept), and one
// line as long as it may be (refused).
void BM_ScriptMemory(benchmark::State& state) {
  TempFolder folder;
  const size_t size = plat::FileSizeLimit(plat::FileKind::Script);
  std::string text;
  if (state.range(0) == 0) {
    for (int64_t step = 1; text.size() + 16 < size; ++step) text += std::to_string(step) + " idle 0\n";
  } else {
    text = "1 sound";
    while (text.size() + 2 < size) text += " 0";
  }
  folder.Put("script.txt", text);
  const size_t bytes = text.size();
  std::string().swap(text);
  double ratio = 0;
  for (auto _ : state) {
    HeapPeak = HeapNow.load();
    const int64_t before = HeapNow;
    TScript script;
    std::string error;
    const bool ok = ReadScript(folder.Path + "/script.txt", script, error);
    ratio = static_cast<double>(HeapPeak - before) / static_cast<double>(bytes);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["heap_per_byte"] = ratio;
}
BENCHMARK(BM_ScriptMemory)->ArgName("long_line")->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
