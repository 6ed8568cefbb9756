// The recursive mutex behind every critical section: a thread that holds it may enter
// it again. This is the only place that names the mutex type; another platform swaps in
// its own type here (built in place, possibly throwing, and destroyed).
#pragma once

#if defined(_WIN32)
#include "platform/win/Win32RecursiveMutex.h"
using TMCRecursiveMutex = TWin32RecursiveMutex;
#else
#include <QRecursiveMutex>
using TMCRecursiveMutex = QRecursiveMutex;
#endif
