// The processor count, in place of macOS Multiprocessing Services' _MPIsFullyInitialized
// and MPProcessorsScheduled, answered from the operating system.
#pragma once

#include "MCCore/PublicAPI/MCTypes.h"

// True when the services are ready to answer.
MCBoolean MPIsFullyInitialized();
// The number of processors the system schedules work on (at least 1).
unsigned long MPProcessorsScheduled();

// Test seam: how often each function was called, and a switch that makes
// MPIsFullyInitialized answer false.
struct MPCallCounts {
  int isFullyInitialized = 0;
  int processorsScheduled = 0;
};
MPCallCounts& MPCalls();
void MPForceNotFullyInitialized(bool notInitialized);
