// Another backend.
#include "../Platform.h"
