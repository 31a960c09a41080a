// The SDL backend's keys and the desktop folders it answers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

#include "platform/common/Xdg.h"
#include "platform/sdl/SdlPlatform.h"

// Collects the codes that SDL keys are turned into and the codes that have a name, then asks for
// equal sets. A key without a name and a name without a key both fail.
TEST(SdlKeys, EveryNamedKeyIsSentAndEveryKeySentIsNamed) {
  std::set<int> sent;
  const auto add = [&sent](SDL_Keycode sym) {
    // A negative answer means the key has no code here.
    if (const int code = plat::VirtualKey(sym); code >= 0) sent.insert(code);
  };
  for (SDL_Keycode c = 0; c < 128; ++c) add(c);  // the keys named by their character
  // Keys without a character have keycodes made from their scancodes, which lie outside the range
  // above.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) add(SDL_SCANCODE_TO_KEYCODE(s));
  std::set<int> named;
  std::set<std::string> names;
  // Also asks just outside the range 0 to 255; a name found there would be missing from the sent
  // codes.
  for (int code = -1; code <= 256; ++code) {
    const std::string name = plat::vk::KeyName(code);
    if (name.empty()) continue;
    named.insert(code);
    EXPECT_TRUE(names.insert(name).second) << name << " names two codes";
  }
  EXPECT_EQ(sent, named);
  EXPECT_EQ(plat::vk::KeyName(plat::vk::PadStart), "");  // no key of the keyboard
  EXPECT_EQ(plat::VirtualKey(SDLK_z), 'Z');
  EXPECT_EQ(plat::VirtualKey(SDLK_KP_ENTER), plat::vk::Return);
}

namespace {

// Sets an environment variable for the life of the object (nullopt: unset).
class Env {
 public:
  Env(const char* name, std::optional<std::string> value) : Name_(name) {
    // Copied into a string before Set runs, because changing the environment may invalidate the
    // pointer getenv returned. A variable that was unset stays nullopt and is unset again at the
    // end.
    if (const char* old = std::getenv(name)) Old_ = old;
    Set(value);
  }
  ~Env() { Set(Old_); }

 private:
  // An empty string sets the variable to empty, which is not the same as unsetting it.
  void Set(const std::optional<std::string>& value) {
    if (value)
      setenv(Name_, value->c_str(), 1);
    else
      unsetenv(Name_);
  }
  // Not copied, so the name must outlive the object; the tests pass literals.
  const char* Name_;
  std::optional<std::string> Old_;
};

}  // namespace

TEST(Xdg, TheVariableWhenAbsoluteElseUnderHomeElseNone) {
  struct Case {
    std::optional<std::string> variable, home;
    std::string expected;
  };
  const Case cases[] = {
      {"/x/config", "/home/p", "/x/config/"},
      {"/x/config/", "/home/p", "/x/config/"},
      {std::nullopt, "/home/p", "/home/p/.config/"},
      {"", "/home/p/", "/home/p/.config/"},
      {"relative/config", "/home/p", "/home/p/.config/"},  // a relative path is ignored
      {std::nullopt, std::nullopt, ""},
      {std::nullopt, "", ""},
      {std::nullopt, "home", ""},
  };
  for (const Case& c : cases) {
    // Both are restored at the end of each round, so no case sees the values of another.
    Env variable("XDG_CONFIG_HOME", c.variable), home("HOME", c.home);
    EXPECT_EQ(plat::XdgHome("XDG_CONFIG_HOME", ".config"), c.expected) << c.variable.value_or("(unset)");
  }
  Env data("XDG_DATA_HOME", std::nullopt), config("XDG_CONFIG_HOME", "/c"), home("HOME", "/home/p");
  EXPECT_EQ(plat::SdlPlatform().DataHome(), "/home/p/.local/share/");
  EXPECT_EQ(plat::SdlPlatform().ConfigHome(), "/c/");
}
