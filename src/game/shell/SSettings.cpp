/*
 * Turns the lines of a settings file into a TSettings and single values back into text, guided by
 * the rows of SettingsTable. ReadSettingLines looks up each key line, ParseValue turns the text
 * into a number, and Accepts judges that number against the values taken so far. The order of the
 * lines therefore matters.
 */
#include "game/shell/SSettings.h"

#include <iterator>

#include "game/shell/SIni.h"

const TSetting* FindSetting(std::string_view key) {
  // Iterates by reference because the pointer returned must point into the table: ReadSettingLines
  // subtracts its start to get the index.
  for (const TSetting& s : SettingsTable)
    if (key == s.Key) return &s;
  return nullptr;
}

int DefaultOf(const TSetting& s, bool web) {
  if (web && s.WebDefault != settings_detail::SameDefault) return s.WebDefault;
  return TSettings{}.*s.Field;
}

std::optional<int> ParseValue(const TSetting& s, std::string_view text) {
  if (s.Type == SettingType::Button) {
    // Text that is no number reads as 0, below the minimum of 1, so it is refused here too.
    const int button = StrToIntDef0(std::string(text));
    if (button < s.Min || button > s.Max) return std::nullopt;
    return button;
  }
  if (s.Type != SettingType::Key) return StrToIntDef0(std::string(text));
  // A number is a code, as in files written before keys had names ("1" is code 1, not the
  // digit key, which is 49); anything else a name ("-" is the minus key).
  size_t i = text.find_first_not_of(' ');
  if (i == std::string_view::npos) i = text.size();
  const std::string_view word = text.substr(i);
  const size_t digits = !word.empty() && (word[0] == '+' || word[0] == '-') ? 1 : 0;
  // A sign counts only with a digit or "$" after it: "-" alone is looked up as a name, while "-5"
  // is read as -5 and then refused as below Min.
  const bool number = digits < word.size() && (word[digits] == '$' || (word[digits] >= '0' && word[digits] <= '9'));
  const int code = number ? StrToIntDef0(std::string(text)) : plat::vk::KeyCode(word);
  if (code < s.Min || code > s.Max || plat::vk::KeyName(code).empty()) return std::nullopt;
  return code;
}

std::optional<int> Accepts(const TSetting& s, int value, const TSettings& in) {
  switch (s.Type) {
    case SettingType::Range:
      if (value < s.Min || value > s.Max) return std::nullopt;
      return value;
    case SettingType::Ahead:
      // With a buffer of 1000 the largest delay taken is 989. A delay line ahead of the buffersize
      // line is judged against the size in the start values.
      if (value < 0 || value >= in.BufferSize - 10) return std::nullopt;
      return value;
    case SettingType::OnIfOne: return value == 1 ? 1 : 0;
    case SettingType::OnIfNotZero: return value != 0 ? 1 : 0;
    case SettingType::Key:
    case SettingType::Button: return value;
  }
  return std::nullopt;
}

std::string FormatValue(const TSetting& s, int value) {
  if (s.Type == SettingType::Key) {
    const std::string name = plat::vk::KeyName(value);
    if (!name.empty()) return name;
  }
  return std::to_string(value);
}

bool TSettingLines::Gave(int TSettings::*field) const {
  for (size_t i = 0; i < SettingsTable.size(); ++i)
    if (SettingsTable[i].Field == field) return Named[i];
  return false;
}

TSettingLines ReadSettingLines(std::span<const std::string> lines, const TSettings& start) {
  TSettingLines read;
  read.Values = start;
  // Stepping by two skips an unknown key's value with it, and "END" stops the reading only where a
  // key is due.
  for (size_t i = 0; i < lines.size(); i += 2) {
    const std::string& key = lines[i];
    if (key == "END") break;
    if (i + 1 >= lines.size()) break;  // a key without its value line
    const TSetting* s = FindSetting(key);
    if (!s) continue;
    const std::string& text = lines[i + 1];
    const std::optional<int> value = ParseValue(*s, text);
    if (!value) {
      const std::string quoted = std::string(s->Key) + ": \"" + plat::Printable(text) + "\"";
      if (s->Type == SettingType::Key && read.KeyProblem.empty()) read.KeyProblem = quoted + " is no key name or code";
      if (s->Type == SettingType::Button && read.PadProblem.empty()) read.PadProblem = quoted + " is no button 1 ... 32";
      continue;
    }
    if (const std::optional<int> taken = Accepts(*s, *value, read.Values)) {
      read.Values.*s->Field = *taken;
      read.Named[s - SettingsTable.data()] = true;
    }
  }
  return read;
}
