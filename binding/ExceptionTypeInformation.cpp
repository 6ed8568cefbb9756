// TMCException's type information, type name and virtual table as the plug-in exports
// them: weak definitions, which the loader merges with the host's.
//
// The plug-in is linked with link-time optimisation. Its optimiser makes its own copies
// of the type information and the type name strong (the linker has told it that they
// prevail) and leaves the virtual table out of the dynamic symbols. This unit is
// compiled to machine code alone and linked before every other object of the plug-in, so
// that its weak copies prevail and the optimiser's are set aside.
#include "MCCore/PublicAPI/MCException.h"
#include "abi/HostVisibleValues.h"

namespace {

// Never called; kept by the linker. Throwing a TMCException is what makes this unit define
// the three.
[[gnu::used, noreturn]] void DefineTheExceptionTypeInformation() {
  throw TMCException(kErrFailed, kUnnamedSource);
}

}  // namespace
