// `rilo-sim --music`: renders a song through the music component on the virtual wave device,
// without starting the game.
#pragma once

#include <string>

// The longest render --seconds may ask for: a day.
constexpr int MaxMusicSeconds = 86400;

// Runs on the installed headless platform, or installs one for the run when none is.
// Loads tones.wdt from `dataDir` when present, then `song`, renders `seconds` of it as the frame
// routine would (once per 17 ms of virtual time) and writes what the device played to `wavOut`.
// Answers the runner's exit status (0, or 1 with a message on standard error).
int RunMusic(const std::string& dataDir, const std::string& song, double seconds,
             const std::string& wavOut);
