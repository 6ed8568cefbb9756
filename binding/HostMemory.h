// The host's memory service, through which all heap memory of the framework passes.
#pragma once

#include "binding/HostInterfaces.h"

// Null at load; set by the start-up look-up and emptied by the clean-up, holding one
// reference in between. Every memory function reads it once per call.
extern IShMemoryUtilities* gMemoryUtilities;
