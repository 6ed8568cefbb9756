// The base interface: every interface of the system begins with these three operations.
#pragma once

#include "abi/MCGUID.h"
#include "abi/MCTypes.h"

class IMCUnknown {
 public:
  // Stores the interface named by `iid`, with one added reference, in *result and
  // answers 0; otherwise answers kErrNoInterface with *result null.
  virtual MCErr QueryInterface(const MCGUID& iid, void** result) = 0;
  // Adds a reference; answers the count after the increment.
  virtual uint32_t AddRef() = 0;
  // Drops a reference; answers the count after the decrement, 0 when the object is gone.
  virtual uint32_t Release() = 0;

 protected:
  // Interfaces are never deleted through: each object deletes itself as its own type.
  ~IMCUnknown() = default;
};
