#include "shell/SBest.h"

#include <cstdio>
#include <vector>

#include "platform/Platform.h"
#include "shell/Globals.h"

int32_t BestScore = 0;

namespace {

int32_t KeptScore = 0;  // what the file holds, as far as this run knows

// The score the file holds; 0 when it is missing, unreadable or broken.
int32_t ReadKept(const std::string& file) {
  std::vector<uint8_t> bytes;
  std::string error;
  if (plat::ReadFile(file, plat::FileKind::BestScore, bytes, error) != plat::ReadResult::Ok) return 0;
  return ParseBestScore(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).value_or(0);
}

}  // namespace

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
  BestScore = KeptScore = file.empty() ? 0 : ReadKept(file);
}

void ScoreReached(int32_t score) {
  if (!CheatMode && score > BestScore) BestScore = score;
}

void GameEnded(int32_t score) {
  ScoreReached(score);
  const std::string file = BestScoreFile();
  if (CheatMode || file.empty() || BestScore <= KeptScore) return;
  // Another window of the game may have kept a higher one meanwhile.
  KeptScore = ReadKept(file);
  if (KeptScore >= BestScore) {
    BestScore = KeptScore;
    return;
  }
  std::string error;
  bool written = plat::MakeFolders(file.substr(0, file.rfind('/')), error);
  if (written) {
    plat::RemoveEmptyFolder(file);  // a folder in the file's place, when it holds nothing
    written = plat::WriteFile(file, std::to_string(BestScore) + "\n", plat::WriteMode::Replace, error);
  }
  if (!written) {
    std::fprintf(stderr, "rilo: the best score is not kept: %s\n", error.c_str());
    plat::Host().ShowNote("the best score is not kept");
    return;
  }
  KeptScore = BestScore;
}
