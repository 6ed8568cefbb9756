// Test hooks of the native processor count: how often each function was called, and a
// switch that makes MPIsFullyInitialized answer false.
#pragma once

struct MPCallCounts {
  int isFullyInitialized = 0;
  int processorsScheduled = 0;
};
MPCallCounts& MPCallsForTesting();
void MPForceNotFullyInitializedForTesting(bool notInitialized);
