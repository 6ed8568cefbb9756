// The host's gate on calls into module objects: an object in memory the module took from
// the host's memory service and gave back is not called, and the call is named.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "hostsim/interface/RawObject.h"
#include "hostsim/loading/FreedObjectGate.h"
#include "hostsim/loading/Harness.h"
#include "hostsim/objects/CallLog.h"

namespace {

using hostsim::Slot;

// A module object as the host sees it: a table whose slot 0 counts its calls.
int gCalls = 0;
int32_t Counted(void*) {
  return ++gCalls;
}
const Slot kTable[] = {reinterpret_cast<Slot>(&Counted)};

struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class FreedObjectGateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hostsim::CallLog::Get().Clear();
    // The refusal must not return: here it throws to the test.
    hostsim::OnFreedObjectCall([](const std::string& failure) { throw Refused(failure); });
  }
  void TearDown() override { hostsim::OnFreedObjectCall({}); }

  // An object in 48 bytes of the harness's object memory, as the module makes one.
  void* MakeObject(hostsim::Harness& harness) {
    void* memory = hostsim::CallSlot<void*>(harness.Memory().Raw(), 7, uint32_t{48});
    *static_cast<const Slot**>(memory) = kTable;
    return memory;
  }
  void Free(hostsim::Harness& harness, void* memory) {
    hostsim::CallLog::HostCall scope("Release(the object)");
    hostsim::CallSlot<void>(harness.Memory().Raw(), 8, memory);
  }
};

TEST_F(FreedObjectGateTest, ACallIntoAnObjectFreedByTheModuleIsNamedNotMade) {
  hostsim::Harness harness;
  void* object = MakeObject(harness);
  EXPECT_EQ(harness.CallSlot<int32_t>("Count(live)", object, 0).value, gCalls);
  // Memory the module did not take from the host is not judged.
  struct {
    const Slot* table = kTable;
  } own;
  EXPECT_EQ(harness.CallSlot<int32_t>("Count(own)", &own, 0).value, gCalls);
  const int made = gCalls;

  Free(harness, object);
  try {
    hostsim::CallLog::HostCall scope("Count(the object)");
    hostsim::CallSlot<int32_t>(object, 0);
    ADD_FAILURE() << "the call was made";
  } catch (const Refused& refused) {
    EXPECT_EQ(std::string(refused.what())
                  .find(std::string(hostsim::kFreedObjectMeaning) +
                        ": host: Count(the object) calls slot 0 of the object at "),
              0u)
        << refused.what();
    EXPECT_NE(std::string(refused.what())
                  .find(", which lies in object memory of 48 bytes allocated during outside any "
                        "host call, freed during host: Release(the object); the call was not "
                        "made"),
              std::string::npos)
        << refused.what();
  }
  EXPECT_EQ(gCalls, made);
}

// The memory of a harness that is gone is judged no more: its addresses may be given out
// again, to objects that live.
TEST_F(FreedObjectGateTest, OnlyTheMemoryOfLivingHarnessesIsJudged) {
  void* object = nullptr;
  {
    hostsim::Harness first;
    object = MakeObject(first);
    Free(first, object);
    hostsim::Harness second;
    EXPECT_THROW(hostsim::CallSlot<int32_t>(object, 0), Refused);
  }
  hostsim::Harness third;
  void* live = MakeObject(third);
  const int made = gCalls;
  EXPECT_EQ(hostsim::CallSlot<int32_t>(live, 0), made + 1);
}

}  // namespace
