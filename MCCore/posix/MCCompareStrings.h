// The locale-aware order of two strings on the native build.
#pragma once

#include <cstdint>

#include "MCCore/PublicAPI/MCString.h"

// -1 when `a` sorts before `b` in the user's locale, 0 when they are equal, 1 when `a`
// sorts after `b`; case and accents are significant. Each text is converted to UTF-16
// in host memory and handed to the platform for the comparison. When either form cannot
// be made (host memory or the platform refuses), the texts are ordered by their bytes,
// which for UTF-8 is the order of the code points.
int16_t MCCompareStrings(const TMCString& a, const TMCString& b);
