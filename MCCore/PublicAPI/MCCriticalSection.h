// TMCCriticalSection: one recursive mutex in an object of host memory.
//
// Example: a section around what several threads share.
//
// ```cpp
// // Made once, entered around what several threads share, destroyed once.
// TMCCriticalSection* gCacheSection = nullptr;
// int gCacheSize = 0;
//
// void GrowCache() {
//   if (!gCacheSection) return;
//   gCacheSection->Enter();
//   ++gCacheSize;
//   gCacheSection->Leave();
// }
//
// bool StartCache() { return (gCacheSection = NewCS()) != nullptr; }
// void EndCache() {
//   DeleteCS(gCacheSection);
//   gCacheSection = nullptr;
// }
// ```
#pragma once

#include "MCCore/PublicAPI/MCObject.h"
#include "platform/RecursiveMutex.h"

// A recursive mutex that lives in host memory; made by NewCS, destroyed by DeleteCS.
// Safe for use from several threads at once: that is its purpose. Creating and
// destroying one is not; the module does both on the thread of start-up and clean-up.
class TMCCriticalSection : public TMCObject {
 public:
  // Builds the recursive mutex in place; may throw when the mutex cannot be built.
  TMCCriticalSection();
  ~TMCCriticalSection();
  TMCCriticalSection(const TMCCriticalSection&) = delete;
  TMCCriticalSection& operator=(const TMCCriticalSection&) = delete;

  // Waits until no other thread holds the section, then holds it. The thread that holds
  // it may enter again; it is free once that thread has left as often as it entered.
  void Enter();
  // Leaves once; only the thread that holds the section may call it.
  void Leave();

 private:
  TMCRecursiveMutex fMutex;
};

// A new critical section in host object memory, or null when the host gives no memory.
// If building the mutex throws, the memory goes back to the host and the exception
// passes on.
TMCCriticalSection* NewCS();

// Destroys the mutex and hands the memory back to the host; null does nothing.
void DeleteCS(TMCCriticalSection* cs);
