// The entry point: sees everything.
#include "game/core/State.h"
#include "platform/sdl/Window.h"
#include "../platform/headless/Clock.h"
#include "engine/render/Surface.h"
