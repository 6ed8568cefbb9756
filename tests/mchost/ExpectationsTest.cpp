// What the host expects of start-up and clean-up under each fault it can inject.
#include <gtest/gtest.h>

#include <algorithm>

#include "tools/mchost/expectations/Expectations.h"

namespace {

using mchost::Expectations;
using mchost::Faults;

// Counts exact matches of the whole call text, so a call that only starts with `call` is not
// counted.
size_t Count(const std::vector<std::string>& calls, const std::string& call) {
  return static_cast<size_t>(std::count(calls.begin(), calls.end(), call));
}

// With no faults, all 28 services are held. Start-up makes 28 look-ups, two index queries on
// IShSMPUtilities, two allocations and one rendering-node query, which is 33 calls.
TEST(ExpectationsTest, AFullShellIsAskedForEveryServiceThenReleasedInTheHostsOrder) {
  Expectations expect = mchost::ExpectationsFor(Faults{});
  EXPECT_EQ(expect.init, Expectations::Init::kSucceeds);
  EXPECT_EQ(expect.held.size(), 28u);
  ASSERT_EQ(expect.startUpCalls.size(), 28u + 2 + 2 + 1);
  EXPECT_EQ(expect.startUpCalls.front(), "Shell.QueryInterface(IShUtilities)");
  // The multiprocessing start-up comes right after the 21st look-up.
  EXPECT_EQ(expect.startUpCalls[20], "Shell.QueryInterface(IMFClipboard)");
  EXPECT_EQ(expect.startUpCalls[21], "IShSMPUtilities.GetTLSIndexPtr");
  EXPECT_EQ(expect.startUpCalls[24], "IShMemoryUtilities.AllocateObjectMemory");
  EXPECT_EQ(expect.startUpCalls.back(), "I3DShUtilities.IsRenderingNode");
  // Clean-up releases each held service once, starting with I3DShUtilities and ending with
  // IShParamUtilities.
  ASSERT_EQ(expect.cleanUpCalls.size(), 28u);
  EXPECT_EQ(expect.cleanUpCalls[0], "I3DShUtilities.Release");
  EXPECT_EQ(expect.cleanUpCalls[7], "IShComponentUtilities.Release");
  EXPECT_EQ(expect.cleanUpCalls[9], "IShMemoryUtilities.Release");  // third of the 21
  EXPECT_EQ(expect.cleanUpCalls.back(), "IShParamUtilities.Release");
}

// Refusing a service keeps all 28 look-ups but holds one fewer and drops the calls made through
// it. A throw within the first 21 look-ups stops everything: IShNetworkUtilities is the sixth, so
// 5 are held. A later throw, at IShImageUtilities (look-up 24), holds 23 and skips only the
// rendering query. One refusal plus one throw leaves two fewer held than looked up.
TEST(ExpectationsTest, FaultsChangeWhatIsAskedHeldAndAnswered) {
  const struct {
    Faults faults;
    Expectations::Init init;
    size_t lookUps, held, indexQueries, allocations, renderingQueries;
  } kCases[] = {
      {{.nullShell = true}, Expectations::Init::kSucceeds, 0, 0, 0, 0, 0},
      {{.refused = {"IShSMPUtilities"}}, Expectations::Init::kSucceeds, 28, 27, 0, 2, 1},
      {{.refused = {"IShMemoryUtilities"}}, Expectations::Init::kSucceeds, 28, 27, 2, 0, 1},
      {{.refused = {"I3DShUtilities"}}, Expectations::Init::kSucceeds, 28, 27, 2, 2, 0},
      // Thrown in the first 21 look-ups: the exception reaches the host, nothing follows.
      {{.throwing = {"IShNetworkUtilities"}},
       Expectations::Init::kLetsHostExceptionThrough,
       6,
       5,
       0,
       0,
       0},
      // Thrown later: MCDllInit answers 1; the rest of the extension start-up is skipped.
      {{.throwing = {"IShImageUtilities"}}, Expectations::Init::kReturnsOne, 24, 23, 2, 2, 0},
      {{.refused = {"IShMovieUtilities"}, .throwing = {"I3DDBActionServer"}},
       Expectations::Init::kReturnsOne,
       28,
       26,
       2,
       2,
       0},
  };
  for (const auto& c : kCases) {
    Expectations expect = mchost::ExpectationsFor(c.faults);
    const auto& calls = expect.startUpCalls;
    // Look-ups are recognised by their "Shell.QueryInterface" prefix, whatever service they name.
    size_t lookUps =
        static_cast<size_t>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
          return call.starts_with("Shell.QueryInterface");
        }));
    EXPECT_EQ(expect.init, c.init);
    EXPECT_EQ(lookUps, c.lookUps);
    EXPECT_EQ(expect.held.size(), c.held);
    EXPECT_EQ(Count(calls, "IShSMPUtilities.GetTLSIndexPtr") +
                  Count(calls, "IShSMPUtilities.GetIsInMainSMPProcessTLSIndexPtr"),
              c.indexQueries);
    EXPECT_EQ(Count(calls, "IShMemoryUtilities.AllocateObjectMemory"), c.allocations);
    EXPECT_EQ(Count(calls, "I3DShUtilities.IsRenderingNode"), c.renderingQueries);
    // Clean-up releases exactly what start-up was given.
    EXPECT_EQ(expect.cleanUpCalls.size(), c.held);
  }
}

// Initialize gets a change channel only with no faults. Refusing I3DShUtilities loses the channel
// just as the noChangeChannel fault does.
TEST(ExpectationsTest, InitializeRegistersOnlyWithTheChangeChannelOfThe3DUtilities) {
  EXPECT_TRUE(mchost::ExpectationsFor(Faults{}).ChangeChannel(Faults{}));
  Faults noChannel{.noChangeChannel = true};
  EXPECT_FALSE(mchost::ExpectationsFor(noChannel).ChangeChannel(noChannel));
  Faults no3D{.refused = {"I3DShUtilities"}};
  EXPECT_FALSE(mchost::ExpectationsFor(no3D).ChangeChannel(no3D));
}

}  // namespace
