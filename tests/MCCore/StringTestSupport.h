// Shared by the string tests: strings from arbitrary bytes and their text as bytes.
#pragma once

#include <string>
#include <string_view>

#include "MCCore/PublicAPI/MCString.h"

namespace stringtest {

// A string of type TString holding `bytes`, cut at its capacity.
template <class TString>
TString Make(std::string_view bytes) {
  TString string;
  string.FromText(bytes.data(), static_cast<unsigned int>(bytes.size()));
  return string;
}

// The stored text, `GetByteLength` bytes, zero bytes included.
inline std::string Text(const TMCString& string) {
  return std::string(string.GetString(), string.GetByteLength());
}

// `length` bytes of a repeating lowercase pattern, so that cut positions show.
inline std::string Pattern(size_t length) {
  std::string text;
  for (size_t index = 0; index < length; ++index) text += static_cast<char>('a' + index % 26);
  return text;
}

}  // namespace stringtest
