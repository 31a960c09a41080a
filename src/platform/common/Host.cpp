/*
 * Holds the installed platform and an optional scripted clock and input that take precedence over
 * it; Install must come before Host, which dereferences the pointer unchecked.
 */
#include "platform/Platform.h"

namespace plat {
namespace {
Platform* installed = nullptr;
Clock* scriptClock = nullptr;
Input* scriptInput = nullptr;
}  // namespace

Platform& Host() { return *installed; }
void Install(Platform* platform) { installed = platform; }
Platform* Installed() { return installed; }

Clock& HostClock() { return scriptClock ? *scriptClock : *installed; }
Input& HostInput() { return scriptInput ? *scriptInput : *installed; }
void InstallScript(Clock* clock, Input* input) {
  scriptClock = clock;
  scriptInput = input;
}
}  // namespace plat
