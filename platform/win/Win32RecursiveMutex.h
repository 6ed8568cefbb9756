// TWin32RecursiveMutex: the recursive mutex behind the critical sections on Windows, a
// Win32 critical section (recursive by nature: the thread that holds it may enter it
// again). The section lives inside the object; <windows.h> stays out of this header.
#pragma once

class TWin32RecursiveMutex {
 public:
  TWin32RecursiveMutex();
  ~TWin32RecursiveMutex();
  TWin32RecursiveMutex(const TWin32RecursiveMutex&) = delete;
  TWin32RecursiveMutex& operator=(const TWin32RecursiveMutex&) = delete;

 private:
  // The storage of a CRITICAL_SECTION on x86-64 Windows.
  alignas(8) unsigned char fSection[40];
};
