// The text operations of TMCString. They reach the text only through GetString and
// change the length only through SetByteLength, so that every concrete string shares
// them.
#include "MCCore/MCString.h"

#include <cstring>

#include "MCCore/internal/MCStringOrder.h"

namespace {
// `a` + `b`, held at the largest 32-bit value, so that no length wraps around.
uint32_t AddLengths(uint32_t a, uint32_t b) {
  return b > UINT32_MAX - a ? UINT32_MAX : a + b;
}

// Eight ASCII bytes, read as one word, as eight UTF-16 units (both builds are
// little-endian).
void WidenAscii(uint64_t word, unsigned short* destination) {
  uint64_t low = word & 0xFFFFFFFFu;
  uint64_t high = word >> 32;
  low = (low | low << 16) & 0x0000FFFF0000FFFFu;
  low = (low | low << 8) & 0x00FF00FF00FF00FFu;
  high = (high | high << 16) & 0x0000FFFF0000FFFFu;
  high = (high | high << 8) & 0x00FF00FF00FF00FFu;
  std::memcpy(destination, &low, sizeof low);
  std::memcpy(destination + 4, &high, sizeof high);
}
}  // namespace

void TMCString::Terminate(char* storage) {
  storage[fByteLength] = 0;
  fCharCount = mc_internal::CountCharacters(storage, fByteLength);
}

TMCString& TMCString::operator=(const TMCString& other) {
  if (&other != this) FromText(other.GetString(), other.fByteLength);
  return *this;
}

void TMCString::FromText(const char* text, unsigned int byteLength) {
  SetByteLength(byteLength);
  char* const storage = GetString();
  if (!storage) {
    fCharCount = 0;
    return;
  }
  if (text) std::memmove(storage, text, fByteLength);
  Terminate(storage);
}

TMCString& TMCString::operator+=(const TMCString& other) {
  const uint32_t added = other.fByteLength;
  if (added == 0) return *this;
  const uint32_t old = fByteLength;
  SetByteLength(AddLengths(old, added));
  char* const storage = GetString();
  // Appending the string to itself copies its text as it was: the bytes written lie
  // beyond the old length.
  std::memmove(storage + old, other.GetString(), fByteLength - old);
  Terminate(storage);
  return *this;
}

TMCString& TMCString::operator+=(unsigned short ch) {
  const uint32_t old = fByteLength;
  SetByteLength(AddLengths(old, 1));
  if (fByteLength == old) return *this;
  char* const storage = GetString();
  storage[old] = static_cast<char>(ch & 0xFF);
  storage[fByteLength] = 0;
  ++fCharCount;
  return *this;
}

void TMCString::InsertStr(const TMCString& source, unsigned int position) {
  if (source.fCharCount == 0 || position > fCharCount) return;
  char* const storage = GetString();
  const uint32_t length = fByteLength;

  // The offset of character `position`: the first byte at which the running count of
  // characters exceeds it. The scan stops at the terminator, where it inserts.
  uint32_t offset = 0;
  if (position != 0) {
    uint32_t count = 0;
    while (offset < length &&
           !(mc_internal::IsCharacterStart(static_cast<unsigned char>(storage[offset])) &&
             ++count > position)) {
      ++offset;
    }
  }

  // Moving the tail first keeps a source that is this string intact: the move writes
  // only at or beyond offset + the source's length, which is at least the old length.
  const uint32_t sourceLength = source.fByteLength;
  const uint64_t wanted = uint64_t{length} + sourceLength;
  if (wanted <= fMaxLength) {
    std::memmove(storage + offset + sourceLength, storage + offset, length - offset);
    std::memmove(storage + offset, source.GetString(), sourceLength);
    fCharCount += source.fCharCount;
    SetByteLength(static_cast<uint32_t>(wanted));
    storage[fByteLength] = 0;
    return;
  }
  if (uint64_t{offset} + sourceLength <= fMaxLength) {
    const uint32_t tailEnd = offset + sourceLength;
    const uint32_t tailRoom = fMaxLength - tailEnd;
    const uint32_t tailLength = length - offset;
    std::memmove(storage + tailEnd, storage + offset,
                 tailLength < tailRoom ? tailLength : tailRoom);
    std::memmove(storage + offset, source.GetString(), sourceLength);
  } else {
    std::memmove(storage + offset, source.GetString(), fMaxLength - offset);
  }
  SetByteLength(fMaxLength);
  Terminate(storage);
}

void TMCString::SetMaxLength(unsigned int) {}

void TMCString::ToUnicode(unsigned short* destination, int unitCount) const {
  if (unitCount < 1) return;
  const auto* text = reinterpret_cast<const unsigned char*>(GetString());
  const uint32_t length = fByteLength;
  // The continuation byte `ahead` places after `offset`, or 0 beyond the text.
  const auto byteAt = [&](uint32_t offset, uint32_t ahead) -> uint32_t {
    return uint64_t{offset} + ahead < length ? text[offset + ahead] : 0;
  };

  const auto room = static_cast<uint32_t>(unitCount);
  uint32_t offset = 0;
  uint32_t index = 0;
  while (offset < length && index < room) {
    const uint32_t b0 = text[offset];
    // Eight ASCII bytes at once where the text and the room allow.
    uint64_t word;
    if (b0 < 0x80 && length - offset >= 8 && room - index >= 8 &&
        (std::memcpy(&word, text + offset, sizeof word), (word & 0x8080808080808080u) == 0)) {
      WidenAscii(word, destination + index);
      offset += 8;
      index += 8;
      continue;
    }
    uint32_t unit = 0;
    if (b0 < 0x80) {
      unit = b0;
      offset += 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
      unit = ((b0 & 0x1F) << 6) | (byteAt(offset, 1) & 0x3F);
      offset += 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
      unit = ((b0 & 0x0F) << 12) | ((byteAt(offset, 1) & 0x3F) << 6) | (byteAt(offset, 2) & 0x3F);
      offset += 3;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
      unit = (byteAt(offset, 1) << 12) | ((byteAt(offset, 2) & 0x3F) << 6) |
             (byteAt(offset, 3) & 0x3F);
      offset += 4;
    }
    // Any other byte stays where it is, so the rest of the room fills with zero units.
    destination[index++] = static_cast<unsigned short>(unit & 0xFFFF);
  }
  destination[index < room ? index : room - 1] = 0;
}

MCBoolean TMCString::operator<(const TMCString& other) const {
  return MCOrderStrings(*this, other) < 0;
}
MCBoolean TMCString::operator>(const TMCString& other) const {
  return MCOrderStrings(*this, other) > 0;
}
MCBoolean TMCString::operator<=(const TMCString& other) const {
  return MCOrderStrings(*this, other) <= 0;
}
MCBoolean TMCString::operator>=(const TMCString& other) const {
  return MCOrderStrings(*this, other) >= 0;
}
