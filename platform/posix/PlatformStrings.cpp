#include "platform/posix/PlatformStrings.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// The header of one block that holds the units right after it.
struct TPlatformString {
  int32_t length;

  const UChar* Units() const { return reinterpret_cast<const UChar*>(this + 1); }
};

namespace {

// Comparisons may run on several host threads at once: the counts are atomic.
std::atomic<uint64_t> gCreations{0};
std::atomic<uint64_t> gReleases{0};
std::atomic<uint64_t> gCollators{0};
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
  gCollators.fetch_add(1, std::memory_order_relaxed);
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
  if (count < 0 || count > INT32_MAX || (!units && count > 0)) return nullptr;
  Notify(EPlatformStringCall::kCreate);
  const size_t bytes = static_cast<size_t>(count) * sizeof(UChar);
  void* block = std::malloc(sizeof(TPlatformString) + bytes);
  if (!block) return nullptr;
  auto* string = new (block) TPlatformString{static_cast<int32_t>(count)};
  if (bytes != 0) std::memcpy(string + 1, units, bytes);
  gCreations.fetch_add(1, std::memory_order_relaxed);
  return string;
}

int PlatformStringCompare(const TPlatformString* first, const TPlatformString* second,
                          uint32_t options) {
  Notify(EPlatformStringCall::kCompare);
  UCollator* collator = (options & kPlatformCompareLocalized) ? Collator() : nullptr;
  if (collator) {
    return ucol_strcoll(collator, first->Units(), first->length, second->Units(), second->length);
  }
  return Sign(u_strCompare(first->Units(), first->length, second->Units(), second->length, false));
}

void PlatformStringRelease(const TPlatformString* string) {
  if (!string) return;
  std::free(const_cast<TPlatformString*>(string));
  gReleases.fetch_add(1, std::memory_order_relaxed);
  Notify(EPlatformStringCall::kRelease);
}

TPlatformStringCounts PlatformStringCountsForTesting() {
  return {gCreations.load(std::memory_order_relaxed), gReleases.load(std::memory_order_relaxed),
          gCollators.load(std::memory_order_relaxed)};
}

void SetPlatformStringHookForTesting(TPlatformStringHook hook) {
  gHook = hook;
}
