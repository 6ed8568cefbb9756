/*
 * Clean-up runs start-up's steps in reverse, so the 3D hooks run while both service groups are
 * still held.
 */
#include "binding/Extension.h"

#include "binding/HostServices.h"

void ExtensionInit(IMCUnknown* shell) {
  InitImagesUtilities(shell);
  Init3DUtilities(shell);
  Extension3DInit(shell);
}

void ExtensionCleanup() {
  Extension3DCleanup();
  Cleanup3DUtilities();
  CleanupImagesUtilities();
}

void Extension3DInit(IMCUnknown*) {
  trace_init();
}

void Extension3DCleanup() {}

void trace_init() {}
