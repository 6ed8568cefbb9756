// TMCCriticalSection: one recursive mutex in an object of host memory.
#pragma once

#include "MCCore/MCObject.h"
#include "platform/RecursiveMutex.h"

// A recursive mutex that lives in host memory; made by NewCS, destroyed by DeleteCS.
class TMCCriticalSection : public TMCObject {
 public:
  // Builds the recursive mutex in place; may throw when the mutex cannot be built.
  TMCCriticalSection() = default;
  TMCCriticalSection(const TMCCriticalSection&) = delete;
  TMCCriticalSection& operator=(const TMCCriticalSection&) = delete;

 private:
  TMCRecursiveMutex fMutex;
};

// A new critical section in host object memory, or null when the host gives no memory.
// If building the mutex throws, the memory goes back to the host and the exception
// passes on.
TMCCriticalSection* NewCS();

// Destroys the mutex and hands the memory back to the host; null does nothing.
void DeleteCS(TMCCriticalSection* cs);
