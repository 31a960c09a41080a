// Must not compile: the engine sees itself and the platform, not the game.
#include "engine/render/SSprPnt.h"
#include "engine/sound/SVombrel.h"
#include "game/core/Globals.h"
