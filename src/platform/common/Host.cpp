/*
 * Keeps the installed platform; Install must run before Host, which dereferences the pointer.
 */
#include "platform/Platform.h"

namespace plat {
namespace {
Platform* installed = nullptr;
}

Platform& Host() { return *installed; }
void Install(Platform* platform) { installed = platform; }
Platform* Installed() { return installed; }
}  // namespace plat
