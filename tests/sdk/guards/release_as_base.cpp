// A module whose Release releases it as its base class, which would destroy only the
// base part: it must not compile.
#include "QuietModule.h"

class TReleasedAsBase : public TQuietModule {
 public:
  uint32_t Release() override { return ReleaseAs(static_cast<TQuietModule*>(this)); }
};

TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  return classId == CLSID_Guarded ? new TReleasedAsBase : nullptr;
}
