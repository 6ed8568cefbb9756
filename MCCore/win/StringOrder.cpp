// The string orderings on Windows: KERNEL32's lstrcmpiA on the stored bytes, which
// compares case-insensitively in the user's locale and reads the bytes as ANSI text.
#include <windows.h>

#include "MCCore/PublicAPI/MCString.h"
#include "MCCore/internal/MCStringOrder.h"

int16_t MCOrderStrings(const TMCString& a, const TMCString& b) {
  // The sign of the low 16 bits of lstrcmpiA's answer orders the two.
  return static_cast<int16_t>(lstrcmpiA(a.GetString(), b.GetString()));
}
