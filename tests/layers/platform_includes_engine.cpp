// Must not compile: the platform layer sees its own folder and nothing above it.
#include "platform/Platform.h"
#include "engine/render/DP4Spr.h"
