/*
 * Answers the processor count from sysconf and readiness from a test switch; each call raises its
 * counter in MPCalls' record.
 */
#include "platform/posix/MultiprocessingServices.h"

#include <unistd.h>

namespace {
bool gForcedNotInitialized = false;
}  // namespace

MPCallCounts& MPCalls() {
  static MPCallCounts counts;
  return counts;
}

void MPForceNotFullyInitialized(bool notInitialized) {
  gForcedNotInitialized = notInitialized;
}

MCBoolean MPIsFullyInitialized() {
  ++MPCalls().isFullyInitialized;
  return !gForcedNotInitialized;
}

unsigned long MPProcessorsScheduled() {
  ++MPCalls().processorsScheduled;
  const long online = sysconf(_SC_NPROCESSORS_ONLN);
  // An error (-1) or zero from sysconf answers 1.
  return online > 0 ? static_cast<unsigned long>(online) : 1;
}
