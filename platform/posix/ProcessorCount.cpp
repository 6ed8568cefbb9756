// The processor count in the native build, from sysconf; the system is ready unless a
// test says otherwise.
#include "platform/ProcessorCount.h"

#include <unistd.h>

#include "platform/posix/ProcessorCountForTesting.h"

namespace {
bool gForcedNotInitialized = false;
}  // namespace

MPCallCounts& MPCallsForTesting() {
  static MPCallCounts counts;
  return counts;
}

void MPForceNotFullyInitializedForTesting(bool notInitialized) {
  gForcedNotInitialized = notInitialized;
}

MCBoolean MPIsFullyInitialized() {
  ++MPCallsForTesting().isFullyInitialized;
  return !gForcedNotInitialized;
}

unsigned long MPProcessorsScheduled() {
  ++MPCallsForTesting().processorsScheduled;
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned long>(online) : 1;
}
