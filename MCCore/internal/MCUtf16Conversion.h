// The strings' conversion of UTF-8 text to UTF-16 units (TMCString::ToUnicode) at a
// chosen vector width. Every width writes the same units.
#pragma once

#include <cstdint>

#include "MCCore/internal/MCVectorWidth.h"

namespace mc_internal {

// Converts the `length` bytes at `text` into `destination`, which has room for `room`
// units (at least 1), terminator included, with instructions of `width`, which this
// processor must run. Per unit, by its first byte: ASCII gives itself; 0xC2 to 0xDF
// starts two bytes, 0xE0 to 0xEF three and 0xF0 to 0xF4 four (the low 16 bits of the code
// point); the bytes after a first byte are taken unchecked, and those beyond the text
// read as 0. Any other first byte ends the conversion, and the rest of the room is
// filled with zero units. A zero unit ends the units written, within the room.
void ConvertToUtf16With(EVectorWidth width, const unsigned char* text, uint32_t length,
                        unsigned short* destination, uint32_t room);

}  // namespace mc_internal
