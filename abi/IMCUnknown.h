// IMCUnknown: the base interface. Every interface of the system begins with these three
// operations, in slots 0, 1 and 2.
//
// Who calls: the host, on whichever of its threads it is running, and the module itself.
// Counts are plain integers: no object may be driven from two threads at once.
// Ownership: a stored interface pointer holds one reference; whoever holds it gives it
// back with Release. Arguments are borrowed for the length of the call.
//
// Example: a QueryInterface written by hand that keeps the rule of slot 0 (a framework
// object derives from TBasicUnknown instead, which keeps it).
//
// ```cpp
// #include "abi/Identifiers.h"
//
// class TPing final : public IMCUnknown {
//  public:
//   MCErr QueryInterface(const MCGUID& iid, void** result) override {
//     if (!result) return kErrNoInterface;
//     IMCUnknown* held = static_cast<IMCUnknown*>(*result);
//     *result = nullptr;
//     if (held) held->Release();  // what textbook COM code leaves out
//     if (iid != IID_IMCUnknown) return kErrNoInterface;
//     *result = static_cast<IMCUnknown*>(this);
//     AddRef();
//     return kNoErr;
//   }
//   uint32_t AddRef() override { return ++fCount; }
//   uint32_t Release() override {
//     if (--fCount > 0) return fCount;
//     delete this;
//     return 0;
//   }
//
//  private:
//   uint32_t fCount = 1;
// };
// ```
#pragma once

#include "abi/HostVisibleValues.h"
#include "abi/MCGUID.h"
#include "abi/MCTypes.h"

// The base interface (IID_IMCUnknown): an object's identity and reference counting.
class IMCUnknown {
 public:
  // Slot 0. Called to reach another interface of the same object. *result comes in
  // holding null or a reference that the caller gives up with the call: the callee
  // releases that reference before it stores its answer, on failure as well as on
  // success. It then stores the interface named by `iid`, with one added reference that
  // passes to the caller, in *result and answers 0; otherwise it answers kErrNoInterface
  // with *result null. An aggregated object hands an identifier it does not answer to
  // its outer object with *result as it came. Textbook COM code, which overwrites
  // *result without releasing what it held, leaks that reference and fails mchost: a
  // class derived from TBasicUnknown answers its identifiers through AnswerInterface and
  // passes the others to its base class's QueryInterface, and both keep this rule.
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
