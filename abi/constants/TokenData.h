// The default data of a token: three bytes, then three 32-bit words, which the module
// never reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace MCToken {

struct TTokenData {
  uint8_t fBytes[3];
  uint32_t fWords[3];
};

inline constexpr TTokenData gDefaultTokenData{{1, 0, 0}, {0, 0, 0}};

}  // namespace MCToken

static_assert(sizeof(MCToken::TTokenData) == 16 && offsetof(MCToken::TTokenData, fWords) == 4);
