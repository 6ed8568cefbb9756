// The recursive mutex in the Windows build: a Win32 critical section, recursive by
// nature (the thread that holds it may enter it again).
#include "platform/RecursiveMutex.h"

#include <windows.h>

#include <new>

static_assert(sizeof(CRITICAL_SECTION) == sizeof(TMCRecursiveMutex));
static_assert(alignof(CRITICAL_SECTION) <= alignof(TMCRecursiveMutex));

TMCRecursiveMutex::TMCRecursiveMutex() {
  InitializeCriticalSection(new (fStorage) CRITICAL_SECTION);
}

namespace {
CRITICAL_SECTION* SectionIn(unsigned char* storage) {
  return std::launder(reinterpret_cast<CRITICAL_SECTION*>(storage));
}
}  // namespace

TMCRecursiveMutex::~TMCRecursiveMutex() {
  DeleteCriticalSection(SectionIn(fStorage));
}

void TMCRecursiveMutex::Lock() {
  EnterCriticalSection(SectionIn(fStorage));
}

void TMCRecursiveMutex::Unlock() {
  LeaveCriticalSection(SectionIn(fStorage));
}
