// The processor count, in place of macOS Multiprocessing Services' _MPIsFullyInitialized
// and MPProcessorsScheduled; each platform answers it from its operating system.
#pragma once

#include "abi/MCTypes.h"

// True when the services are ready to answer.
MCBoolean MPIsFullyInitialized();
// The number of processors the system schedules work on (at least 1).
unsigned long MPProcessorsScheduled();
