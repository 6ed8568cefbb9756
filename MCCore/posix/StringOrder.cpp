// The string orderings in the native build: MCCompareStrings, through the UTF-16 forms
// and the platform strings in the user's locale.
#include "MCCore/internal/MCStringOrder.h"
#include "MCCore/posix/MCCompareStrings.h"

int16_t MCOrderStrings(const TMCString& a, const TMCString& b) {
  return MCCompareStrings(a, b);
}
