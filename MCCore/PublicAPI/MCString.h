// Fixed-capacity UTF-8 strings: TMCString, the abstract base that code takes, and
// TMCString15 and TMCString1023, which carry their storage inside the object.
//
// A string never allocates for its text: text beyond the maximum length is cut without
// notice, by bytes, so a cut can split a multi-byte sequence. After every operation
// that writes text the byte at the byte length is a zero terminator (SetByteLength alone
// writes none). Equality compares the stored bytes; the four orderings use the
// platform's locale-aware order, and only they allocate (on the native build, two UTF-16
// arrays in host memory per comparison).
//
// Threads: one string is used by one thread at a time; different strings may be
// compared on several threads at once (the platform's collator is shared and opened
// once).
//
// Character rule: a byte is one character when it is below 0x80 or from 0xC2 to 0xF4
// (a UTF-8 lead byte); continuation bytes, 0xC0, 0xC1 and 0xF5 to 0xFF are not.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "MCCore/PublicAPI/MCObject.h"
#include "MCCore/PublicAPI/internal/MCCharacterCount.h"
#include "abi/MCTypes.h"

// The size-erased base that code takes: TMCString15 and TMCString1023 are both one.
//
// Example: text built into a string of the caller's capacity.
//
// ```cpp
// // Builds "brush 3" into the caller's string, cut at its capacity.
// void NameBrush(TMCString& name, unsigned short number) {
//   name = TMCString15("brush ");
//   name += static_cast<unsigned short>('0' + number % 10);
// }
//
// bool IsLongName(const TMCString& name) { return name.GetCharCount() > 15; }
// ```
class TMCString : public TMCObject {
 public:
  // The virtual operations, in the order of the string's table.
  virtual ~TMCString() = default;

  // Replaces the text with `other`'s; assigning the string to itself changes nothing.
  virtual TMCString& operator=(const TMCString& other);
  // Appends `other`'s bytes, cut at the maximum length. An empty `other` changes
  // nothing, not even the terminator. The string may be appended to itself.
  virtual TMCString& operator+=(const TMCString& other);
  // Appends one byte, the low 8 bits of `ch`, and counts it as a character whatever it
  // is. A full string is left unchanged.
  virtual TMCString& operator+=(unsigned short ch) {
    return AppendByte(ch, [this] { return GetString(); });
  }

  // The orderings: the sign of the platform's locale-aware comparison of the two texts.
  virtual MCBoolean operator<(const TMCString& other) const;
  virtual MCBoolean operator>(const TMCString& other) const;   // as operator<, reversed
  virtual MCBoolean operator<=(const TMCString& other) const;  // not operator>
  virtual MCBoolean operator>=(const TMCString& other) const;  // not operator<
  // Byte-exact: the two texts up to and including their first zero byte.
  virtual MCBoolean operator==(const TMCString& other) const {
    return std::strcmp(GetString(), other.GetString()) == 0;
  }
  // Not operator==.
  virtual MCBoolean operator!=(const TMCString& other) const { return !(*this == other); }

  // Inserts `source` before the character at index `position` (0 inserts at the front,
  // the character count appends). An empty source or a position above the character
  // count changes nothing. What does not fit is cut: the result is the first bytes of
  // head, source and tail, up to the maximum length. The source may be this string.
  virtual void InsertStr(const TMCString& source, unsigned int position);
  // Sets the byte length to the smaller of `byteLength` and the maximum length. Writes
  // no terminator and does not recount.
  virtual constexpr void SetByteLength(unsigned int byteLength) {
    fByteLength = byteLength < fMaxLength ? byteLength : fMaxLength;
  }
  // Does nothing: the maximum length is fixed by the string's class.
  virtual void SetMaxLength(unsigned int maxLength);
  // The first stored byte; the storage holds the maximum length plus one bytes.
  virtual char* GetString() const = 0;

  // Replaces the text with `byteLength` bytes from `text`, cut at the maximum length.
  // A null `text` keeps the stored bytes and changes only the length, the terminator
  // and the count. `text` may point into this string's own storage.
  void FromText(const char* text, unsigned int byteLength) {
    SetByteLength(byteLength);
    char* const storage = GetString();
    if (!storage) {
      fCharCount = 0;
      return;
    }
    if (text) std::memmove(storage, text, fByteLength);
    Terminate(storage);
  }

  // Writes the text as UTF-16 units into `destination`, which has room for `unitCount`
  // units, terminator included; a code point above U+FFFF gives its low 16 bits. The
  // bytes after a lead byte are taken as continuation bytes unchecked, and those beyond
  // the text read as 0. At a byte that is neither ASCII nor a lead byte conversion stops
  // and the rest of the room is filled with zero units. A unit count below 1 writes
  // nothing.
  void ToUnicode(unsigned short* destination, int unitCount) const;

  uint32_t GetCharCount() const { return fCharCount; }    // characters, by the rule above
  uint32_t GetByteLength() const { return fByteLength; }  // bytes of text
  uint32_t GetMaxLength() const { return fMaxLength; }    // the capacity in bytes

 protected:
  constexpr TMCString() = default;
  // Copies the counts; the concrete class copies the storage.
  constexpr TMCString(const TMCString&) = default;

  // The concrete constructors' common step: the maximum length, then `textLength`
  // bytes of `text` cut at it. Without text, or with none of it kept, all
  // `maxLength` + 1 bytes of `storage` are set to zero.
  constexpr void Initialize(char* storage, unsigned int maxLength, const char* text,
                            unsigned int textLength) {
    fMaxLength = maxLength;
    SetByteLength(textLength);
    if (text && fByteLength != 0) {
      for (uint32_t index = 0; index < fByteLength; ++index) storage[index] = text[index];
      storage[fByteLength] = 0;
      fCharCount = mc_internal::CountCharacters(storage, fByteLength);
    } else {
      fByteLength = 0;
      fCharCount = 0;
      for (uint32_t index = 0; index <= maxLength; ++index) storage[index] = 0;
    }
  }

  // operator+=(unsigned short) on the storage that `storage()` gives, this string's.
  // A concrete string passes its storage array, so that the compiler sees that the
  // stores into the text leave the counters alone.
  template <class TStorage>
  TMCString& AppendByte(unsigned short ch, TStorage storage) {
    const uint32_t old = fByteLength;
    SetByteLength(old == UINT32_MAX ? old : old + 1);
    if (fByteLength == old) return *this;
    auto&& text = storage();
    text[old] = static_cast<char>(ch & 0xFF);
    text[fByteLength] = 0;
    ++fCharCount;
    return *this;
  }

  uint32_t fCharCount = 0;   // as GetCharCount
  uint32_t fByteLength = 0;  // as GetByteLength
  uint32_t fMaxLength = 0;   // as GetMaxLength

 private:
  // Writes the terminator at the byte length and recounts the characters.
  void Terminate(char* storage);
};

// A string of at most `kMaxLength` bytes of text in storage of its own.
template <unsigned int kMaxLength>
class TMCFixedString : public TMCString {
 public:
  // An empty string whose storage bytes are all zero.
  constexpr TMCFixedString() { Initialize(fStorage, kMaxLength, nullptr, 0); }
  // The zero-terminated `text`, cut at the maximum length; null gives an empty string.
  constexpr explicit TMCFixedString(const char* text) {
    Initialize(fStorage, kMaxLength, text,
               text ? static_cast<unsigned int>(std::char_traits<char>::length(text)) : 0);
  }
  // A copy of the text and the counts.
  constexpr TMCFixedString(const TMCFixedString&) = default;
  ~TMCFixedString() override = default;

  // As TMCString's assignment.
  TMCFixedString& operator=(const TMCString& other) override {
    TMCString::operator=(other);
    return *this;
  }
  // As TMCString's assignment.
  TMCFixedString& operator=(const TMCFixedString& other) {
    return operator=(static_cast<const TMCString&>(other));
  }

  using TMCString::operator+=;
  // As TMCString's, on this string's storage.
  TMCFixedString& operator+=(unsigned short ch) override {
    AppendByte(ch, [this]() -> char(&)[kMaxLength + 1] { return fStorage; });
    return *this;
  }

  // The storage is this class's: GetString is not overridden further.
  char* GetString() const final { return const_cast<char*>(fStorage); }

 protected:
  // The text and its terminator.
  char fStorage[kMaxLength + 1] = {};
};

using TMCString15 = TMCFixedString<15>;      // a label: at most 15 bytes
using TMCString1023 = TMCFixedString<1023>;  // a text: at most 1023 bytes
