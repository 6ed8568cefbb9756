// The processor count of the multiprocessing start-up, answered by Windows in place of
// the POSIX stand-in that declares the two functions: the system is always ready to
// answer, and the count covers every processor group.
#include <windows.h>

#include "platform/posix/MultiprocessingServices.h"

MCBoolean MPIsFullyInitialized() {
  return true;
}

unsigned long MPProcessorsScheduled() {
  const DWORD active = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return active > 0 ? active : 1;
}
