// The framework's start-up and clean-up entry points, copied with one change: MCDllInit
// guards the first look-ups too, so that a host's exception from one of them never
// reaches the host. Linked in place of the framework's own.
#include "MCCore/PublicAPI/BasicUnknown.h"
#include "binding/EntryPoints.h"
#include "binding/Extension.h"
#include "binding/HostServices.h"

MCBoolean gCleanUpHasBeenDone = false;

MCErr MCDllInit(IMCUnknown* shell) {
  try {
    InitSafeUtilities(shell);
    ExtensionInit(shell);
  } catch (...) {
    return 1;
  }
  return kNoErr;
}

MCErr MCDllCanUnloadNow() {
  return gBasicComRefCount > 0 ? 1 : 0;
}

MCErr MCDllCleanUp() {
  if (gCleanUpHasBeenDone) return kNoErr;
  ExtensionCleanup();
  CleanUpSafeUtilities();
  gCleanUpHasBeenDone = true;
  return kNoErr;
}
