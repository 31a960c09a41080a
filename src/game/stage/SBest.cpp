#include "game/stage/SBest.h"

#include <cstdio>
#include <vector>

#include "game/core/Globals.h"
#include "game/core/SNotices.h"
#include "platform/Platform.h"

int32_t BestScore = 0;

namespace {

int32_t KeptScore = 0;  // what the file holds, as far as this run knows

// What the best-score file holds: its score (0 when it is missing or broken), or why it cannot
// be read.
struct TKept {
  int32_t Score = 0;
  std::string Unreadable;  // "": it could be read (or there is none)
};

TKept ReadKept(const std::string& file) {
  std::vector<uint8_t> bytes;
  TKept kept;
  switch (plat::ReadFile(file, plat::FileKind::BestScore, bytes, kept.Unreadable)) {
    case plat::ReadResult::Ok:
      kept.Score = ParseBestScore(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).value_or(0);
      [[fallthrough]];
    case plat::ReadResult::Missing:
    case plat::ReadResult::TooLarge:  // no best-score file: broken, so replaced
      kept.Unreadable.clear();
      break;
    case plat::ReadResult::Failed:
      // A folder in its place is no file of a score (an empty one is replaced); anything else
      // holds a score nobody can see, which must not be written over.
      if (plat::IsFolder(file)) kept.Unreadable.clear();
      break;
  }
  return kept;
}

// The folder of the file, which is locked while the kept score is read, compared and replaced.
std::string FolderOf(const std::string& file) { return file.substr(0, file.rfind('/')); }

// How long a game waits for another holding the lock (a slow disk syncing its write) before it
// gives up for this time.
constexpr int kLockTimeoutMs = 1000;

void NotKept(const std::string& why) {
  std::fprintf(stderr, "rilo: the best score is not kept: %s\n", why.c_str());
  plat::Host().ShowNote("the best score is not kept");
}

}  // namespace

const char* const BestUnreadableNotice = "best score unreadable";

std::string BestScoreFile() {
  const std::string home = plat::Host().DataHome();
  return home.empty() ? "" : home + "rilo/best";
}

std::optional<int32_t> ParseBestScore(std::string_view text) {
  if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") text.remove_suffix(2);
  else if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (text.empty() || text.size() > 10) return std::nullopt;
  int64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(value);
}

void ReadBestScore() {
  const std::string file = BestScoreFile();
  BestScore = KeptScore = 0;
  if (file.empty()) return;
  plat::RemoveStaleTemporaries(file);  // what a game killed while writing it left
  const TKept kept = ReadKept(file);
  if (!kept.Unreadable.empty()) {
    std::fprintf(stderr, "rilo: %s; the best score there is left as it is\n", kept.Unreadable.c_str());
    AddTitleNotice(BestUnreadableNotice);
  }
  BestScore = KeptScore = kept.Score;
}

void ScoreReached(int32_t score) {
  if (!CheatMode && score > BestScore) BestScore = score;
}

void GameEnded(int32_t score) {
  ScoreReached(score);
  const std::string file = BestScoreFile();
  if (CheatMode || file.empty() || BestScore <= KeptScore) return;
  // Read, compared and replaced under the folder's lock: another game ending at the same time
  // (another window, another runner) waits, and then finds this score in the file.
  const std::string folder = FolderOf(file);
  std::string error;
  plat::FolderLock lock;
  if (!plat::MakeFolders(folder, error) || !lock.Take(folder, kLockTimeoutMs, error)) return NotKept(error);
  const TKept kept = ReadKept(file);
  if (!kept.Unreadable.empty()) return NotKept(kept.Unreadable + "; it is left as it is");
  KeptScore = kept.Score;
  if (KeptScore >= BestScore) {  // another game kept a higher one meanwhile
    BestScore = KeptScore;
    return;
  }
  plat::RemoveEmptyFolder(file);  // a folder in the file's place, when it holds nothing
  if (!plat::WriteFile(file, std::to_string(BestScore) + "\n", plat::WriteMode::Replace, error)) return NotKept(error);
  KeptScore = BestScore;
}
