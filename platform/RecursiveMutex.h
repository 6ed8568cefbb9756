// TMCRecursiveMutex: the recursive mutex behind every critical section: a thread that
// holds it may enter it again. The platform's own mutex is built in place inside the
// object, so that no platform header is needed to hold one; its size and alignment come
// from RecursiveMutexStorage.h, which the build takes from the platform's folder.
#pragma once

#include "RecursiveMutexStorage.h"

class TMCRecursiveMutex {
 public:
  // Builds the platform's mutex in place; may throw when it cannot be built.
  TMCRecursiveMutex();
  // Destroys the platform's mutex; it must not be held.
  ~TMCRecursiveMutex();
  TMCRecursiveMutex(const TMCRecursiveMutex&) = delete;
  TMCRecursiveMutex& operator=(const TMCRecursiveMutex&) = delete;

  // Waits until no other thread holds the mutex, then holds it; the holder may lock again.
  void Lock();
  // Unlocks once; only the holder may.
  void Unlock();

 private:
  alignas(kRecursiveMutexAlignment) unsigned char fStorage[kRecursiveMutexBytes];
};
