#include "platform/posix/PlatformStrings.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <memory>
#include <new>
#include <string>

struct TPlatformString {
  std::u16string units;
};

namespace {

TPlatformStringCounts gCounts{};
TPlatformStringHook gHook = nullptr;

void Notify(EPlatformStringCall call) {
  if (gHook) gHook(call);
}

struct TCollatorClose {
  void operator()(UCollator* collator) const { ucol_close(collator); }
};

// The collator of ICU's default locale at its first use, with tertiary strength so that
// case and accents count; null when ICU cannot open one.
UCollator* OpenCollator() {
  UErrorCode status = U_ZERO_ERROR;
  UCollator* collator = ucol_open(nullptr, &status);
  if (U_FAILURE(status)) return nullptr;
  ucol_setStrength(collator, UCOL_TERTIARY);
  ++gCounts.collators;
  return collator;
}

UCollator* Collator() {
  static const std::unique_ptr<UCollator, TCollatorClose> collator(OpenCollator());
  return collator.get();
}

int Sign(int value) {
  return (value > 0) - (value < 0);
}

}  // namespace

const TPlatformString* PlatformStringCreate(const uint16_t* units, long count) {
  if (count < 0 || (!units && count > 0)) return nullptr;
  Notify(EPlatformStringCall::kCreate);
  TPlatformString* string = nullptr;
  try {
    const auto* begin = reinterpret_cast<const char16_t*>(units);
    string = new TPlatformString{std::u16string(begin, begin + count)};
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ++gCounts.creations;
  return string;
}

int PlatformStringCompare(const TPlatformString* first, const TPlatformString* second,
                          uint32_t options) {
  Notify(EPlatformStringCall::kCompare);
  const std::u16string& a = first->units;
  const std::u16string& b = second->units;
  UCollator* collator = (options & kPlatformCompareLocalized) ? Collator() : nullptr;
  if (collator) {
    return ucol_strcoll(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                        static_cast<int32_t>(b.size()));
  }
  return Sign(u_strCompare(a.data(), static_cast<int32_t>(a.size()), b.data(),
                           static_cast<int32_t>(b.size()), false));
}

void PlatformStringRelease(const TPlatformString* string) {
  if (!string) return;
  delete string;
  ++gCounts.releases;
  Notify(EPlatformStringCall::kRelease);
}

TPlatformStringCounts PlatformStringCounts() {
  return gCounts;
}

void SetPlatformStringHook(TPlatformStringHook hook) {
  gHook = hook;
}
