// The text operations of TMCString. They reach the text only through GetString and
// change the length only through SetByteLength, so that every concrete string shares
// them.
#include "MCCore/PublicAPI/MCString.h"

#include <cstring>

#include "MCCore/internal/MCStringOrder.h"
#include "MCCore/internal/MCUtf16Conversion.h"

namespace {
// `a` + `b`, held at the largest 32-bit value, so that no length wraps around.
uint32_t AddLengths(uint32_t a, uint32_t b) {
  return b > UINT32_MAX - a ? UINT32_MAX : a + b;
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
  mc_internal::ConvertToUtf16With(mc_internal::BestVectorWidth(),
                                  reinterpret_cast<const unsigned char*>(GetString()), fByteLength,
                                  destination, static_cast<uint32_t>(unitCount));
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
