#include "MCCore/posix/MCWideString.h"

#include <climits>

void TMCWideString::FromString(const TMCString& source) {
  SetElemCount(source.GetCharCount() + 1ul);
  // A failed resize leaves no room, and a conversion into no room writes nothing.
  source.ToUnicode(fData, fElemCount > INT_MAX ? INT_MAX : static_cast<int>(fElemCount));
}
