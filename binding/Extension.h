// The extension layer between the entry points and the host services: what a module
// adds to the framework's start-up and clean-up.
#pragma once

#include "abi/IMCUnknown.h"

// Looks up the image services, then the 3D services, then runs Extension3DInit. Any
// exception passes on to MCDllInit, which catches it.
void ExtensionInit(IMCUnknown* shell);
// Runs Extension3DCleanup, then releases the 3D services, then the image services.
void ExtensionCleanup();

// The 3D hooks: Extension3DInit only calls trace_init (the shell is not used); the
// others do nothing.
void Extension3DInit(IMCUnknown* shell);
void Extension3DCleanup();  // does nothing
void trace_init();          // does nothing
