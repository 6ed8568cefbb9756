// Conversion of a string's UTF-8 text to UTF-16 units, and the UTF-16 array that the
// orderings build from it in host memory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MCCore/MCString.h"
#include "MCCore/posix/MCWideString.h"
#include "tests/MCCore/HostMemoryFixture.h"
#include "tests/MCCore/StringTestSupport.h"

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

// Converts the case's text into a room of `roomSize` units that starts untouched.
template <class TString>
void ExpectConversion(const UnicodeCase& c, size_t roomSize) {
  TString string = Make<TString>(c.bytes);
  string.SetByteLength(c.byteLength);
  std::vector<unsigned short> room(roomSize, kUntouched);
  string.ToUnicode(room.data(), c.unitCount);
  std::vector<unsigned short> expected = c.expected;
  expected.resize(room.size(), kUntouched);
  EXPECT_EQ(room, expected) << c.name;
}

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
  for (const UnicodeCase& c : cases) ExpectConversion<TMCString15>(c, 8);
}

// Runs of ASCII convert eight bytes at a time; these cases put the ends of the text,
// of the room and of the run inside and at the edges of such blocks.
TEST(StringToUnicode, LongAsciiRunsMatchTheByteByByteConversion) {
  const std::string run = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";  // 32 ASCII bytes
  const auto units = [](const std::string& ascii) {
    return std::vector<unsigned short>(ascii.begin(), ascii.end());
  };
  const auto join = [](std::vector<unsigned short> head, std::vector<unsigned short> tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const UnicodeCase cases[] = {
      {"whole blocks", run.substr(0, 16), 16, 17, join(units(run.substr(0, 16)), {0})},
      {"a block and a tail", run.substr(0, 11), 11, 12, join(units(run.substr(0, 11)), {0})},
      {"room ends inside a block", run.substr(0, 16), 16, 12, join(units(run.substr(0, 11)), {0})},
      {"room of exactly one block", run.substr(0, 16), 16, 8, join(units(run.substr(0, 7)), {0})},
      {"length ends inside a block", run.substr(0, 16), 13, 20,
       join(units(run.substr(0, 13)), {0})},
      {"two-byte sequence inside a block", run.substr(0, 6) + "\xC3\xA9" + run.substr(6, 9), 17, 20,
       join(join(units(run.substr(0, 6)), {0xE9}), join(units(run.substr(6, 9)), {0}))},
      {"invalid byte after a block", run.substr(0, 9) + "\xFF" + run.substr(0, 4), 14, 14,
       join(units(run.substr(0, 9)), std::vector<unsigned short>(5, 0))},
  };
  for (const UnicodeCase& c : cases) ExpectConversion<TMCString1023>(c, 40);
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
