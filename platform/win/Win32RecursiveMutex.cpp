/*
 * Builds a Win32 critical section inside the object's byte array and deletes it on destruction;
 * static checks make the array match its size.
 */
#include "platform/win/Win32RecursiveMutex.h"

#include <windows.h>

#include <new>

static_assert(sizeof(CRITICAL_SECTION) == sizeof(TWin32RecursiveMutex));
static_assert(alignof(CRITICAL_SECTION) <= alignof(TWin32RecursiveMutex));

TWin32RecursiveMutex::TWin32RecursiveMutex() {
  InitializeCriticalSection(new (fSection) CRITICAL_SECTION);
}

TWin32RecursiveMutex::~TWin32RecursiveMutex() {
  DeleteCriticalSection(std::launder(reinterpret_cast<CRITICAL_SECTION*>(fSection)));
}
