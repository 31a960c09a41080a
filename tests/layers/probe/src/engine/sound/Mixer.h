// The engine's second folder.
#include "../render/Surface.h"
