#include "game/shell/SIni.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/sound/SVombrel.h"
#include "game/core/Globals.h"
#include "game/shell/SKeys.h"
#include "platform/Platform.h"

std::string SettingsFileName = "rilo.ini";
TSettings SettingsInForce;

int StrToIntDef0(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return 0;
  int64_t value = 0;
  const int64_t limit = hex ? 0xFFFFFFFFll : (negative ? 2147483648ll : 2147483647ll);
  for (; i < text.size(); ++i) {
    const char c = text[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (hex && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return 0;
    value = value * (hex ? 16 : 10) + digit;
    if (value > limit) return 0;
  }
  // A hexadecimal number fills 32 bits as they stand ($FFFFFFFF is -1).
  if (hex) value = static_cast<int32_t>(static_cast<uint32_t>(value));
  return static_cast<int>(negative ? -value : value);
}

std::string SettingsFile() {
  // A name that is there but no readable file (a folder, a pipe, a link to nothing) is the
  // settings file all the same: reading it fails, and says so.
  if (plat::NameExists(SettingsFileName)) return SettingsFileName;
  const std::string home = plat::Host().ConfigHome();
  if (!home.empty() && plat::NameExists(home + "rilo/rilo.ini")) return home + "rilo/rilo.ini";
  return "";
}

std::vector<std::string> ReadSettings(TVombrel& music) {
  TSettings start;
  start.BufferSize = music.BufferSize();
  start.Delay = music.Delay();
  start.Cheat = CheatMode ? 1 : 0;
  static_cast<TKeyBindings&>(start) = Bindings;
  SettingsInForce = start;
  const std::string file = SettingsFile();
  if (file.empty()) return {};
  std::vector<std::string> lines;
  std::string error;
  if (plat::ReadTextLines(file, plat::FileKind::Settings, lines, error) != plat::ReadResult::Ok)
    throw std::runtime_error(error);  // ends start-up with it
  const TSettingLines read = ReadSettingLines(lines, start);
  const TSettings& v = read.Values;
  if (read.Gave(&TSettings::BufferSize)) music.SetBufferSize(v.BufferSize);
  // As checked against the buffer size in force when its line was read.
  if (read.Gave(&TSettings::Delay)) music.Synth->Delay = v.Delay;
  if (read.Gave(&TSettings::Cheat)) CheatMode = v.Cheat == 1;
  plat::Platform& host = plat::Host();
  if (read.Gave(&TSettings::Scale)) host.SetWindowScale(v.Scale);
  if (read.Gave(&TSettings::Volume)) host.Wave().SetVolume(v.Volume);
  if (read.Gave(&TSettings::FocusPause)) host.SetFocusPause(v.FocusPause != 0);
  if (read.Gave(&TSettings::FramePacing)) host.SetFramePacing(v.FramePacing == 1);
  if (read.Gave(&TSettings::Fullscreen)) host.SetFullscreen(v.Fullscreen == 1);
  std::vector<bool> keysNamed;
  for (const TBindingKey& key : BindingKeys) keysNamed.push_back(read.Gave(key.Field));
  std::vector<std::string> problems;
  Bindings = CheckedBindings(NamedOverDefaults(v, keysNamed), CheatMode, problems, read.KeyProblem, read.PadProblem);
  SettingsInForce = v;
  static_cast<TKeyBindings&>(SettingsInForce) = Bindings;
  SettingsInForce.Cheat = CheatMode ? 1 : 0;
  for (std::string& problem : problems) {
    problem = plat::Printable(file) + ": " + problem;
    std::fprintf(stderr, "rilo: %s\n", problem.c_str());
  }
  return problems;
}
