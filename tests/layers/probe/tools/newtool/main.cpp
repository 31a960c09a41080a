// A tool bound to no layer may not include src/.
#include <cstdio>
#include "engine/render/Surface.h"  // refused
