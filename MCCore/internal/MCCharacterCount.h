// The strings' character count: the bytes below 0x80 or from 0xC2 to 0xF4, up to the
// first zero byte. At run time eight bytes are counted at once, since every append and
// every cut recounts the whole text.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

namespace mc_internal {

constexpr bool IsCharacterStart(unsigned char byte) {
  return byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4);
}

constexpr uint32_t CountCharacterStarts(const char* text, uint32_t length) {
  uint32_t count = 0;
  for (uint32_t index = 0; index < length; ++index) {
    count += IsCharacterStart(static_cast<unsigned char>(text[index]));
  }
  return count;
}

// 1 in each byte lane of `word` that holds a character start, 0 elsewhere. A byte with
// its high bit clear counts; one with it set counts when its low seven bits lie from
// 0x42 to 0x74. Adding to the low seven bits never carries into the next lane.
inline uint64_t CharacterStartLanes(uint64_t word) {
  constexpr uint64_t kLanes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x80 * kLanes;
  const uint64_t low = word & ~kHigh;
  const uint64_t atLeast42 = low + (0x80 - 0x42) * kLanes;
  const uint64_t atLeast75 = low + (0x80 - 0x75) * kLanes;
  return ((~word | (atLeast42 & ~atLeast75)) & kHigh) >> 7;
}

// The sum of the eight byte lanes of `lanes`.
inline uint32_t SumLanes(uint64_t lanes) {
  constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
  const uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
  return static_cast<uint32_t>((pairs * 0x0001000100010001) >> 48);
}

// The characters of `text` up to its first zero byte, reading at most `length` bytes.
constexpr uint32_t CountCharacters(const char* text, uint32_t length) {
  if (std::is_constant_evaluated()) {
    uint32_t end = 0;
    while (end < length && text[end] != 0) ++end;
    return CountCharacterStarts(text, end);
  }
  const void* zero = std::memchr(text, 0, length);
  const auto end = zero ? static_cast<uint32_t>(static_cast<const char*>(zero) - text) : length;
  uint32_t count = 0;
  uint32_t index = 0;
  // Each lane of a sum over at most 255 words stays below 256.
  while (end - index >= 8) {
    uint64_t lanes = 0;
    for (int words = 0; words < 255 && end - index >= 8; ++words, index += 8) {
      uint64_t word;
      std::memcpy(&word, text + index, sizeof word);
      lanes += CharacterStartLanes(word);
    }
    count += SumLanes(lanes);
  }
  return count + CountCharacterStarts(text + index, end - index);
}

}  // namespace mc_internal
