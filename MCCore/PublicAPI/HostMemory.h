// The host's memory service, through which all heap memory of the framework passes: the
// core's seam to the host, filled by the binding at start-up.
#pragma once

#include "abi/HostInterfaces.h"

// Null at load; set by the binding's start-up look-up and emptied by its clean-up, holding one
// reference in between. Every memory function reads it once per call.
extern IShMemoryUtilities* gMemoryUtilities;
