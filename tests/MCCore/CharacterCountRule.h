// The character-count rule read byte by byte, the reference the vector counts are held to:
// a character starts at every byte below 0x80 or from 0xC2 to 0xF4, up to the first zero.
#pragma once

#include <cstdint>
#include <string>

inline uint32_t CountByTheRule(const std::string& text) {
  uint32_t count = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == 0) break;
    count += byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4);
  }
  return count;
}
