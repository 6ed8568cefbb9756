// The processor count in the Windows build: the system is always ready to answer, and
// the count covers every processor group.
#include "platform/ProcessorCount.h"

#include <windows.h>

MCBoolean MPIsFullyInitialized() {
  return true;
}

unsigned long MPProcessorsScheduled() {
  const DWORD active = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
  return active > 0 ? active : 1;
}
