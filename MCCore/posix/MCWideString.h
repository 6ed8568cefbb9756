// TMCWideString: the UTF-16 form of a string, in host memory, for one comparison.
#pragma once

#include "MCCore/PublicAPI/MCArray.h"
#include "MCCore/PublicAPI/MCString.h"

// The source's character count plus one units, the last a zero terminator. When host
// memory cannot be had the array stays empty.
class TMCWideString : public TMCArray<unsigned short> {
 public:
  // The UTF-16 form of `source`, as FromString makes it.
  explicit TMCWideString(const TMCString& source) { FromString(source); }

  // Sizes the array to the source's character count plus one, unchecked, and converts
  // the text into it.
  void FromString(const TMCString& source);
};
