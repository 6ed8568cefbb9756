// Where the string orderings reach the platform. Each build defines this one function
// with its platform's locale-aware comparison; the build files pick the definition.
#pragma once

#include <cstdint>

class TMCString;

// Negative, 0 or positive as `a` sorts before, with or after `b`.
int16_t MCOrderStrings(const TMCString& a, const TMCString& b);
