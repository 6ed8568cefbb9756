// The 16-byte identifier that names interfaces and component classes.
#pragma once

#include <cstdint>
#include <cstring>

// An identifier in the machine's byte order: Data1, Data2, Data3, then eight bytes.
//
// Example: a class identifier made at compile time, and compared.
//
// ```cpp
// constexpr MCGUID CLSID_Sculptor = MCGUIDFromText("6B0C9D1E-2F34-4A5B-8C6D-7E8F90A1B2C3");
// static_assert(CLSID_Sculptor.Data1 == 0x6B0C9D1E);
//
// bool IsSculptor(const MCGUID& classId) { return classId == CLSID_Sculptor; }
// ```
struct MCGUID {
  uint32_t Data1;    // the first 8 hexadecimal digits of the text form
  uint16_t Data2;    // the next 4
  uint16_t Data3;    // the next 4
  uint8_t Data4[8];  // the last 16, two digits a byte
};

static_assert(sizeof(MCGUID) == 16, "the host passes identifiers as 16 bytes");
static_assert(alignof(MCGUID) == 4);

// Two identifiers are equal when all 16 bytes are equal. They are compared as four
// 32-bit words in storage order, stopping at the first unequal word.
inline bool operator==(const MCGUID& a, const MCGUID& b) {
  uint32_t wa[4];
  uint32_t wb[4];
  std::memcpy(wa, &a, sizeof wa);
  std::memcpy(wb, &b, sizeof wb);
  return wa[0] == wb[0] && wa[1] == wb[1] && wa[2] == wb[2] && wa[3] == wb[3];
}

// Not all 16 bytes equal.
inline bool operator!=(const MCGUID& a, const MCGUID& b) {
  return !(a == b);
}

// How MCGUIDFromText reads the text form; not for direct use.
namespace mc_internal {
// The value of one hexadecimal digit; anything else is no constant expression.
constexpr uint32_t HexDigit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  throw "not a hexadecimal digit";  // makes the constant expression ill-formed
}
// The value of `digits` hexadecimal digits from `text`.
constexpr uint32_t HexField(const char* text, int digits) {
  uint32_t value = 0;
  for (int i = 0; i < digits; ++i) value = value << 4 | HexDigit(text[i]);
  return value;
}
}  // namespace mc_internal

// The identifier written as XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX, evaluated at compile
// time: Data1, Data2 and Data3, then the eight bytes of Data4 in storage order.
consteval MCGUID MCGUIDFromText(const char (&text)[37]) {
  using mc_internal::HexField;
  if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-') throw "bad form";
  MCGUID id{HexField(text, 8),
            static_cast<uint16_t>(HexField(text + 9, 4)),
            static_cast<uint16_t>(HexField(text + 14, 4)),
            {}};
  const int offsets[8] = {19, 21, 24, 26, 28, 30, 32, 34};
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<uint8_t>(HexField(text + offsets[i], 2));
  return id;
}
