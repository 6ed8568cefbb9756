// The platform strings behind the locale-aware string orderings: immutable UTF-16
// strings made over units that their creator keeps, compared in the user's locale, and
// released. Built on ICU's collator for the default locale, created on the first
// localized comparison and reused until the module unloads; case and accents are
// significant.
#pragma once

#include <cstdint>

// A string over `length` units at `units`. It lives in storage that its creator
// provides, and the units are not copied: they must stay unchanged until it is released.
struct TPlatformString {
  const uint16_t* units;  // the first unit, kept by the creator
  int32_t length;         // the number of units
};

// The options word of a localized comparison.
constexpr uint32_t kPlatformCompareLocalized = 0x20;

// A string made in `place` over `count` units at `units`, or null when `count` is
// negative or beyond 32 bits or `units` is null with a positive count.
const TPlatformString* PlatformStringCreate(TPlatformString& place, const uint16_t* units,
                                            long count);

// -1, 0 or 1 as `first` sorts before, equal to or after `second`. With
// kPlatformCompareLocalized in `options` the user's locale orders them; without it, or
// when no collator can be opened, their UTF-16 units do.
int PlatformStringCompare(const TPlatformString* first, const TPlatformString* second,
                          uint32_t options);

// Releases a string from PlatformStringCreate; null is ignored.
void PlatformStringRelease(const TPlatformString* string);

// Test hook: what the layer has done so far in this process. Each count is read and
// written whole, without a lock: it is exact while strings are not made or released on
// several threads at once, which is how the tests use it.
struct TPlatformStringCounts {
  uint64_t creations;  // strings made
  uint64_t releases;   // strings released
  uint64_t collators;  // collators opened
};
TPlatformStringCounts PlatformStringCountsForTesting();  // the counts so far

// Test hook: a function called before each creation and comparison and after each release;
// it may throw from the first two to stand for a failure inside the platform. Null
// removes it.
enum class EPlatformStringCall { kCreate, kCompare, kRelease };
using TPlatformStringHook = void (*)(EPlatformStringCall call);  // the hook's type
void SetPlatformStringHookForTesting(TPlatformStringHook hook);  // sets or removes it
