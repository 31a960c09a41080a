// The settings file: optional key and value lines, read once at start-up.
#pragma once

#include <string>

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

// Reads the settings file into the music component's BufferSize and Delay, CheatMode, the key
// bindings and the player options. A missing file changes nothing; one that cannot be read (over
// plat::FileSizeLimit(plat::FileKind::Settings) bytes, no regular file, a read error, no memory
// for it) raises an error naming it. A byte-order mark before the first key is skipped.
// Bindings with a problem (SKeys.h) leave the defaults, said in one line on standard error for
// the keys and one for the buttons.
void ReadSettings(TVombrel& music);
