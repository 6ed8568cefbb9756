/*
 * Start-up looks up the safe services before the extension's, and clean-up releases them after, so
 * extension code runs with them held; gCleanUpHasBeenDone makes clean-up once-only.
 */
#include "binding/EntryPoints.h"

#include "MCCore/PublicAPI/BasicUnknown.h"
#include "binding/Extension.h"
#include "binding/HostServices.h"

MCBoolean gCleanUpHasBeenDone = false;

MCErr MCDllInit(IMCUnknown* shell) {
  InitSafeUtilities(shell);
  try {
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
