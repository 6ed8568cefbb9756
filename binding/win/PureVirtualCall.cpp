// The handler behind every table slot of an operation that has no implementation (the
// base string's GetString, and the standard library's own alike): the runtime calls it
// in place of the missing operation. The caller receives an ordinary framework
// exception.
#include "MCCore/PublicAPI/MCException.h"

extern "C" [[noreturn]] void __cxa_pure_virtual() {
  throw TMCException(kErrPureVirtualCall, kUnnamedSource);
}
