// The text routines at every vector width that the processor runs, on random texts made
// of every kind of sequence: the conversion against the plain code's units, every unit
// of the room compared, and the character count against the rule read byte by byte.
// Built for both targets, so that the DLL's own vector code runs too.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "MCCore/internal/MCCharacterCounting.h"
#include "tests/MCCore/CharacterCountRule.h"
#include "MCCore/internal/MCUtf16Conversion.h"

namespace {

using mc_internal::EVectorWidth;

constexpr EVectorWidth kVectorWidths[] = {EVectorWidth::kSse2, EVectorWidth::kAvx2};

// Mostly well-formed text with, now and then, a sequence that a block cannot take.
std::string RandomText(std::mt19937& random) {
  static const char* const kPieces[] = {"a",
                                        "Hello, world. ",
                                        "\xC3\xA9",
                                        "\xCE\xB1\xCE\xB2",
                                        "\xE6\x97\xA5\xE6\x9C\xAC",
                                        "\xE2\x82\xAC",
                                        "\xF0\x9F\x98\x80",
                                        "\x80",
                                        "\xC3",
                                        "\xC0\xAF",
                                        "\xF8"};
  std::string text;
  const size_t length = random() % 300;
  while (text.size() < length) {
    const size_t piece = random() % 100;
    if (piece < 90) {
      text += kPieces[piece % 7];
    } else if (piece < 99) {
      text += kPieces[7 + piece % 4];
    } else {
      text += '\0';
    }
  }
  return text;
}

TEST(VectorWidths, ConvertAndCountAsThePlainCode) {
  std::mt19937 random(17);
  for (int round = 0; round < 3000; ++round) {
    const std::string text = RandomText(random);
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const auto length = static_cast<uint32_t>(text.size());
    const uint32_t room = 1 + random() % (length + 40);
    std::vector<unsigned short> expected(room + 8, 0xEEEE);
    mc_internal::ConvertToUtf16With(EVectorWidth::kScalar, bytes, length, expected.data(), room);
    EXPECT_EQ(mc_internal::CountCharactersWith(EVectorWidth::kScalar, text.data(), length),
              CountByTheRule(text));
    for (const EVectorWidth width : kVectorWidths) {
      if (!mc_internal::RunsVectorWidth(width)) continue;
      std::vector<unsigned short> units(room + 8, 0xEEEE);
      mc_internal::ConvertToUtf16With(width, bytes, length, units.data(), room);
      ASSERT_EQ(units, expected) << "round " << round << ", width " << static_cast<int>(width);
      ASSERT_EQ(mc_internal::CountCharactersWith(width, text.data(), length), CountByTheRule(text))
          << "round " << round << ", width " << static_cast<int>(width);
    }
  }
}

}  // namespace
