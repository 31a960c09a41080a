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
std::string SettingsFileRead;
bool SettingsKeptForSession = false;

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
  SettingsFileRead = file;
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
  if (read.Gave(&TSettings::Volume) || read.Gave(&TSettings::Mute)) host.Wave().SetVolume(v.Mute ? 0 : v.Volume);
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

namespace {

// What the reader takes of a value line of `s` (a switch as 0 or 1), or nullopt.
std::optional<int> ReadAs(const TSetting& s, const std::string& line) {
  const std::optional<int> value = ParseValue(s, line);
  if (!value || s.Type == SettingType::Ahead) return value;  // a delay is judged with the buffer
  return Accepts(s, *value, TSettings{});
}

}  // namespace

std::string UpdatedSettingsText(const std::string& text, const std::vector<TSettingValue>& values) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  const bool hasBom = text.compare(0, bom.size(), bom) == 0;
  std::vector<std::string> lines;
  plat::ForEachLine(text, [&lines](std::string_view line, size_t) { lines.emplace_back(line); });
  // Lines end as the file's first line does; a file without line ends gets the system's own.
  const size_t firstEnd = text.find('\n');
  const std::string eol = firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  bool endsWithEol = text.empty() || text.back() == '\n';
  // The pairs the reader takes: [0, pairsEnd), then "END", a lone key or nothing.
  size_t pairsEnd = 0;
  while (pairsEnd + 1 < lines.size() && lines[pairsEnd] != "END") pairsEnd += 2;
  std::vector<std::string> appended;
  std::vector<bool> dropped(lines.size());
  bool rewritten = false;
  for (const TSettingValue& v : values) {
    size_t at = pairsEnd;
    const TSetting& s = *v.Setting;
    for (size_t i = 0; i < pairsEnd; i += 2)
      if (lines[i] == s.Key) at = i;
    // An action without a key has no value line: its pairs go, and then it has its default key
    // unless a key named in the file took that.
    if (s.Type == SettingType::Key && v.Value == 0) {
      for (size_t i = 0; i < pairsEnd; i += 2)
        if (lines[i] == s.Key) dropped[i] = dropped[i + 1] = rewritten = true;
    } else if (at == pairsEnd) {
      if (v.UnlessDefault && v.Value == DefaultOf(s)) continue;
      appended.push_back(s.Key);
      appended.push_back(FormatValue(s, v.Value));
    } else if (ReadAs(s, lines[at + 1]) != v.Value) {
      lines[at + 1] = FormatValue(s, v.Value);
      rewritten = true;
    }
  }
  if (!rewritten && appended.empty()) return text;  // byte for byte
  std::vector<std::string> kept;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == pairsEnd) kept.insert(kept.end(), appended.begin(), appended.end());
    if (!dropped[i]) kept.push_back(std::move(lines[i]));
  }
  if (pairsEnd >= lines.size()) kept.insert(kept.end(), appended.begin(), appended.end());
  if (!appended.empty()) endsWithEol = true;
  std::string out = hasBom ? std::string(bom) : "";
  for (size_t i = 0; i < kept.size(); ++i) {
    out += kept[i];
    if (i + 1 < kept.size() || endsWithEol) out += eol;
  }
  return out;
}

std::string SettingsFileToWrite() {
  if (!SettingsFileRead.empty()) return SettingsFileRead;
  const std::string home = plat::Host().ConfigHome();
  return home.empty() ? SettingsFileName : home + "rilo/rilo.ini";
}

bool SaveSettings(const std::vector<TSettingValue>& values, std::string& error) {
  const std::string file = SettingsFileToWrite();
  std::vector<uint8_t> bytes;
  switch (plat::ReadFile(file, plat::FileKind::Settings, bytes, error)) {
    case plat::ReadResult::Ok:
    case plat::ReadResult::Missing:
      break;
    default:
      return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  const std::string updated = UpdatedSettingsText(text, values);
  if (updated == text && !bytes.empty()) return true;  // nothing to change
  if (const size_t slash = file.find_last_of("/\\"); slash != std::string::npos && !plat::NameExists(file))
    if (!plat::MakeFolders(file.substr(0, slash), error)) return false;
  if (!plat::WriteFile(file, updated, plat::WriteMode::Replace, error)) return false;
  plat::Host().SettingsSaved(file);
  return true;
}
