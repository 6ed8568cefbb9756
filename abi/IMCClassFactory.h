// IMCClassFactory: the interface through which the host creates a module's components.
// The host obtains a factory from MCDllGetClassObject, one per class identifier, and
// holds one reference to it.
#pragma once

#include "abi/IMCUnknown.h"

// The class factory interface (IID_IMCClassFactory), which MCDllGetClassObject hands out.
class IMCClassFactory : public IMCUnknown {
 public:
  // Slot 3. Called by the host for each component it wants. Creates an object of the
  // factory's class, aggregated under `outer` when it is given (no reference is taken on
  // the outer object, which must outlive the new one), and stores its `iid` interface in
  // *result with the one reference that keeps it alive, which passes to the host.
  virtual MCErr CreateInstance(IMCUnknown* outer, const MCGUID& iid, void** result) = 0;
  // Slot 4. Accepted and ignored: whether the module can unload depends on live objects
  // alone.
  virtual MCErr LockServer(MCBoolean lock) = 0;

 protected:
  ~IMCClassFactory() = default;
};
