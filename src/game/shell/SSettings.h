// The settings: one table of every key of the settings file (its values, default, one line of
// documentation and where it has an effect), the values of all of them together, and how one
// value line is read, checked and written. The settings file's reader (SIni.h), its
// documentation (tools/settingsdoc) and the web page's panel follow this table.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/sound/SVombrel.h"
#include "game/shell/SKeys.h"

// Where a setting has an effect; PagePanel: the web page's Settings panel keeps it.
enum SettingPlace : unsigned { OnDesktop = 1, OnWeb = 2, InRunner = 4, PagePanel = 8 };

enum class SettingType {
  Range,        // an integer Min ... Max; any other is ignored
  Ahead,        // an integer 0 ... buffersize - 11, against the buffer size read so far
  OnIfOne,      // 1 is on, any other value off
  OnIfNotZero,  // 0 is off, any other value on
  Key,          // a key name or code (plat::vk::KeyName)
  Button,       // a joystick button 1 ... 32 (a problem is checked with the others: SKeys.h)
};

// The value of every setting. The nine keys and two buttons are the bindings' own fields.
struct TSettings : TKeyBindings {
  int BufferSize = TVombrel::DefaultBufferSize, Delay = TVombrel::DefaultDelay, Cheat = 0, Scale = 0,
      Volume = 100, Mute = 0, FocusPause = 1, FramePacing = 0, Fullscreen = 0;
  friend bool operator==(const TSettings&, const TSettings&) = default;
};

struct TSetting {
  const char* Key;
  SettingType Type;
  int TSettings::*Field;
  int Min, Max;      // the values the game writes (and, for Range, the ones it takes)
  const char* Doc;   // what it sets, in one line
  const char* Note;  // more about its values, or ""
  unsigned Places;
  int WebDefault;    // the web page's default, where it is not the game's
};

namespace settings_detail {
constexpr unsigned Everywhere = OnDesktop | OnWeb | InRunner;
constexpr int SameDefault = INT32_MIN;
// The setting of BindingKeys[i]: nine keys, then two buttons. The web page hands its game the
// bindings its options screen saved.
constexpr TSetting Binding(size_t i, const char* doc) {
  const bool key = i + 2 < std::size(BindingKeys);
  return {BindingKeys[i].Name, key ? SettingType::Key : SettingType::Button, BindingKeys[i].Field, 1,
          key ? plat::vk::MaxCode : 32, doc, "", Everywhere, SameDefault};
}

// Every setting, in the order the documentation lists them. The default of each is its field's
// value in TSettings{}.
inline constexpr TSetting Table[] = {
    {"buffersize", SettingType::Range, &TSettings::BufferSize, 256, 29999,
     "length of the sound output ring, in samples (the music's latency)",
     "below 878 the game uses 878", Everywhere, SameDefault},
    {"delay", SettingType::Ahead, &TSettings::Delay, 0, 29999 - 11,
     "how far ahead of the play position sound effects are mixed, in samples", "",
     Everywhere, SameDefault},
    {"cheat", SettingType::OnIfOne, &TSettings::Cheat, 0, 1, "1 enables the cheat keys and tile placing",
     "", Everywhere | PagePanel, SameDefault},
    {"scale", SettingType::Range, &TSettings::Scale, 0, 6, "window scale (whole numbers, nearest neighbour)",
     "0: the largest that fits (the desktop: at most 3)", OnDesktop | OnWeb | PagePanel,
     SameDefault},
    {"volume", SettingType::Range, &TSettings::Volume, 0, 100,
     "output volume in percent (100 leaves the samples as made)", "", Everywhere | PagePanel,
     SameDefault},
    {"mute", SettingType::OnIfOne, &TSettings::Mute, 0, 1, "1: no sound output (the volume is kept)", "",
     Everywhere, SameDefault},
    {"focuspause", SettingType::OnIfNotZero, &TSettings::FocusPause, 0, 1,
     "pause when the window loses the focus", "", OnDesktop | OnWeb | PagePanel, SameDefault},
    {"framepacing", SettingType::Range, &TSettings::FramePacing, 0, 1,
     "one step per frame of a display that shows 57 ... 61 frames a second (below)", "",
     OnDesktop | OnWeb | PagePanel, 1},
    {"fullscreen", SettingType::Range, &TSettings::Fullscreen, 0, 1,
     "start in borderless fullscreen (F11 still switches)", "", OnDesktop, SameDefault},
    Binding(0, "the key that walks and steers left"),
    Binding(1, "the key that walks and steers right"),
    Binding(2, "the key that flies up"),
    Binding(3, "the key that flies down"),
    Binding(4, "the key of the shot"),
    Binding(5, "the key of the jump (the propeller)"),
    Binding(6, "the key of the pause"),
    Binding(7, "the key that switches auto-fire"),
    Binding(8, "the key that quits"),
    Binding(9, "the joystick button of the shot"),
    Binding(10, "the joystick button of the jump"),
};
}  // namespace settings_detail

inline constexpr std::span<const TSetting> SettingsTable = settings_detail::Table;

// The setting of `key` (exact: same case, no blanks), or nullptr.
const TSetting* FindSetting(std::string_view key);

// The default of `s`, for the game or (`web`) for the web page.
int DefaultOf(const TSetting& s, bool web = false);

// Reads a value line of `s`: an integer (decimal, or "$" and hexadecimal digits; anything else is
// 0) or, for a key, also a key name in any case. nullopt for a key that is neither and a button
// outside 1 ... 32, which the bindings' check reports; other values come back as read, for
// Accepts to judge.
std::optional<int> ParseValue(const TSetting& s, std::string_view text);

// Whether `value` of `s` is taken over what `in` holds (out of range: ignored, the value before
// stays), and what it becomes: 0 or 1 for the switches, the value itself otherwise. Keys and
// buttons are always taken here; their problems are the bindings' (SKeys.h).
std::optional<int> Accepts(const TSetting& s, int value, const TSettings& in);

// The value line that writes `value` of `s`: a key by its name, anything else in decimal.
std::string FormatValue(const TSetting& s, int value);

// What a settings file's lines give: the values over `start`, which settings it named (by index
// into SettingsTable), and the first value of a key and of a button that ParseValue refused,
// said in one line that names the setting and quotes what was written ("" for none).
struct TSettingLines {
  TSettings Values;
  std::vector<bool> Named = std::vector<bool>(SettingsTable.size());
  std::string KeyProblem, PadProblem;
  // Whether the lines gave the setting of `field` a value.
  bool Gave(int TSettings::*field) const;
};
// Takes `lines` in pairs, a key line and a value line, until "END" or a key without a value;
// unknown keys are ignored, a key given twice takes effect each time in file order.
TSettingLines ReadSettingLines(std::span<const std::string> lines, const TSettings& start);
