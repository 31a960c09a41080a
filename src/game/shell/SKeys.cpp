#include "game/shell/SKeys.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

TKeyBindings Bindings;

namespace {

constexpr size_t kKeyCount = 9;  // BindingKeys[0 ... 8] are keys, the rest buttons
static_assert(std::size(BindingKeys) == kKeyCount + 2);

}  // namespace

std::string KeyProblem(const TKeyBindings& b, bool cheat) {
  for (size_t i = 0; i < kKeyCount; ++i) {
    const TBindingKey& key = BindingKeys[i];
    const int code = b.*key.Field;
    const std::string name = plat::vk::KeyName(code);
    if (name.empty()) return std::string(key.Name) + ": " + std::to_string(code) + " is no key of the keyboard";
    for (size_t j = 0; j < i; ++j)
      if (b.*BindingKeys[j].Field == code)
        return std::string(BindingKeys[j].Name) + " and " + key.Name + " are both " + name;
    if (code == plat::vk::F11 || code == plat::vk::F12)
      return std::string(key.Name) + ": " + name + " is the window's key (fullscreen, screenshot)";
    if (cheat && std::find(std::begin(CheatKeys), std::end(CheatKeys), code) != std::end(CheatKeys))
      return std::string(key.Name) + ": " + name + " is a cheat key";
  }
  return "";
}

std::string PadProblem(const TKeyBindings& b) {
  for (size_t i = kKeyCount; i < std::size(BindingKeys); ++i) {
    const int button = b.*BindingKeys[i].Field;
    if (button < 1 || button > 32)
      return std::string(BindingKeys[i].Name) + ": " + std::to_string(button) + " is no button 1 ... 32";
  }
  if (b.PadShot == b.PadJump) return "padshot and padjump are both button " + std::to_string(b.PadShot);
  return "";
}

TKeyBindings CheckedBindings(const TKeyBindings& wanted, bool cheat, const std::string& source) {
  const TKeyBindings defaults;
  TKeyBindings bindings = wanted;
  if (const std::string problem = KeyProblem(wanted, cheat); !problem.empty()) {
    std::fprintf(stderr, "rilo: %s: %s; the default keys are used\n", source.c_str(), problem.c_str());
    bindings = defaults;
    bindings.PadShot = wanted.PadShot;
    bindings.PadJump = wanted.PadJump;
  }
  if (const std::string problem = PadProblem(wanted); !problem.empty()) {
    std::fprintf(stderr, "rilo: %s: %s; the default buttons are used\n", source.c_str(), problem.c_str());
    bindings.PadShot = defaults.PadShot;
    bindings.PadJump = defaults.PadJump;
  }
  return bindings;
}

std::string KeyLine(const TKeyBindings& b) {
  const TKeyBindings defaults;
  const auto name = [](int code) { return plat::vk::KeyName(code); };
  const bool cursor = b.Left == defaults.Left && b.Right == defaults.Right && b.Up == defaults.Up &&
                      b.Down == defaults.Down;
  const std::string move =
      cursor ? "Cursor" : name(b.Left) + "/" + name(b.Right) + "/" + name(b.Up) + "/" + name(b.Down);
  return name(b.Shot) + ":Shot   " + name(b.Jump) + ":Jump  " + move + ":Move   " + name(b.Pause) +
         ":Pause  " + name(b.Quit) + ":Quit";
}
