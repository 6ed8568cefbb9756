// The locale-aware orderings on several host threads at once: the first one opens the
// module's one collator while the others wait for it, and every comparison takes its
// own host memory and platform strings.
#include <gtest/gtest.h>
#include <unicode/uloc.h>

#include <string>
#include <vector>

#include "MCCore/PublicAPI/MCString.h"
#include "MCCore/posix/MCCompareStrings.h"
#include "platform/posix/PlatformStrings.h"
#include "tests/MCCore/HostMemoryFixture.h"
#include "tests/support/HostThreads.h"

namespace {

using StringOrderThreads = HostMemoryFixture;

TEST_F(StringOrderThreads, ComparisonsAtOnceAgreeAndShareOneCollator) {
  struct Case {
    const char* a;
    const char* b;
    int16_t order;  // in English
  };
  // The first is the reverse of the bytes' order: a comparison that fell back to the
  // bytes would show.
  const Case cases[] = {{"apple", "Banana", -1},
                        {"zebra", "Apple", 1},
                        {"resume", "r\xC3\xA9sum\xC3\xA9", -1},
                        {"b\xC3\xA9ta", "beta", 1},
                        {"same", "same", 0}};
  ASSERT_EQ(PlatformStringCountsForTesting().collators, 0u)
      << "the collator is to be opened by the threads";
  UErrorCode status = U_ZERO_ERROR;
  uloc_setDefault("en_US", &status);
  ASSERT_TRUE(U_SUCCESS(status));

  constexpr int kThreads = 4;
  constexpr int kRounds = 500;
  test_support::RunOnThreads(kThreads, [&](int) {
    for (int round = 0; round < kRounds; ++round) {
      for (const Case& c : cases) {
        EXPECT_EQ(MCCompareStrings(TMCString15(c.a), TMCString15(c.b)), c.order)
            << c.a << " against " << c.b;
      }
    }
  });

  const TPlatformStringCounts counts = PlatformStringCountsForTesting();
  EXPECT_EQ(counts.collators, 1u);
  EXPECT_EQ(counts.creations, 2u * kThreads * kRounds * std::size(cases));
  EXPECT_EQ(counts.releases, counts.creations);
}

}  // namespace
