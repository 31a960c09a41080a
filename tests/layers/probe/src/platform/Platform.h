// The interface: sees its own files, never the inside of the platform.
#include "Files.h"
#include "platform/Files.h"
#include "common/Shared.h"  // refused
