// A reference model of the fixed-capacity strings, written straight from their
// documented rules and as plainly as possible: the whole storage as a vector of bytes,
// the byte length and the character count. Every operation that takes another string
// copies it first, so a string handed to itself needs no special case.
//
// Where the rules leave the choice to the implementation, the model follows ours: a
// position beyond the counted characters inserts at the end of the text, bytes that a
// cut multi-byte sequence would read beyond the text read as 0, and a unit count below 1
// converts nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

// The model is not what is being fuzzed: no coverage feedback from it.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)

class StringModel {
 public:
  // Initialize: `text` null, or nothing of it kept, gives an empty string of zero bytes.
  StringModel(uint32_t maxLength, const uint8_t* text, uint32_t textLength)
      : max(maxLength), storage(maxLength + 1, 0) {
    SetByteLength(textLength);
    if (text && length != 0) {
      std::copy(text, text + length, storage.begin());
      storage[length] = 0;
      count = std::min(Recount(), length);
    } else {
      length = 0;
      count = 0;
    }
  }

  static bool IsCharacter(uint8_t byte) { return byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4); }

  // The characters from the first byte up to the first zero byte.
  uint32_t Recount() const {
    uint32_t characters = 0;
    for (uint32_t i = 0; i <= max && storage[i] != 0; ++i) characters += IsCharacter(storage[i]);
    return characters;
  }

  void SetByteLength(uint32_t byteLength) { length = std::min(byteLength, max); }

  // `text` null keeps the stored bytes.
  void FromText(const uint8_t* text, uint32_t byteLength) {
    const std::vector<uint8_t> copy =
        text ? std::vector<uint8_t>(text, text + std::min(byteLength, max))
             : std::vector<uint8_t>();
    SetByteLength(byteLength);
    if (text) std::copy(copy.begin(), copy.begin() + length, storage.begin());
    storage[length] = 0;
    count = std::min(Recount(), length);
  }

  void Assign(const StringModel& other) { FromText(other.storage.data(), other.length); }

  void Append(StringModel other) {
    if (other.length == 0) return;
    const uint32_t old = length;
    SetByteLength(old + other.length);
    std::copy(other.storage.begin(), other.storage.begin() + (length - old), storage.begin() + old);
    storage[length] = 0;
    count = Recount();
  }

  void AppendCharacter(uint16_t character) {
    const uint32_t old = length;
    SetByteLength(old + 1);
    if (length == old) return;
    storage[old] = static_cast<uint8_t>(character & 0xFF);
    storage[length] = 0;
    ++count;
  }

  void Insert(StringModel source, uint32_t position) {
    if (source.count == 0 || position > count) return;
    uint32_t offset = 0;
    if (position != 0) {
      // The first byte at which the running count of characters exceeds the position;
      // the terminator when there is none before it.
      offset = length;
      uint32_t running = 0;
      for (uint32_t i = 0; i < length; ++i) {
        if (IsCharacter(storage[i]) && ++running > position) {
          offset = i;
          break;
        }
      }
    }
    const std::vector<uint8_t> text(storage.begin(), storage.begin() + length);
    const uint32_t added = source.length;
    const uint64_t wanted = uint64_t{length} + added;
    if (wanted <= max) {
      std::copy(text.begin() + offset, text.end(), storage.begin() + offset + added);
      std::copy(source.storage.begin(), source.storage.begin() + added, storage.begin() + offset);
      count += source.count;
      length = static_cast<uint32_t>(wanted);
      storage[length] = 0;
      return;
    }
    if (offset + added <= max) {
      const uint32_t tailEnd = offset + added;
      const uint32_t kept = std::min(length - offset, max - tailEnd);
      std::copy(text.begin() + offset, text.begin() + offset + kept, storage.begin() + tailEnd);
      std::copy(source.storage.begin(), source.storage.begin() + added, storage.begin() + offset);
    } else {
      std::copy(source.storage.begin(), source.storage.begin() + (max - offset),
                storage.begin() + offset);
    }
    length = max;
    storage[length] = 0;
    count = Recount();
  }

  // Writes into `destination`, which has room for `unitCount` units.
  void ToUnicode(uint16_t* destination, int unitCount) const {
    if (unitCount < 1) return;
    const auto byteAt = [&](uint32_t offset) -> uint32_t {
      return offset < length ? storage[offset] : 0;
    };
    const auto room = static_cast<uint32_t>(unitCount);
    uint32_t offset = 0;
    uint32_t index = 0;
    for (; offset < length && index < room; ++index) {
      const uint32_t b0 = byteAt(offset);
      const uint32_t b1 = byteAt(offset + 1), b2 = byteAt(offset + 2), b3 = byteAt(offset + 3);
      uint32_t unit = 0;
      if (b0 <= 0x7F) {
        unit = b0;
        offset += 1;
      } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        unit = ((b0 & 0x1F) << 6) | (b1 & 0x3F);
        offset += 2;
      } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        unit = ((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
        offset += 3;
      } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        unit = (b1 << 12) | ((b2 & 0x3F) << 6) | (b3 & 0x3F);
        offset += 4;
      }
      destination[index] = static_cast<uint16_t>(unit & 0xFFFF);
    }
    destination[std::min(index, room - 1)] = 0;
  }

  // operator==: the two texts as C strings.
  bool Equals(const StringModel& other) const {
    return std::strcmp(reinterpret_cast<const char*>(storage.data()),
                       reinterpret_cast<const char*>(other.storage.data())) == 0;
  }

  uint32_t max;
  std::vector<uint8_t> storage;
  uint32_t length = 0;
  uint32_t count = 0;
};

#pragma clang attribute pop
