// Must not compile: the game sees itself and the layers below it, not the runner.
#include "game/shell/SRilo.h"
#include "app/sim/Runner.h"
