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

// The settings file ReadSettings read ("" when there was none).
extern std::string SettingsFileRead;

// While a recording is watched in the window the options screen it drives changes the settings
// for the session only: the player's settings file is not the recording's to change.
extern bool SettingsKeptForSession;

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

// A setting and the value to give it in a settings file.
struct TSettingValue {
  const TSetting* Setting;
  int Value = 0;
  bool UnlessDefault = false;  // a file without the key is left without it when it is the default
};

// The text of a settings file with `values` in force: a key the file has (its last pair before
// "END", the one the reader takes) gets its value line rewritten (FormatValue) when it reads as
// another value; a key it lacks is appended as a pair before "END" (or a key left without its
// value line at the end). An action without a key (0) loses its pairs instead. Every other line,
// its order and its line ends stay as they are; a text with nothing to change comes back byte for
// byte.
std::string UpdatedSettingsText(const std::string& text, const std::vector<TSettingValue>& values);

// The file the game saves its settings to: the one it read, else rilo/rilo.ini in the machine's
// settings folder, else SettingsFileName.
std::string SettingsFileToWrite();

// Writes `values` into the settings file (SettingsFileToWrite, made with its folder when it is
// not there) through the one writer, replacing it whole or not at all; nothing is written when
// the file holds them already. False with a one-line error when it cannot be read or written:
// the file is then left as it was.
bool SaveSettings(const std::vector<TSettingValue>& values, std::string& error);
