// The exported entry point through which the host obtains class factories.
#pragma once

#include "abi/MCGUID.h"
#include "abi/MCTypes.h"

extern "C" {
// Makes a class factory for `classId` (any identifier gets one; the class is checked
// only when the factory creates) and stores its `iid` interface in *result, answering
// what the factory's QueryInterface answers. The factory lives on only if *result
// received a reference. No memory for the factory: TMCException kErrNullObject passes
// on to the host and *result is left as it was. A null result address: kErrNoInterface,
// and nothing is created.
// Threads: it creates an object, and so must not run at the same time as another
// creation or destruction of the module's objects or MCDllCanUnloadNow (the live-object
// count is plain), nor with start-up or clean-up.
MC_EXPORT MCErr MCDllGetClassObject(const MCGUID& classId, const MCGUID& iid, void** result);
}
