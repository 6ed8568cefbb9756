#include "MCCore/posix/MCCompareStrings.h"

#include <cstring>
#include <memory>

#include "MCCore/posix/MCWideString.h"
#include "platform/posix/PlatformStrings.h"

namespace {

struct TPlatformStringRelease {
  void operator()(const TPlatformString* string) const { PlatformStringRelease(string); }
};
using TPlatformStringOwner = std::unique_ptr<const TPlatformString, TPlatformStringRelease>;

// The platform string, made in `place`, over the array's units before the terminator;
// null when the array is empty (its allocation failed) or the platform cannot make one.
TPlatformStringOwner MakePlatformString(TPlatformString& place, const TMCWideString& wide) {
  if (wide.fElemCount == 0) return nullptr;
  return TPlatformStringOwner(PlatformStringCreate(place, wide.fData, wide.fElemCount - 1));
}

int16_t Sign(int value) {
  return static_cast<int16_t>((value > 0) - (value < 0));
}

}  // namespace

int16_t MCCompareStrings(const TMCString& a, const TMCString& b) {
  // Declared in the order of creation, so that they are released in the reverse order,
  // also when an exception passes: the second string, the second array, the first
  // string, the first array. Each string refers to its array's units in place.
  TPlatformString firstPlace, secondPlace;
  const TMCWideString firstUnits(a);
  const TPlatformStringOwner first = MakePlatformString(firstPlace, firstUnits);
  const TMCWideString secondUnits(b);
  const TPlatformStringOwner second = MakePlatformString(secondPlace, secondUnits);
  if (!first || !second) return Sign(std::strcmp(a.GetString(), b.GetString()));
  return Sign(PlatformStringCompare(first.get(), second.get(), kPlatformCompareLocalized));
}
