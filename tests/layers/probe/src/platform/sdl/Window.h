// A backend: sees the interface and the shared parts, not another backend.
#include "platform/Platform.h"
#include "../common/Shared.h"
#include "Window.h"
#include "../headless/Clock.h"  // refused
#include "../../app/main.cpp"  // refused
