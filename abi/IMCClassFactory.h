// IMCClassFactory: the interface through which the host creates a module's components.
#pragma once

#include "abi/IMCUnknown.h"

class IMCClassFactory : public IMCUnknown {
 public:
  // Creates an object of the factory's class, aggregated under `outer` when it is given
  // (no reference is taken on it), and stores its `iid` interface in *result.
  virtual MCErr CreateInstance(IMCUnknown* outer, const MCGUID& iid, void** result) = 0;
  // Accepted and ignored: whether the module can unload depends on live objects alone.
  virtual MCErr LockServer(MCBoolean lock) = 0;

 protected:
  ~IMCClassFactory() = default;
};
