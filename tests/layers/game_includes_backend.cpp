// Must not compile: the game sees the platform's interface, not a backend.
#include "game/shell/SRilo.h"
#include "platform/sdl/SdlPlatform.h"
