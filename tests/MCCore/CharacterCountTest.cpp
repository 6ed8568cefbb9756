// The character count at every vector width against a byte-by-byte reading of the rule.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "MCCore/PublicAPI/internal/MCCharacterCount.h"
#include "MCCore/internal/MCCharacterCounting.h"
#include "tests/MCCore/CharacterCountRule.h"

namespace {

using mc_internal::CountCharacters;
using mc_internal::EVectorWidth;

// The count that every width gives, or a note of the widths that disagree.
uint32_t Count(const std::string& text) {
  const auto length = static_cast<uint32_t>(text.size());
  const uint32_t count = CountCharacters(text.data(), length);
  for (const EVectorWidth width :
       {EVectorWidth::kScalar, EVectorWidth::kSse2, EVectorWidth::kAvx2}) {
    if (!mc_internal::RunsVectorWidth(width)) continue;
    EXPECT_EQ(mc_internal::CountCharactersWith(width, text.data(), length), count)
        << "width " << static_cast<int>(width);
  }
  return count;
}

TEST(CharacterCount, EveryByteValueInEveryLane) {
  for (int value = 1; value < 256; ++value) {
    for (size_t position = 0; position < 17; ++position) {
      std::string text(17, 'a');
      text[position] = static_cast<char>(value);
      EXPECT_EQ(Count(text), CountByTheRule(text)) << "byte " << value << " at " << position;
    }
  }
}

TEST(CharacterCount, StopsAtTheFirstZeroOrTheLength) {
  EXPECT_EQ(Count(std::string("abcdefghij\0klmnop", 17)), 10u);
  EXPECT_EQ(Count(std::string("abcdefghijklmnop", 9)), 9u);
  EXPECT_EQ(CountCharacters("", 0), 0u);
}

// Long runs of counted bytes fill every lane: the lanes are summed before they overflow.
TEST(CharacterCount, LongTextsOfCountedBytes) {
  for (const size_t length : {2040u, 2048u, 4096u, 8160u, 8192u, 10007u}) {
    EXPECT_EQ(Count(std::string(length, '\xC3')), length);
  }
}

TEST(CharacterCount, RandomTextsAgreeWithTheRule) {
  std::mt19937 random(7);
  for (int round = 0; round < 2000; ++round) {
    std::string text(random() % 1100, '\0');
    for (char& c : text) c = static_cast<char>(random() % 255 + 1);
    if (round % 4 == 0 && !text.empty()) text[random() % text.size()] = '\0';
    EXPECT_EQ(Count(text), CountByTheRule(text)) << "round " << round;
  }
}

static_assert(CountCharacters("a\xC3\xA9\xF0\x9F\x98\x80z", 8) == 4);

}  // namespace
