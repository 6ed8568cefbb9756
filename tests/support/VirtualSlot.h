// The table slot of a virtual operation, read off its member-function pointer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

// In the Itanium C++ ABI (g++, clang, MinGW) a pointer to a virtual member function
// holds 1 + the byte offset of its slot in the table of the class that declares it.
template <class F>
long SlotOf(F member) {
  static_assert(sizeof(F) == 2 * sizeof(void*));
  uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  EXPECT_EQ(words[0] & 1, 1u) << "not a virtual operation";
  return static_cast<long>((words[0] - 1) / sizeof(void*));
}
