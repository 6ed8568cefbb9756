// The stand-in for the platform's strings: creation, the two comparisons, release and the
// counts of the test seam.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/posix/PlatformStrings.h"

namespace {

// Owns one platform string for the length of a test: the constructor creates it inside the
// object's own `place`, and the destructor releases it, so each creation is matched by exactly one
// release.
struct Owned {
  Owned(const uint16_t* units, long count) : string(PlatformStringCreate(place, units, count)) {}
  ~Owned() { PlatformStringRelease(string); }
  // Copies are deleted because a copy would release the same string a second time.
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  // This is declared before `string`, so it is already constructed when the constructor's
  // initializer passes it to PlatformStringCreate.
  TPlatformString place;
  const TPlatformString* string;
};

const uint16_t kLowerA[] = {u'a'};
const uint16_t kEAcute[] = {u'\u00E9'};
const uint16_t kLowerF[] = {u'f'};

TEST(PlatformStrings, CreationRefersToTheUnitsOrRefusesBadArguments) {
  const TPlatformStringCounts before = PlatformStringCountsForTesting();
  TPlatformString place;
  // These are refused arguments: a negative count, null units with a nonzero count, and a count
  // one past INT32_MAX. The check on the next line shows that a refusal adds no creation.
  EXPECT_EQ(PlatformStringCreate(place, kLowerA, -1), nullptr);
  EXPECT_EQ(PlatformStringCreate(place, nullptr, 1), nullptr);
  EXPECT_EQ(PlatformStringCreate(place, kLowerA, INT32_MAX + 1l), nullptr);
  EXPECT_EQ(PlatformStringCountsForTesting().creations, before.creations);

  const uint16_t units[] = {u'a', u'b'};
  const Owned made(units, 2);
  // Null units with a count of zero are accepted, and they give an empty string.
  const Owned empty(nullptr, 0);
  ASSERT_EQ(made.string, &made.place);
  EXPECT_EQ(made.string->units, units);
  EXPECT_EQ(made.string->length, 2);
  ASSERT_EQ(empty.string, &empty.place);
  const uint16_t same[] = {u'a', u'b'};
  const Owned other(same, 2);
  EXPECT_EQ(PlatformStringCompare(made.string, other.string, kPlatformCompareLocalized), 0);
  // The empty string sorts before "ab".
  EXPECT_EQ(PlatformStringCompare(empty.string, other.string, kPlatformCompareLocalized), -1);
  // The three creations are those of `made`, `empty` and `other`.
  EXPECT_EQ(PlatformStringCountsForTesting().creations - before.creations, 3u);
}

TEST(PlatformStrings, ReleaseCountsAndIgnoresNull) {
  const TPlatformStringCounts before = PlatformStringCountsForTesting();
  // Releasing null adds nothing to the count, so the difference below covers only the one created
  // string.
  PlatformStringRelease(nullptr);
  TPlatformString place;
  PlatformStringRelease(PlatformStringCreate(place, kLowerA, 1));
  EXPECT_EQ(PlatformStringCountsForTesting().releases - before.releases, 1u);
}

TEST(PlatformStrings, LocalizedOrderDiffersFromUnitOrderAndReusesOneCollator) {
  const Owned a(kEAcute, 1);
  const Owned b(kLowerF, 1);
  for (int round = 0; round < 3; ++round) {
    // In the localized order, é comes before f.
    EXPECT_EQ(PlatformStringCompare(a.string, b.string, kPlatformCompareLocalized), -1);
    EXPECT_EQ(PlatformStringCompare(b.string, a.string, kPlatformCompareLocalized), 1);
  }
  EXPECT_EQ(PlatformStringCompare(a.string, b.string, 0), 1);  // 0xE9 after 0x66
  // The count is compared as an absolute value, not a difference, so every localized comparison
  // made in the process up to this point must have used one collator.
  EXPECT_EQ(PlatformStringCountsForTesting().collators, 1u);
}

}  // namespace
