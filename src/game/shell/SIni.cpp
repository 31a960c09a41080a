#include "game/shell/SIni.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "engine/sound/SVombrel.h"
#include "game/core/Globals.h"
#include "game/shell/SKeys.h"
#include "platform/Platform.h"

std::string SettingsFileName = "rilo.ini";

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

void ReadSettings(TVombrel& music) {
  const std::string file = SettingsFile();
  if (file.empty()) return;
  std::vector<std::string> lines;
  std::string error;
  if (plat::ReadTextLines(file, plat::FileKind::Settings, lines, error) != plat::ReadResult::Ok)
    throw std::runtime_error(error);  // ends start-up with it
  TKeyBindings wanted = Bindings;
  for (size_t i = 0; i < lines.size(); i += 2) {
    const std::string& key = lines[i];
    if (key == "END") break;
    if (i + 1 >= lines.size()) break;  // a key without its value line
    const int v = StrToIntDef0(lines[i + 1]);
    if (key == "buffersize") music.SetBufferSize(v);
    if (key == "delay") music.SetDelay(v);
    if (key == "cheat") CheatMode = v == 1;
    // Player options of the window and the sound output; out-of-range values are ignored.
    if (key == "scale" && v >= 1 && v <= 6) plat::Host().SetWindowScale(v);
    if (key == "volume" && v >= 0 && v <= 100) plat::Host().Wave().SetVolume(v);
    if (key == "focuspause") plat::Host().SetFocusPause(v != 0);
    if (key == "framepacing" && (v == 0 || v == 1)) plat::Host().SetFramePacing(v == 1);
    for (const TBindingKey& binding : BindingKeys)
      if (key == binding.Name) wanted.*binding.Field = v;
  }
  Bindings = CheckedBindings(wanted, CheatMode, plat::Printable(file));
}
