// Conversion of a string's UTF-8 text to UTF-16 units, and the UTF-16 array that the
// orderings build from it in host memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "MCCore/PublicAPI/MCString.h"
#include "MCCore/internal/MCUtf16Conversion.h"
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

using mc_internal::EVectorWidth;

constexpr EVectorWidth kWidths[] = {EVectorWidth::kScalar, EVectorWidth::kSse2,
                                    EVectorWidth::kAvx2};

// Converts the case's text into a room of `roomSize` units that starts untouched, through
// the string and at each vector width that this processor runs.
template <class TString>
void ExpectConversion(const UnicodeCase& c, size_t roomSize) {
  TString string = Make<TString>(c.bytes);
  string.SetByteLength(c.byteLength);
  std::vector<unsigned short> room(roomSize, kUntouched);
  string.ToUnicode(room.data(), c.unitCount);
  std::vector<unsigned short> expected = c.expected;
  expected.resize(room.size(), kUntouched);
  EXPECT_EQ(room, expected) << c.name;
  if (c.unitCount < 1) return;
  for (const EVectorWidth width : kWidths) {
    if (!mc_internal::RunsVectorWidth(width)) continue;
    std::fill(room.begin(), room.end(), kUntouched);
    mc_internal::ConvertToUtf16With(
        width, reinterpret_cast<const unsigned char*>(string.GetString()), string.GetByteLength(),
        room.data(), static_cast<uint32_t>(c.unitCount));
    EXPECT_EQ(room, expected) << c.name << ", width " << static_cast<int>(width);
  }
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

// The vector widths convert 16-byte blocks whose characters they read off the bytes;
// these cases put sequences across a block's end, bytes that decline a block, and the
// ends of the text and of the room at the block's edges.
TEST(StringToUnicode, BlocksOfMixedTextMatchTheCharacterByCharacterConversion) {
  const std::string ascii = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdef";
  const std::string two = "\xC3\xA9";        // U+00E9
  const std::string three = "\xE2\x82\xAC";  // U+20AC
  const auto units = [](const std::string& text) {
    std::vector<unsigned short> result;
    for (const char c : text) result.push_back(static_cast<unsigned char>(c));
    return result;
  };
  const auto join = [](std::initializer_list<std::vector<unsigned short>> parts) {
    std::vector<unsigned short> result;
    for (const auto& part : parts) result.insert(result.end(), part.begin(), part.end());
    return result;
  };
  const std::vector<unsigned short> u2 = {0xE9}, u3 = {0x20AC};
  const std::string mixed = ascii.substr(0, 3) + two + three + ascii.substr(0, 5) + two + three;
  const std::vector<unsigned short> mixedUnits =
      join({units(ascii.substr(0, 3)), u2, u3, units(ascii.substr(0, 5)), u2, u3});
  const UnicodeCase cases[] = {
      {"three-byte sequence across the block's end", ascii.substr(0, 14) + three + ascii, 49, 60,
       join({units(ascii.substr(0, 14)), u3, units(ascii), {0}})},
      {"two-byte sequence across the block's end", ascii.substr(0, 15) + two + ascii, 49, 60,
       join({units(ascii.substr(0, 15)), u2, units(ascii), {0}})},
      {"three-byte sequence across the wide block's end", ascii.substr(0, 30) + three + ascii, 65,
       70, join({units(ascii.substr(0, 30)), u3, units(ascii), {0}})},
      {"two-byte sequence across the wide block's end, then a block it declines",
       ascii.substr(0, 31) + two + "\xFF" + ascii, 66, 40,
       join({units(ascii.substr(0, 31)), u2, std::vector<unsigned short>(8, 0)})},
      {"mixed text, the room of the characters and a terminator", mixed + mixed,
       static_cast<unsigned>(2 * mixed.size()), 2 * static_cast<int>(mixedUnits.size()) + 1,
       join({mixedUnits, mixedUnits, {0}})},
      // Units beyond the terminator stay as they were, whatever a block's stores do.
      {"mixed text, room to spare", mixed + mixed, static_cast<unsigned>(2 * mixed.size()), 40,
       join({mixedUnits, mixedUnits, {0}})},
      {"sequences ending a wide block, room to spare",
       ascii.substr(0, 24) + three + three + two + "ab", 34, 40,
       join({units(ascii.substr(0, 24)), u3, u3, u2, units("ab"), {0}})},
      {"longer mixed text, room to spare", mixed + mixed + mixed + mixed,
       static_cast<unsigned>(4 * mixed.size()), 60,
       join({mixedUnits, mixedUnits, mixedUnits, mixedUnits, {0}})},
      {"mixed text, room ending inside the second block", mixed + mixed,
       static_cast<unsigned>(2 * mixed.size()), 20,
       join({mixedUnits,
             std::vector<unsigned short>(mixedUnits.begin(), mixedUnits.begin() + 7),
             {0}})},
      {"mixed text, length ending inside a sequence", mixed + mixed,
       static_cast<unsigned>(2 * mixed.size() - 1), 60,
       join({mixedUnits,
             std::vector<unsigned short>(mixedUnits.begin(), mixedUnits.end() - 1),
             {0x2080, 0}})},
      {"lead byte followed by ASCII",
       ascii.substr(0, 4) +
           "\xC3"
           "A" +
           ascii.substr(0, 14),
       20, 30, join({units(ascii.substr(0, 4)), {0xC1}, units(ascii.substr(0, 14)), {0}})},
      {"four-byte sequence inside a block", ascii.substr(0, 5) + "\xF0\x9F\x98\x80" + mixed, 27, 40,
       join({units(ascii.substr(0, 5)), {0xF600}, mixedUnits, {0}})},
      {"byte ending the conversion inside a block", mixed + "\xF8" + mixed, 37, 30,
       join({mixedUnits, std::vector<unsigned short>(30 - mixedUnits.size(), 0)})},
      {"continuation byte where a character starts", two + "\xA9" + ascii, 35, 40,
       join({u2, std::vector<unsigned short>(39, 0)})},
  };
  for (const UnicodeCase& c : cases) ExpectConversion<TMCString1023>(c, 64);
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
