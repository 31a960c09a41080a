// The best score, kept between runs as one decimal line in the file rilo/best of the machine's
// data folder (Platform::DataHome). Nothing is kept where the machine keeps no data, and a game
// in cheat mode never changes it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The best score known: the kept one, raised by the games of this run.
extern int32_t BestScore;

// The file the best score is kept in, or "" when this machine keeps none.
std::string BestScoreFile();
// The score a best-score file's text holds: digits and an optional line end, at most 2^31 - 1;
// nullopt for anything else.
std::optional<int32_t> ParseBestScore(std::string_view text);
// The title's notice when the kept best score cannot be read.
extern const char* const BestUnreadableNotice;

// Reads the kept best score at start-up, after removing the temporary files a game killed while
// writing it left. A missing or broken file (a folder, too large, negative, not a number) counts
// as 0 and is replaced by the next write. One that is there but cannot be read (permissions, a
// read error) counts as 0 too, but is never written over: it is said on standard error and in a
// title notice.
void ReadBestScore();
// A game reached `score`: the game-over scene, from which the player may continue with the score
// set back to 0. The best known takes it when it is higher.
void ScoreReached(int32_t score);
// A game ended with `score` (game over without continuing, or the ending): the best known takes
// it when it is higher and is written when it beats the kept one, which is read again for that
// under the lock of its folder (plat::FolderLock), so that of games ending at once the highest
// stays. A write that fails (the lock held too long by another, the file unreadable, a full
// disk) says so on standard error and in the window, and is tried again when the next game
// ends.
void GameEnded(int32_t score);
