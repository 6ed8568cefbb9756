// The stand-in for the platform's strings: creation, the two comparisons, release and the
// counts of the test seam.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/posix/PlatformStrings.h"

namespace {

struct Owned {
  explicit Owned(const TPlatformString* s) : string(s) {}
  ~Owned() { PlatformStringRelease(string); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  const TPlatformString* string;
};

const uint16_t kLowerA[] = {u'a'};
const uint16_t kEAcute[] = {u'\u00E9'};
const uint16_t kLowerF[] = {u'f'};

TEST(PlatformStrings, CreationCopiesTheUnitsOrRefusesBadArguments) {
  const TPlatformStringCounts before = PlatformStringCountsForTesting();
  EXPECT_EQ(PlatformStringCreate(kLowerA, -1), nullptr);
  EXPECT_EQ(PlatformStringCreate(nullptr, 1), nullptr);
  EXPECT_EQ(PlatformStringCountsForTesting().creations, before.creations);

  uint16_t units[] = {u'a', u'b'};
  const Owned copy(PlatformStringCreate(units, 2));
  const Owned empty(PlatformStringCreate(nullptr, 0));
  ASSERT_NE(copy.string, nullptr);
  ASSERT_NE(empty.string, nullptr);
  units[0] = u'z';
  const uint16_t original[] = {u'a', u'b'};
  const Owned same(PlatformStringCreate(original, 2));
  EXPECT_EQ(PlatformStringCompare(copy.string, same.string, kPlatformCompareLocalized), 0);
  EXPECT_EQ(PlatformStringCompare(empty.string, same.string, kPlatformCompareLocalized), -1);
  EXPECT_EQ(PlatformStringCountsForTesting().creations - before.creations, 3u);
}

TEST(PlatformStrings, ReleaseCountsAndIgnoresNull) {
  const TPlatformStringCounts before = PlatformStringCountsForTesting();
  PlatformStringRelease(nullptr);
  PlatformStringRelease(PlatformStringCreate(kLowerA, 1));
  EXPECT_EQ(PlatformStringCountsForTesting().releases - before.releases, 1u);
}

TEST(PlatformStrings, LocalizedOrderDiffersFromUnitOrderAndReusesOneCollator) {
  const Owned a(PlatformStringCreate(kEAcute, 1));
  const Owned b(PlatformStringCreate(kLowerF, 1));
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(PlatformStringCompare(a.string, b.string, kPlatformCompareLocalized), -1);
    EXPECT_EQ(PlatformStringCompare(b.string, a.string, kPlatformCompareLocalized), 1);
  }
  EXPECT_EQ(PlatformStringCompare(a.string, b.string, 0), 1);  // 0xE9 after 0x66
  EXPECT_EQ(PlatformStringCountsForTesting().collators, 1u);
}

}  // namespace
