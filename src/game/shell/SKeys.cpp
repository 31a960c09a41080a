/*
 * Settles which keys and pad buttons the actions get, and words the result for the player.
 * NamedOverDefaults first clears default keys that a named key has taken; CheckedBindings then
 * judges keys and buttons apart, putting the defaults back for a group with a problem. In the
 * other order, such a clash would count as two actions on one key and reset all the keys. The
 * functions work on copies, mostly through the member pointers in BindingKeys, and leave storing
 * the result in Bindings to the caller.
 */
#include "game/shell/SKeys.h"

#include <algorithm>
#include <iterator>

TKeyBindings Bindings;

namespace {

// The loops split the table by position, so keys must stay ahead of buttons; the assertion below
// notices a changed count, not a changed order.
constexpr size_t kKeyCount = 9;  // BindingKeys[0 ... 8] are keys, the rest buttons
static_assert(std::size(BindingKeys) == kKeyCount + 2);

}  // namespace

// `named` runs parallel to BindingKeys and needs at least kKeyCount entries. Two named actions on
// one key both keep it, which leaves the clash for KeyProblem to report.
TKeyBindings NamedOverDefaults(const TKeyBindings& wanted, const std::vector<bool>& named) {
  TKeyBindings b = wanted;
  for (size_t i = 0; i < kKeyCount; ++i) {
    if (named[i]) continue;
    for (size_t j = 0; j < kKeyCount; ++j)
      if (named[j] && wanted.*BindingKeys[j].Field == b.*BindingKeys[i].Field) b.*BindingKeys[i].Field = 0;
  }
  return b;
}

std::string KeyProblem(const TKeyBindings& b, bool cheat) {
  for (size_t i = 0; i < kKeyCount; ++i) {
    const TBindingKey& key = BindingKeys[i];
    const int code = b.*key.Field;
    // Skipped before the duplicate check, so several actions may be without a key.
    if (code == 0) continue;  // no key
    const std::string name = plat::vk::KeyName(code);
    if (name.empty()) return std::string(key.Name) + ": " + std::to_string(code) + " is no key of the keyboard";
    // Looking only at earlier entries finds each pair once; the first problem found is the one
    // returned.
    for (size_t j = 0; j < i; ++j)
      if (b.*BindingKeys[j].Field == code)
        return std::string(BindingKeys[j].Name) + " and " + key.Name + " are both " + name;
    if (code == plat::vk::F11 || code == plat::vk::F12)
      return std::string(key.Name) + ": " + name + " is the window's key (fullscreen, screenshot)";
    if (code == plat::vk::F1) return std::string(key.Name) + ": " + name + " opens the options";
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

// A problem text passed in replaces the check of its group, even if the values themselves would
// pass.
TKeyBindings CheckedBindings(const TKeyBindings& wanted, bool cheat, std::vector<std::string>& problems,
                             std::string_view keyProblem, std::string_view padProblem) {
  const TKeyBindings defaults;
  TKeyBindings bindings = wanted;
  if (const std::string problem = keyProblem.empty() ? KeyProblem(wanted, cheat) : std::string(keyProblem);
      !problem.empty()) {
    problems.push_back(problem + "; the default keys are used");
    bindings = defaults;
    // The assignment above replaced the buttons too, so the wanted ones are put back before their
    // own check.
    bindings.PadShot = wanted.PadShot;
    bindings.PadJump = wanted.PadJump;
  }
  if (const std::string problem = padProblem.empty() ? PadProblem(wanted) : std::string(padProblem);
      !problem.empty()) {
    problems.push_back(problem + "; the default buttons are used");
    bindings.PadShot = defaults.PadShot;
    bindings.PadJump = defaults.PadJump;
  }
  return bindings;
}

std::string KeyLine(const TKeyBindings& b) {
  const TKeyBindings defaults;
  const auto name = [](int code) { return code == 0 ? std::string("none") : plat::vk::KeyName(code); };
  const auto item = [](int code, const char* action, const char* gap) {
    return code == 0 ? std::string() : plat::vk::KeyName(code) + ":" + action + gap;
  };
  const bool cursor = b.Left == defaults.Left && b.Right == defaults.Right && b.Up == defaults.Up &&
                      b.Down == defaults.Down;
  // With all four directions unbound the move part is dropped; with only some unbound, those read
  // "none" between the slashes.
  const bool still = !b.Left && !b.Right && !b.Up && !b.Down;
  const std::string move =
      cursor ? "Cursor:Move   "
      : still ? ""
              : name(b.Left) + "/" + name(b.Right) + "/" + name(b.Up) + "/" + name(b.Down) + ":Move   ";
  std::string line = item(b.Shot, "Shot", "   ") + item(b.Jump, "Jump", "  ") + move +
                     item(b.Pause, "Pause", "  ") + item(b.Quit, "Quit", "");
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}
