// Must not compile: the engine sees itself and the platform, not the game.
#include "render/SSprPnt.h"
#include "sound/SVombrel.h"
#include "shell/Globals.h"
