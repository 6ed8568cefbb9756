// The strings' character count: the bytes below 0x80 or from 0xC2 to 0xF4, up to the
// first zero byte. At run time the count uses the processor's widest vector
// instructions, since every append and every cut recounts the whole text.
#pragma once

#include <cstdint>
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

// CountCharacters as the running program computes it on longer texts.
uint32_t CountCharactersAtRunTime(const char* text, uint32_t length);

// Texts up to this long are counted in place, byte by byte.
constexpr uint32_t kShortTextLength = 16;

// The characters of `text` up to its first zero byte, reading at most `length` bytes.
constexpr uint32_t CountCharacters(const char* text, uint32_t length) {
  if (std::is_constant_evaluated() || length <= kShortTextLength) {
    uint32_t count = 0;
    for (uint32_t index = 0; index < length && text[index] != 0; ++index) {
      count += IsCharacterStart(static_cast<unsigned char>(text[index]));
    }
    return count;
  }
  return CountCharactersAtRunTime(text, length);
}

}  // namespace mc_internal
