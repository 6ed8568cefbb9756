// The Windows platform layer of the framework: the string orderings through lstrcmpiA,
// the processor count from the system, critical sections in host object memory.
#include <gtest/gtest.h>
#include <windows.h>

#include "MCCore/PublicAPI/HostMemory.h"
#include "MCCore/PublicAPI/MCSMP.h"
#include "MCCore/PublicAPI/MCString.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/MemoryService.h"

namespace {

using hostsim::CallLog;
using hostsim::MemoryService;

struct OrderCase {
  const char* a;
  const char* b;
  bool less, greater, lessOrEqual, greaterOrEqual, equal;
};

// Case-insensitive, in the user's locale: 'a' sorts before 'B', which their bytes order
// the other way round, and 'abc' and 'ABC' are neither before nor after each other while
// their bytes differ.
constexpr OrderCase kOrderCases[] = {
    {"abc", "ABC", false, false, true, true, false}, {"abc", "abc", false, false, true, true, true},
    {"a", "B", true, false, true, false, false},     {"B", "a", false, true, false, true, false},
    {"abc", "abd", true, false, true, false, false}, {"", "a", true, false, true, false, false},
};

TEST(WindowsStringOrder, ComparesThroughLstrcmpiA) {
  for (const OrderCase& c : kOrderCases) {
    const TMCString15 a(c.a);
    const TMCString15 b(c.b);
    SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
    EXPECT_EQ(static_cast<bool>(a < b), c.less);
    EXPECT_EQ(static_cast<bool>(a > b), c.greater);
    EXPECT_EQ(static_cast<bool>(a <= b), c.lessOrEqual);
    EXPECT_EQ(static_cast<bool>(a >= b), c.greaterOrEqual);
    EXPECT_EQ(static_cast<bool>(a == b), c.equal);
    EXPECT_EQ(static_cast<bool>(a != b), !c.equal);
  }
}

class WindowsMultiprocessing : public ::testing::Test {
 protected:
  void SetUp() override {
    CallLog::Get().Clear();
    gMemoryUtilities = static_cast<IShMemoryUtilities*>(memory.Raw());
  }
  void TearDown() override {
    TerminateSMP();
    gMemoryUtilities = nullptr;
    EXPECT_TRUE(CallLog::Get().Violations().empty());
  }

  MemoryService memory;
};

TEST_F(WindowsMultiprocessing, ProcessorCountFromTheSystemWhenAsked) {
  InitSMP(true);
  EXPECT_EQ(gNumberOfProcessors,
            static_cast<int32_t>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS)));
  EXPECT_GT(gNumberOfProcessors, 0);
  TerminateSMP();

  InitSMP(false);
  EXPECT_EQ(gNumberOfProcessors, 0);
}

TEST_F(WindowsMultiprocessing, CriticalSectionsLiveInHostObjectMemory) {
  InitSMP(true);
  ASSERT_NE(gAtomicExchangeCS, nullptr);
  ASSERT_NE(gMacLocalStorageCS, nullptr);
  for (const TMCCriticalSection* cs : {gAtomicExchangeCS, gMacLocalStorageCS}) {
    ASSERT_EQ(memory.Live().count(const_cast<TMCCriticalSection*>(cs)), 1u);
    EXPECT_EQ(memory.Live().at(const_cast<TMCCriticalSection*>(cs)).size,
              sizeof(TMCCriticalSection));
  }
  TerminateSMP();
  EXPECT_TRUE(memory.Live().empty());
}

}  // namespace
