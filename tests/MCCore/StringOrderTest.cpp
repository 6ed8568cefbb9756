// The locale-aware orderings: their signs, the host memory and platform strings that each
// comparison takes and gives back in order, and the order of the user's locale.
#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "MCCore/PublicAPI/MCString.h"
#include "MCCore/posix/MCCompareStrings.h"
#include "hostsim/objects/CallLog.h"
#include "platform/posix/PlatformStrings.h"
#include "tests/MCCore/HostMemoryFixture.h"
#include "tests/MCCore/StringTestSupport.h"

namespace {

using hostsim::CallLog;

// The fallback after the switch covers values outside the three enumerators.
const char* CallName(EPlatformStringCall call) {
  switch (call) {
    case EPlatformStringCall::kCreate:
      return "Create";
    case EPlatformStringCall::kCompare:
      return "Compare";
    case EPlatformStringCall::kRelease:
      return "Release";
  }
  return "?";
}

// Records platform-string calls under "platform" in the same log as the memory calls, so their
// interleaving can be checked.
void RecordCall(EPlatformStringCall call) {
  CallLog::Get().Record("platform", CallName(call));
}

// Throws only at Compare, after both platform strings exist, so the test sees how they are
// released while the exception unwinds.
void RecordAndFailComparison(EPlatformStringCall call) {
  RecordCall(call);
  if (call == EPlatformStringCall::kCompare) throw std::runtime_error("comparison failed");
}

// TearDown removes the hook first, then requires every platform string created to have been
// released, then runs the leak and violation checks.
class StringOrder : public HostMemoryFixture {
 protected:
  void TearDown() override {
    SetPlatformStringHookForTesting(nullptr);
    const TPlatformStringCounts counts = PlatformStringCountsForTesting();
    EXPECT_EQ(counts.creations, counts.releases) << "platform strings left";
    HostMemoryFixture::TearDown();
  }
};

TEST_F(StringOrder, OperatorsTakeTheSignOfTheComparison) {
  struct Case {
    const char* a;
    const char* b;
    int16_t order;
  };
  // The right operand has the 1023-byte capacity, so the comparison also spans capacities; each
  // operator's result must agree with the sign.
  const Case cases[] = {{"abc", "abd", -1}, {"abd", "abc", 1}, {"abc", "abc", 0}, {"", "a", -1}};
  for (const Case& c : cases) {
    const TMCString15 a(c.a);
    const TMCString1023 b = stringtest::Make<TMCString1023>(c.b);
    EXPECT_EQ(MCCompareStrings(a, b), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(static_cast<bool>(a < b), c.order < 0) << c.a << " < " << c.b;
    EXPECT_EQ(static_cast<bool>(a > b), c.order > 0) << c.a << " > " << c.b;
    EXPECT_EQ(static_cast<bool>(a <= b), c.order <= 0) << c.a << " <= " << c.b;
    EXPECT_EQ(static_cast<bool>(a >= b), c.order >= 0) << c.a << " >= " << c.b;
  }
}

// One comparison: a block and a platform string per operand, one Compare, then each release
// followed by freeing a block.
const std::vector<std::string> kOneComparison = {"IShMemoryUtilities.AllocateBlock",
                                                 "platform.Create",
                                                 "IShMemoryUtilities.AllocateBlock",
                                                 "platform.Create",
                                                 "platform.Compare",
                                                 "platform.Release",
                                                 "IShMemoryUtilities.FreeBlock",
                                                 "platform.Release",
                                                 "IShMemoryUtilities.FreeBlock"};

TEST_F(StringOrder, EachComparisonTakesTwoArraysAndTwoStringsAndGivesThemBackInOrder) {
  SetPlatformStringHookForTesting(&RecordCall);
  const TPlatformStringCounts before = PlatformStringCountsForTesting();
  // Each request is (characters + 1) × 2 bytes: 6 for a, 8 for b; rfind at position 0 tests that
  // the detail starts with that size.
  const TMCString15 a("a\xC3\xA9");  // 2 characters: 3 units, 6 bytes
  const TMCString15 b("xyz");        // 3 characters: 4 units, 8 bytes
  EXPECT_TRUE(a < b);
  EXPECT_EQ(CallLog::Get().Names(), kOneComparison);
  EXPECT_EQ(CallLog::Get().Calls()[0].detail.rfind("6 ->", 0), 0u);
  EXPECT_EQ(CallLog::Get().Calls()[2].detail.rfind("8 ->", 0), 0u);
  EXPECT_EQ(memory.Allocations(), 2u);
  EXPECT_EQ(PlatformStringCountsForTesting().creations - before.creations, 2u);
  EXPECT_EQ(PlatformStringCountsForTesting().releases - before.releases, 2u);
}

// The exception escapes yet the log is the same full sequence, so both strings and both blocks are
// still given back.
TEST_F(StringOrder, AnExceptionFromThePlatformPassesWithTheSameReleases) {
  SetPlatformStringHookForTesting(&RecordAndFailComparison);
  const TMCString15 a("abc");
  const TMCString15 b("abd");
  EXPECT_THROW(static_cast<void>(a <= b), std::runtime_error);
  EXPECT_EQ(CallLog::Get().Names(), kOneComparison);
}

// With allocation refused the raw bytes decide and no platform string is made: "b" against "B"
// gives 1 because 0x62 is above 0x42.
TEST_F(StringOrder, WithoutHostMemoryTheBytesDecide) {
  const TPlatformStringCounts before = PlatformStringCountsForTesting();
  memory.FailAll(true);
  EXPECT_EQ(MCCompareStrings(TMCString15("abc"), TMCString15("abd")), -1);
  EXPECT_EQ(MCCompareStrings(TMCString15("b"), TMCString15("B")), 1);
  EXPECT_EQ(MCCompareStrings(TMCString15("abc"), TMCString15("abc")), 0);
  EXPECT_EQ(PlatformStringCountsForTesting().creations, before.creations);
  memory.FailAll(false);

  // Only the second array is refused: the first string is made and released again.
  memory.FailAllocation(2);
  EXPECT_EQ(MCCompareStrings(TMCString15("b"), TMCString15("a")), 1);
  EXPECT_EQ(PlatformStringCountsForTesting().creations - before.creations, 1u);
}

// Neither case nor accent makes two texts equal, and swapping the operands negates the result.
TEST_F(StringOrder, CaseAndAccentsAreSignificant) {
  const char* const pairs[][2] = {
      {"abc", "ABC"}, {"e", "\xC3\xA9"}, {"resume", "r\xC3\xA9sum\xC3\xA9"}};
  for (const auto& pair : pairs) {
    const TMCString15 a(pair[0]);
    const TMCString15 b(pair[1]);
    EXPECT_NE(MCCompareStrings(a, b), 0) << pair[0] << " vs " << pair[1];
    EXPECT_EQ(MCCompareStrings(a, b), -MCCompareStrings(b, a)) << pair[0] << " vs " << pair[1];
  }
}

// The user's locale orders the texts. The collator is made once per process, so each
// locale is set in a fresh process before the first comparison.
TEST_F(StringOrder, TheUsersLocaleOrders) {
  // The threadsafe style re-executes the test binary for each child, so every child starts with no
  // collator made.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* locale;
    const char* a;
    const char* b;
    int16_t order;
  };
  const Case cases[] = {
      {"de_DE", "\xC3\xB6", "z", -1},  // German: o-umlaut sorts with o, before z
      {"sv_SE", "\xC3\xB6", "z", 1},   // Swedish: it is a letter after z
      {"en_US", "abc", "ABC", -1},     // lower case first
      {"en_US", "e", "\xC3\xA9", -1},  // the unaccented letter first
      {"da_DK", "aa", "z", 1},         // Danish: aa is a letter after z
      {"en_US", "aa", "z", -1},
  };
  for (const Case& c : cases) {
    // The child exits 0 only if the locale was accepted, the order matches, and exactly one
    // collator was made in that process.
    EXPECT_EXIT(
        {
          UErrorCode status = U_ZERO_ERROR;
          uloc_setDefault(c.locale, &status);
          const int16_t order = MCCompareStrings(TMCString15(c.a), TMCString15(c.b));
          std::exit(U_SUCCESS(status) && order == c.order &&
                            PlatformStringCountsForTesting().collators == 1
                        ? 0
                        : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.locale << ": " << c.a << " vs " << c.b;
  }
}

}  // namespace
