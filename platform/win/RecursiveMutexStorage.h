// The room of the recursive mutex in the Windows build: a CRITICAL_SECTION on x86-64.
#pragma once

#include <cstddef>

inline constexpr std::size_t kRecursiveMutexBytes = 40;     // its size
inline constexpr std::size_t kRecursiveMutexAlignment = 8;  // its alignment
