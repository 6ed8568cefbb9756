// The character count of the strings at a chosen vector width (see MCCharacterCount.h
// for the rule). Every width gives the same count.
#pragma once

#include <cstdint>

#include "MCCore/internal/MCVectorWidth.h"

namespace mc_internal {

// The characters of `text` up to its first zero byte, reading at most `length` bytes,
// counted with instructions of `width`, which this processor must run.
uint32_t CountCharactersWith(EVectorWidth width, const char* text, uint32_t length);

}  // namespace mc_internal
