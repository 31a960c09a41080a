// A game layer above the core.
#include "../core/State.h"
#include "game/core/State.h"
