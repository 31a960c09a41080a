// The game's core: sees the engine and the interface, not the layers above it, the backends or
// the entry points.
#include "engine/render/Surface.h"
#include "../../engine/sound/Mixer.h"
#include "platform/Platform.h"
#include "../stage/Scene.h"  // refused
#include "game/stage/Scene.h"  // refused
#include "platform/headless/Clock.h"  // refused
#include "../../app/main.cpp"  // refused
