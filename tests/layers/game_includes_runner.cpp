// Must not compile: the game sees itself and the layers below it, not the runner.
#include "shell/SRilo.h"
#include "sim/Runner.h"
