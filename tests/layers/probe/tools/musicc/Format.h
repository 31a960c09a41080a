// A tool bound to the engine: its own files, the engine and the interface.
#include "Format.h"
#include "engine/sound/Mixer.h"
#include "platform/Platform.h"
#include "game/core/State.h"  // refused
#include "../../src/game/core/State.h"  // refused
#include "platform/common/Shared.h"  // refused
