// The room of the recursive mutex in the native build: a QRecursiveMutex, one pointer.
#pragma once

#include <cstddef>

inline constexpr std::size_t kRecursiveMutexBytes = 8;      // its size
inline constexpr std::size_t kRecursiveMutexAlignment = 8;  // its alignment
