// The settings file: optional key and value lines, read once at start-up.
#pragma once

#include <string>
#include <vector>

#include "game/shell/SSettings.h"

class TVombrel;

// The settings file looked for first; "rilo.ini" in the working directory unless changed.
extern std::string SettingsFileName;

// The settings file to read: SettingsFileName when there is anything of that name (a folder, a
// pipe or a link to nothing too: reading it then fails), else rilo/rilo.ini in the machine's
// settings folder (Platform::ConfigHome) likewise, else "" (none).
std::string SettingsFile();

// Converts a value line: optional leading blanks, an optional sign, decimal digits or "$" and
// hexadecimal digits, nothing after them. Anything else, or a number beyond 32 bits, is 0.
int StrToIntDef0(const std::string& text);

// Reads the settings file (the keys of SSettings.h) into the music component's BufferSize and
// Delay, CheatMode, the key bindings and the player options; a setting the file does not name
// is left as it is. A missing file changes nothing; one that cannot be read (over
// plat::FileSizeLimit(plat::FileKind::Settings) bytes, no regular file, a read error, no memory
// for it) raises an error naming it. A byte-order mark before the first key is skipped.
// Keys named in the file win over the defaults (SKeys.h: NamedOverDefaults); bindings with a
// problem leave the defaults. Answers the problems, one line each naming the file, which it
// also writes to standard error: one for the keys and one for the buttons at most.
// SettingsInForce then holds what the game took: the file's values over the ones in force before
// (as ReadSettings found them in the music component, CheatMode and Bindings), and the bindings
// as checked.
std::vector<std::string> ReadSettings(TVombrel& music);

// The settings in force: the defaults until ReadSettings (or a unit that changes them) sets them.
extern TSettings SettingsInForce;
