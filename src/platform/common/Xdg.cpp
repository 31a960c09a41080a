#include "platform/common/Xdg.h"

#include <cstdlib>

namespace plat {

namespace {

std::string Absolute(const char* value) {
  return value && value[0] == '/' ? value : "";
}

std::string WithSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string XdgHome(const char* variable, const char* underHome) {
  // A relative path in the variable is invalid and ignored, as the rules ask.
  const std::string own = Absolute(std::getenv(variable));
  if (!own.empty()) return WithSlash(own);
  const std::string home = Absolute(std::getenv("HOME"));
  return home.empty() ? "" : WithSlash(home) + WithSlash(underHome);
}

}  // namespace plat
