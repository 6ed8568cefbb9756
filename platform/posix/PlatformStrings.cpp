#include "platform/posix/PlatformStrings.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace {

// Comparisons may run on several host threads at once, so the counts are raised by
// atomic additions: a count read back after threads have compared is exact.
std::atomic<uint64_t> gCreations{0};
std::atomic<uint64_t> gReleases{0};
std::atomic<uint64_t> gCollators{0};
TPlatformStringHook gHook = nullptr;

void Raise(std::atomic<uint64_t>& count) {
  count.fetch_add(1, std::memory_order_relaxed);
}

const UChar* Units(const TPlatformString* string) {
  return reinterpret_cast<const UChar*>(string->units);
}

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
  Raise(gCollators);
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

const TPlatformString* PlatformStringCreate(TPlatformString& place, const uint16_t* units,
                                            long count) {
  if (count < 0 || count > INT32_MAX || (!units && count > 0)) return nullptr;
  Notify(EPlatformStringCall::kCreate);
  place = {units, static_cast<int32_t>(count)};
  Raise(gCreations);
  return &place;
}

int PlatformStringCompare(const TPlatformString* first, const TPlatformString* second,
                          uint32_t options) {
  Notify(EPlatformStringCall::kCompare);
  UCollator* collator = (options & kPlatformCompareLocalized) ? Collator() : nullptr;
  if (collator) {
    return ucol_strcoll(collator, Units(first), first->length, Units(second), second->length);
  }
  return Sign(u_strCompare(Units(first), first->length, Units(second), second->length, false));
}

void PlatformStringRelease(const TPlatformString* string) {
  if (!string) return;
  Raise(gReleases);
  Notify(EPlatformStringCall::kRelease);
}

TPlatformStringCounts PlatformStringCountsForTesting() {
  return {gCreations.load(std::memory_order_relaxed), gReleases.load(std::memory_order_relaxed),
          gCollators.load(std::memory_order_relaxed)};
}

void SetPlatformStringHookForTesting(TPlatformStringHook hook) {
  gHook = hook;
}
