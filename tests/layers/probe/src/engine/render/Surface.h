// The engine: sees itself and the platform's interface.
#include "platform/Platform.h"
#include "../../platform/Files.h"
#include "../sound/Mixer.h"
#include "engine/sound/Mixer.h"
#include "./Surface.h"
#include "../../game/core/State.h"  // refused
#include "game/core/State.h"  // refused
#include <game/core/State.h>  // refused
#include "../../platform/common/Shared.h"  // refused
#include "platform/sdl/Window.h"  // refused
#include "../../../tools/musicc/Format.h"  // refused
#include "../../misc/Loose.h"  // refused
#include "no/such/file.h"
#include <vector>
#  include   "../../game/core/State.h"  // refused
#include SOME_HEADER  // refused
