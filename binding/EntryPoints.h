// The module's start-up and clean-up entry points, bound by the host by name.
//
// They run on the host's calling thread and take no lock: none of them may run at the
// same time as another entry point. MCDllCanUnloadNow reads the live-object count, so
// it may not run at the same time as the creation or destruction of an object either.
// Between start-up and clean-up, what start-up stored (the services, the
// multiprocessing state) is only read, from any host thread.
#pragma once

#include "abi/IMCUnknown.h"
#include "abi/MCTypes.h"

// Set by the first MCDllCleanUp and never cleared.
extern MCBoolean gCleanUpHasBeenDone;

extern "C" {

// Looks up the host services from `shell` (null makes no call) and starts the module.
// Answers 0, or 1 when the extension start-up raised an exception; nothing is then
// undone. An exception from the safe services' look-up is not caught: it reaches the
// host. A repeated call repeats every look-up.
MC_EXPORT MCErr MCDllInit(IMCUnknown* shell);

// 1 while any framework object of the module is alive, else 0.
MC_EXPORT MCErr MCDllCanUnloadNow();

// Releases every host service and ends the multiprocessing state, on the first call
// only; later calls make no host call. Always 0; live objects are not consulted.
MC_EXPORT MCErr MCDllCleanUp();

}  // extern "C"
