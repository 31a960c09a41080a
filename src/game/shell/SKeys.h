// The keys and gamepad buttons of the player's actions: the defaults, the bindings the settings
// file gives, their checks and the key line under the play field.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"

// A key of 0 is none: the action has no key (its default was taken by another, named one).
struct TKeyBindings {
  int Left = plat::vk::Left, Right = plat::vk::Right, Up = plat::vk::Up, Down = plat::vk::Down;
  int Shot = 'Z', Jump = 'X', Pause = plat::vk::Return, Auto = 'A', Quit = 'Q';
  int PadShot = 1, PadJump = 2;  // joystick buttons 1 ... 32 (button n is bit n - 1)
  friend bool operator==(const TKeyBindings&, const TKeyBindings&) = default;
};

// The bindings in force: the defaults unless the settings file (or a recording) changed them.
extern TKeyBindings Bindings;

// The settings keys of the bindings, in the order recordings list them.
struct TBindingKey {
  const char* Name;
  int TKeyBindings::*Field;
};
inline constexpr TBindingKey BindingKeys[] = {
    {"keyleft", &TKeyBindings::Left},   {"keyright", &TKeyBindings::Right},
    {"keyup", &TKeyBindings::Up},       {"keydown", &TKeyBindings::Down},
    {"keyshot", &TKeyBindings::Shot},   {"keyjump", &TKeyBindings::Jump},
    {"keypause", &TKeyBindings::Pause}, {"keyauto", &TKeyBindings::Auto},
    {"keyquit", &TKeyBindings::Quit},   {"padshot", &TKeyBindings::PadShot},
    {"padjump", &TKeyBindings::PadJump},
};

// The keys that act only in cheat mode (stages 1 ... 4, U, P, E, R, F, I, S).
inline constexpr int CheatKeys[] = {'1', '2', '3', '4', 'U', 'P', 'E', 'R', 'F', 'I', 'S'};

// The keys of a settings file over the defaults: `wanted` holds the keys of the actions the file
// named (named[i] for BindingKeys[i]) and the defaults of the others; an action it did not name
// whose default key a named action took is left without a key.
TKeyBindings NamedOverDefaults(const TKeyBindings& wanted, const std::vector<bool>& named);

// What is wrong with the keys of `b`, or "": a code no key of the keyboard sends, two actions
// on one key, an action on a key of the window (F11, F12) or, in cheat mode, on a cheat key.
// An action without a key (0) is none of these.
std::string KeyProblem(const TKeyBindings& b, bool cheat);
// What is wrong with the buttons of `b`, or "": a button outside 1 ... 32, or both on one.
std::string PadProblem(const TKeyBindings& b);

// The bindings `wanted` as the game takes them: the nine keys as a whole or, when KeyProblem finds
// something wrong with them (or `keyProblem` says what is, such as a value that is no key), the
// default keys; the two buttons likewise (PadProblem, `padProblem`). Each problem is added to
// `problems`, in one line.
TKeyBindings CheckedBindings(const TKeyBindings& wanted, bool cheat, std::vector<std::string>& problems,
                             std::string_view keyProblem = {}, std::string_view padProblem = {});

// The key line under the play field: "Z:Shot   X:Jump  Cursor:Move   Return:Pause  Q:Quit"
// with the defaults, the bound keys' names otherwise; an action without a key is left out (a
// direction without one is "none").
std::string KeyLine(const TKeyBindings& b);
