// A module that does not write Release: it must not compile.
#include "QuietModule.h"

TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  return classId == CLSID_Guarded ? new TQuietModule : nullptr;
}
