// A right component, and no class table: the plug-in must not link.
#include "QuietModule.h"

TBasicUnknown* MakeRightModule() {
  return new TRightModule;
}
