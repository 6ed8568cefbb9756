// Memory forwarding to the host's memory service.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "MCCore/PublicAPI/HostMemory.h"
#include "MCCore/PublicAPI/MCMemory.h"
#include "MCCore/PublicAPI/MCObject.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/MemoryService.h"

namespace {

using hostsim::CallLog;
using hostsim::MemoryService;

// Fixture whose SetUp clears the shared call log while `gMemoryUtilities` stays null until
// `Connect`, so each test chooses whether the framework sees the host service; TearDown nulls the
// pointer again so the next test starts unconnected.
class HostMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override { CallLog::Get().Clear(); }
  void TearDown() override { gMemoryUtilities = nullptr; }
  // Lends the simulated service's raw interface to the framework through the global pointer that
  // the allocation functions consult.
  void Connect() { gMemoryUtilities = static_cast<IShMemoryUtilities*>(memory.Raw()); }
  // Only the memory service's calls, in call order, as "interface.operation" names.
  std::vector<std::string> MemoryCalls() const {
    return CallLog::Get().Names("IShMemoryUtilities");
  }

  MemoryService memory;
};

TEST_F(HostMemoryTest, WithoutServiceNothingReachesTheHost) {
  EXPECT_EQ(MCmalloc(16), nullptr);
  EXPECT_EQ(TMCObject::operator new(8), nullptr);
  // MCfree on a pointer the framework never allocated, with no service, records no host call, so
  // std::free still owns and releases it.
  void* pointer = std::malloc(8);
  MCfree(pointer);
  std::free(pointer);
  TMCObject::operator delete(nullptr);
  EXPECT_TRUE(CallLog::Get().Calls().empty());
}

TEST_F(HostMemoryTest, BlocksGoToAllocateBlockAndFreeBlock) {
  Connect();
  void* block = MCmalloc(24);
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(memory.Live().count(block), 1u);
  EXPECT_EQ(memory.Live().at(block).size, 24u);
  EXPECT_EQ(memory.Live().at(block).kind, MemoryService::Kind::kBlock);
  MCfree(block);
  EXPECT_TRUE(memory.Live().empty());
  EXPECT_EQ(MemoryCalls(), (std::vector<std::string>{"IShMemoryUtilities.AllocateBlock",
                                                     "IShMemoryUtilities.FreeBlock"}));
  EXPECT_TRUE(CallLog::Get().Violations().empty());
}

// A zero size is still sent to the host and yields a live non-null block; MCfree(nullptr) makes no
// FreeBlock call, so exactly one free is counted.
TEST_F(HostMemoryTest, ZeroSizeIsPassedOnAndNullIsNeverFreed) {
  Connect();
  void* block = MCmalloc(0);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(memory.Live().at(block).size, 0u);
  MCfree(block);
  MCfree(nullptr);
  EXPECT_EQ(memory.Frees(), 1u);
}

// Unlike MCfree, operator delete(nullptr) is forwarded: the log ends with a second
// FreeObjectMemory.
TEST_F(HostMemoryTest, ObjectMemoryGoesToObjectOperationsNullIncluded) {
  Connect();
  void* object = TMCObject::operator new(8);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(memory.Live().at(object).kind, MemoryService::Kind::kObject);
  TMCObject::operator delete(object);
  TMCObject::operator delete(nullptr);
  EXPECT_EQ(MemoryCalls(), (std::vector<std::string>{"IShMemoryUtilities.AllocateObjectMemory",
                                                     "IShMemoryUtilities.FreeObjectMemory",
                                                     "IShMemoryUtilities.FreeObjectMemory"}));
  EXPECT_TRUE(memory.Live().empty());
}

// With every request refused, both still reach the service (two allocations counted) and each
// caller gets null rather than an exception.
TEST_F(HostMemoryTest, HostRefusalGivesNull) {
  Connect();
  memory.FailAll(true);
  EXPECT_EQ(MCmalloc(16), nullptr);
  EXPECT_EQ(TMCObject::operator new(16), nullptr);
  EXPECT_EQ(memory.Allocations(), 2u);
}

// On 64-bit targets 2^32 = 4294967296 bytes is turned down before the host is asked, so no
// allocation is counted; where size_t is 32 bits that value cannot be formed, hence the skip.
TEST_F(HostMemoryTest, CountsBeyond32BitsNeverReachTheHost) {
  if (sizeof(size_t) < 8) GTEST_SKIP() << "sizes are 32 bits here";
  Connect();
  const size_t huge = size_t{UINT32_MAX} + 1;
  EXPECT_EQ(MCmalloc(huge), nullptr);
  EXPECT_EQ(TMCObject::operator new(huge), nullptr);
  EXPECT_EQ(memory.Allocations(), 0u);
}

}  // namespace
