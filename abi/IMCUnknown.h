// IMCUnknown: the base interface. Every interface of the system begins with these three
// operations, in slots 0, 1 and 2.
//
// Who calls: the host, on whichever of its threads it is running, and the module itself.
// Counts are plain integers: no object may be driven from two threads at once.
// Ownership: a stored interface pointer holds one reference; whoever holds it gives it
// back with Release. Arguments are borrowed for the length of the call.
#pragma once

#include "abi/HostVisibleValues.h"
#include "abi/MCGUID.h"
#include "abi/MCTypes.h"

// The base interface (IID_IMCUnknown): an object's identity and reference counting.
class IMCUnknown {
 public:
  // Slot 0. Called to reach another interface of the same object. Stores the interface
  // named by `iid`, with one added reference that passes to the caller, in *result and
  // answers 0; otherwise answers kErrNoInterface with *result null.
  virtual MCErr QueryInterface(const MCGUID& iid, void** result) = 0;
  // Slot 1. Called when the caller keeps another copy of the pointer. Adds a reference;
  // answers the count after the increment.
  virtual uint32_t AddRef() = 0;
  // Slot 2. Called when the caller gives up a copy. Drops a reference; answers the count
  // after the decrement, 0 when the object is gone (it deletes itself).
  virtual uint32_t Release() = 0;

 protected:
  // Interfaces are never deleted through: each object deletes itself as its own type.
  ~IMCUnknown() = default;
};
