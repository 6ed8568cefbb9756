// The host's whole conversation with the module, repeated with the host's k-th
// allocation failing, for every allocation the conversation makes: each run may give
// only documented answers and must end with nothing alive and nothing lost.
#include <gtest/gtest.h>

#include "HostConversation.h"

namespace reliability {
namespace {

// Two critical sections at start-up; plain and then aggregated, a factory, a modeler and
// a modeler for an interface it lacks; a factory for a class the module does not know.
constexpr uint64_t kConversationAllocations = 9;

class AllocationSweep : public HostConversation, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(AllocationSweep, KthAllocationFails) {
  const uint64_t k = GetParam();
  FailAllocation(k);
  EXPECT_EQ(StartUp(shell.Raw()), kNoErr);
  // The first two allocations are the critical sections: one without memory stays null.
  EXPECT_EQ(memory.Live().size(), k <= 2 ? 1u : 2u);
  Serve();
  Finish();
}

INSTANTIATE_TEST_SUITE_P(Allocations, AllocationSweep,
                         ::testing::Range<uint64_t>(1, kConversationAllocations + 1));

using AllocationSweepBound = HostConversation;

// The sweep reaches every allocation the conversation makes, and no further.
TEST_F(AllocationSweepBound, CoversEveryAllocation) {
  EXPECT_EQ(StartUp(shell.Raw()), kNoErr);
  Serve();
  Finish();
  EXPECT_EQ(memory.Allocations(), kConversationAllocations);
}

}  // namespace
}  // namespace reliability
