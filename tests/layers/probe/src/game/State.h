// The game: sees the engine and the interface, not the backends or the entry points.
#include "engine/render/Surface.h"
#include "../engine/sound/Mixer.h"
#include "platform/Platform.h"
#include "platform/headless/Clock.h"  // refused
#include "../app/main.cpp"  // refused
