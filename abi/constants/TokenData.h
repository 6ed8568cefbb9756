// The default data of a token: three bytes, then three 32-bit words, which the module
// never reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace MCToken {

// The data of a token.
struct TTokenData {
  uint8_t fBytes[3];   // the bytes
  uint32_t fWords[3];  // the words
};

inline constexpr TTokenData gDefaultTokenData{{1, 0, 0}, {0, 0, 0}};  // bytes 1, 0, 0

}  // namespace MCToken

static_assert(sizeof(MCToken::TTokenData) == 16 && offsetof(MCToken::TTokenData, fWords) == 4);
