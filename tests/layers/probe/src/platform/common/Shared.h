// A shared part of the backends: sees the interface, nothing above it.
#include "../Platform.h"
#include "../../engine/render/Surface.h"  // refused
#include <engine/sound/Mixer.h>  // refused
#include "../sdl/Window.h"  // refused
