// The keys of the keyboard by virtual key code: the codes the backends send and the names the
// game shows for them and reads in the settings file.
#include "platform/Platform.h"

#include <cctype>

namespace plat::vk {

namespace {

struct NamedKey {
  int Code;
  const char* Name;
};

// Letters and digits are named by themselves; these are the other keys.
const NamedKey kKeys[] = {
    {8, "Backspace"},  {9, "Tab"},       {13, "Return"},   {16, "Shift"},  {17, "Ctrl"},
    {18, "Alt"},       {19, "Pause"},    {20, "CapsLock"}, {27, "Escape"}, {32, "Space"},
    {33, "PageUp"},    {34, "PageDown"}, {35, "End"},      {36, "Home"},   {37, "Left"},
    {38, "Up"},        {39, "Right"},    {40, "Down"},     {45, "Insert"}, {46, "Delete"},
    {106, "Keypad*"},  {107, "Keypad+"}, {109, "Keypad-"}, {110, "Keypad."}, {111, "Keypad/"},
    {186, ";"},        {187, "="},       {188, ","},       {189, "-"},     {190, "."},
    {191, "/"},        {192, "`"},       {219, "["},       {220, "\\"},    {221, "]"},
    {222, "'"},
};

}  // namespace

std::string KeyName(int code) {
  if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) return std::string(1, char(code));
  if (code >= 96 && code <= 105) return "Keypad" + std::to_string(code - 96);
  if (code >= 112 && code <= 123) return 'F' + std::to_string(code - 111);
  for (const NamedKey& key : kKeys)
    if (key.Code == code) return key.Name;
  return "";
}

int KeyCode(std::string_view name) {
  const auto same = [name](const std::string& known) {
    if (known.size() != name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(known[i])))
        return false;
    return true;
  };
  if (name.empty()) return -1;
  for (int code = 1; code <= MaxCode; ++code)
    if (same(KeyName(code))) return code;
  return -1;
}

}  // namespace plat::vk
