// The string's operations sit in the documented order of its table: each is called here
// by slot index, as code compiled apart from these headers would call it. The destructor
// takes the first two slots (complete and deleting), as the Itanium C++ ABI lays out.
#include <gtest/gtest.h>

#include <string>

#include "MCCore/PublicAPI/MCString.h"
#include "hostsim/interface/RawObject.h"
#include "tests/MCCore/HostMemoryFixture.h"
#include "tests/MCCore/StringTestSupport.h"

namespace {

using hostsim::CallSlot;
using stringtest::Text;

enum Slot {
  kAssign = 2,
  kAppendString,
  kAppendCharacter,
  kLess,
  kGreater,
  kLessOrEqual,
  kGreaterOrEqual,
  kEqual,
  kNotEqual,
  kInsertStr,
  kSetByteLength,
  kSetMaxLength,
  kGetString,
};

class StringSlots : public HostMemoryFixture {};

TEST_F(StringSlots, EachOperationAtItsSlot) {
  TMCString15 string("abc");
  TMCString15 other("abd");
  void* self = &string;
  const TMCString* argument = &other;

  EXPECT_EQ(CallSlot<char*>(self, kGetString), string.GetString());
  EXPECT_EQ(CallSlot<MCBoolean>(self, kEqual, argument), 0);
  EXPECT_EQ(CallSlot<MCBoolean>(self, kNotEqual, argument), 1);
  EXPECT_EQ(CallSlot<MCBoolean>(self, kLess, argument), 1);
  EXPECT_EQ(CallSlot<MCBoolean>(self, kGreater, argument), 0);
  EXPECT_EQ(CallSlot<MCBoolean>(self, kLessOrEqual, argument), 1);
  EXPECT_EQ(CallSlot<MCBoolean>(self, kGreaterOrEqual, argument), 0);

  EXPECT_EQ(CallSlot<TMCString*>(self, kAppendString, argument), &string);
  EXPECT_EQ(Text(string), "abcabd");
  EXPECT_EQ(CallSlot<TMCString*>(self, kAppendCharacter, static_cast<unsigned short>('!')),
            &string);
  EXPECT_EQ(Text(string), "abcabd!");
  CallSlot<void>(self, kInsertStr, argument, 1u);
  EXPECT_EQ(Text(string), "aabdbcabd!");
  CallSlot<void>(self, kSetByteLength, 2u);
  EXPECT_EQ(string.GetByteLength(), 2u);
  CallSlot<void>(self, kSetMaxLength, 4u);
  EXPECT_EQ(string.GetMaxLength(), 15u);
  EXPECT_EQ(CallSlot<TMCString*>(self, kAssign, argument), &string);
  EXPECT_EQ(Text(string), "abd");
}

}  // namespace
