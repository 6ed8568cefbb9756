// Conversion of a string's UTF-8 text to UTF-16 units, and the UTF-16 array that the
// orderings build from it in host memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MCCore/PublicAPI/MCString.h"
#include "MCCore/PublicAPI/MCWideString.h"
#include "tests/foundation/HostMemoryFixture.h"
#include "tests/strings/StringTestSupport.h"

namespace {

using stringtest::Make;

constexpr unsigned short kUntouched = 0xEEEE;

struct UnicodeCase {
  const char* name;
  std::string bytes;
  unsigned int byteLength;  // set after the text, without a terminator
  int unitCount;
  std::vector<unsigned short> expected;  // the whole room; the rest stays untouched
};

TEST(StringToUnicode, ConvertsWithinTheRoomAndTerminates) {
  const UnicodeCase cases[] = {
      {"ASCII and two-byte", "a\xC3\xA9", 3, 3, {0x61, 0xE9, 0}},
      {"room for fewer units", "a\xC3\xA9", 3, 2, {0x61, 0}},
      {"room for the terminator only", "a\xC3\xA9", 3, 1, {0}},
      {"room larger than the text", "ab", 2, 5, {0x61, 0x62, 0, kUntouched, kUntouched}},
      {"three-byte", "\xE2\x82\xAC", 3, 2, {0x20AC, 0}},
      {"four-byte gives the low 16 bits",
       "\xF0\x9F\x98\x80"
       "a",
       5,
       3,
       {0xF600, 0x61, 0}},
      {"leading continuation byte",
       "\x80"
       "ab",
       3,
       4,
       {0, 0, 0, 0}},
      {"invalid byte stops the conversion",
       "a\xFF"
       "b",
       3,
       4,
       {0x61, 0, 0, 0}},
      {"never-valid lead byte", "\xC0\xAF", 2, 2, {0, 0}},
      {"zero byte inside the text", std::string("a\0b", 3), 3, 4, {0x61, 0, 0x62, 0}},
      // Sequences cut short by the end of the text read their missing bytes as 0, not
      // the bytes stored beyond the length.
      {"two-byte cut short", "a\xC3\xA9", 2, 3, {0x61, 0xC0, 0}},
      {"three-byte cut short", "\xE2\x82\xAC", 2, 2, {0x2080, 0}},
      {"no room", "abc", 3, 0, {}},
      {"negative room", "abc", 3, -1, {}},
  };
  for (const UnicodeCase& c : cases) {
    TMCString15 string = Make<TMCString15>(c.bytes);
    string.SetByteLength(c.byteLength);
    std::vector<unsigned short> room(8, kUntouched);
    string.ToUnicode(room.data(), c.unitCount);
    std::vector<unsigned short> expected = c.expected;
    expected.resize(room.size(), kUntouched);
    EXPECT_EQ(room, expected) << c.name;
  }
}

class WideString : public HostMemoryFixture {};

TEST_F(WideString, HoldsTheCharacterCountPlusOneUnitsInOneHostBlock) {
  const TMCString15 source("a\xC3\xA9\xE2\x82\xAC");
  {
    const TMCWideString wide(source);
    ASSERT_EQ(wide.fElemCount, 4u);
    EXPECT_EQ(std::vector<unsigned short>(wide.fData, wide.fData + 4),
              (std::vector<unsigned short>{0x61, 0xE9, 0x20AC, 0}));
    ASSERT_EQ(memory.Live().size(), 1u);
    EXPECT_EQ(memory.Live().begin()->second.size, 8u);
  }
  EXPECT_EQ(memory.Allocations(), 1u);
  EXPECT_EQ(memory.Frees(), 1u);
}

TEST_F(WideString, RefusedMemoryLeavesItEmpty) {
  memory.FailAll(true);
  const TMCWideString wide(TMCString15("abc"));
  EXPECT_EQ(wide.fElemCount, 0u);
  EXPECT_EQ(wide.fData, nullptr);
}

}  // namespace
