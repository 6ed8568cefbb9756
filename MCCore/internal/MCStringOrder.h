// Where the string orderings reach the platform: posix/StringOrder.cpp and
// win/StringOrder.cpp define this one function, and the build compiles its platform's.
#pragma once

#include <cstdint>

class TMCString;

// Negative, 0 or positive as `a` sorts before, with or after `b`.
int16_t MCOrderStrings(const TMCString& a, const TMCString& b);
