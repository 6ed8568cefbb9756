// TBasicObjectFactory: the class factory that the module hands out for any class
// identifier; it creates objects through the plug-in's class table, MakeCOMObject.
#pragma once

#include "MCCore/PublicAPI/BasicUnknown.h"
#include "abi/IMCClassFactory.h"

// The plug-in's table of creatable classes, supplied by the plug-in rather than the
// framework: a new object of the class named by `classId` with one reference, as a
// pointer to its TBasicUnknown base, or null when the class is not one of the plug-in's
// or no memory came back.
TBasicUnknown* MakeCOMObject(const MCGUID& classId);

// The class factory: remembers the class identifier it was made for and creates objects
// of that class through MakeCOMObject. Final, so that its operations call each other,
// and the class-object entry point calls them, directly.
class TBasicObjectFactory final : public TBasicUnknown, public IMCClassFactory {
 public:
  // A factory for `classId`, with one reference; any identifier is accepted here.
  explicit TBasicObjectFactory(const MCGUID& classId) : fClassID(classId) {}

  // Answers IID_IMCClassFactory; everything else as TBasicUnknown.
  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    if (iid == IID_IMCClassFactory) return AnswerInterface<IMCClassFactory>(result, this);
    return TBasicUnknown::QueryInterface(iid, result);
  }
  uint32_t AddRef() override { return TBasicUnknown::AddRef(); }
  uint32_t Release() override { return ReleaseAs(this); }

  // Makes an object of fClassID, wires it to `outer` and asks it for `iid`; the creation
  // reference is dropped again, so the object lives on only if *result received it.
  // A class the plug-in does not make, or no memory: kErrCannotCreate with *result
  // untouched. A null result address: kErrNoInterface, and nothing is created. An
  // exception from the look-up (an outer object's QueryInterface or AddRef) passes on
  // with the new object freed.
  MCErr CreateInstance(IMCUnknown* outer, const MCGUID& iid, void** result) override;
  MCErr LockServer(MCBoolean lock) override;

  // The class identifier the factory was made for.
  MCGUID fClassID;
};

// What the host sees of a factory: the identity's table pointer, the count and the outer
// object, the factory interface's table pointer, then the class identifier.
static_assert(sizeof(TBasicObjectFactory) == 48);
