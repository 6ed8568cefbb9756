// Every documented host operation sits at its documented slot of the host's table.
#include <gtest/gtest.h>

#include <utility>

#include "abi/HostInterfaces.h"
#include "tests/support/VirtualSlot.h"

namespace {

// The result types as the host reads them: 32-bit signed codes, one-byte Booleans and
// 32-bit unsigned counts.
static_assert(sizeof(MCErr) == 4 && static_cast<MCErr>(-1) < 0);
// MCBoolean is one byte and unsigned, since −1 converts to a positive value; the signed check
// above covers MCErr.
static_assert(sizeof(MCBoolean) == 1 && static_cast<MCBoolean>(-1) > 0);
// declval lets decltype name AddRef's return type without an object or a call; the count must be
// four bytes.
static_assert(sizeof(decltype(std::declval<IMCUnknown&>().AddRef())) == 4);

// actual is the slot index that SlotOf gives for a member-function pointer; expected is the slot
// of the host's table.
struct SlotCase {
  const char* operation;
  long actual;
  long expected;
};

// Only the listed operations are checked; the slots between them, such as 4 and 5 of
// IShMemoryUtilities, are not.
TEST(HostInterfaceSlots, EachDocumentedOperationAtItsSlot) {
  const SlotCase cases[] = {
      {"IMCUnknown::QueryInterface", SlotOf(&IMCUnknown::QueryInterface), 0},
      {"IMCUnknown::AddRef", SlotOf(&IMCUnknown::AddRef), 1},
      {"IMCUnknown::Release", SlotOf(&IMCUnknown::Release), 2},
      {"IShMemoryUtilities::AllocateBlock", SlotOf(&IShMemoryUtilities::AllocateBlock), 3},
      {"IShMemoryUtilities::FreeBlock", SlotOf(&IShMemoryUtilities::FreeBlock), 6},
      {"IShMemoryUtilities::AllocateObjectMemory",
       SlotOf(&IShMemoryUtilities::AllocateObjectMemory), 7},
      {"IShMemoryUtilities::FreeObjectMemory", SlotOf(&IShMemoryUtilities::FreeObjectMemory), 8},
      {"IShSMPUtilities::GetTLSIndexPtr", SlotOf(&IShSMPUtilities::GetTLSIndexPtr), 16},
      {"IShSMPUtilities::GetIsInMainSMPProcessTLSIndexPtr",
       SlotOf(&IShSMPUtilities::GetIsInMainSMPProcessTLSIndexPtr), 17},
      {"I3DShUtilities::GetChangeChannel", SlotOf(&I3DShUtilities::GetChangeChannel), 57},
      {"I3DShUtilities::IsRenderingNode", SlotOf(&I3DShUtilities::IsRenderingNode), 112},
      {"IChangeChannel::AddListener", SlotOf(&IChangeChannel::AddListener), 3},
      {"IChangeChannel::RemoveListener", SlotOf(&IChangeChannel::RemoveListener), 4},
      {"IMFResponder::NotifyFirstResponder", SlotOf(&IMFResponder::NotifyFirstResponder), 8},
  };
  // Each slot is compared on its own and named by its operation, so one misplaced slot does not
  // hide the others.
  for (const SlotCase& c : cases) EXPECT_EQ(c.actual, c.expected) << c.operation;
}

}  // namespace
