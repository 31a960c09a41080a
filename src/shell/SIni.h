// The settings file: optional key and value lines, read once at start-up.
#pragma once

#include <string>

class TVombrel;

// The file read by ReadSettings; "rilo.ini" in the working directory unless changed.
extern std::string SettingsFileName;

// Converts a value line: optional leading blanks, an optional sign, decimal digits or "$" and
// hexadecimal digits, nothing after them. Anything else, or a number beyond 32 bits, is 0.
int StrToIntDef0(const std::string& text);

// Reads the settings file into the music component's BufferSize and Delay, CheatMode, and the
// player options. A missing file changes nothing; one that cannot be read raises an error.
void ReadSettings(TVombrel& music);
