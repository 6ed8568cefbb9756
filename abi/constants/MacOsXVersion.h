// The macOS version number that the framework keeps: four 32-bit fields, 0 from load on;
// nothing in the module fills them. The Windows build has none.
#pragma once

#include <cstdint>

#if !defined(_WIN32)
// A macOS version number.
struct TMacOsXVersionNumber {
  uint32_t fParts[4];  // the four fields
};

inline constexpr TMacOsXVersionNumber gMacOsXVersionNumber{{0, 0, 0, 0}};  // all 0
static_assert(sizeof(TMacOsXVersionNumber) == 16);
#endif
