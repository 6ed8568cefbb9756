// A class table that takes the class identifier by value: another function than the one
// the framework calls, so the plug-in must not link.
#include "QuietModule.h"

TBasicUnknown* MakeCOMObject(MCGUID classId) {
  return classId == CLSID_Guarded ? new TRightModule : nullptr;
}
