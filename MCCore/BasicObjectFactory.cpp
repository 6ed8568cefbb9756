#include "MCCore/PublicAPI/BasicObjectFactory.h"

#include "abi/Identifiers.h"

namespace {

// Lets go of an object that gave nothing out: without its outer object the release of
// its creation reference, its only one, destroys it.
void Discard(TBasicUnknown* object) {
  object->SetOuterUnknown(nullptr);
  object->Release();
}

}  // namespace

MCErr TBasicObjectFactory::CreateInstance(IMCUnknown* outer, const MCGUID& iid, void** result) {
  if (!result) return kErrNoInterface;
  TBasicUnknown* const object = MakeCOMObject(fClassID);
  if (!object) return kErrCannotCreate;
  object->SetOuterUnknown(outer);
  MCErr rc = kErrNoInterface;
  try {
    rc = object->QueryInterface(iid, result);
  } catch (...) {
    // The outer object failed the look-up by its exception (its QueryInterface, or the
    // AddRef of an answer, which then stays out of the slot): the host's exception passes
    // on, and the object it never received is freed.
    Discard(object);
    throw;
  }
  if (rc != kNoErr) {
    Discard(object);
    return rc;
  }
  // Drops the creation reference; when aggregated this balances the AddRef that the
  // object's QueryInterface forwarded to the outer object.
  object->Release();
  return rc;
}

MCErr TBasicObjectFactory::LockServer(MCBoolean) {
  return kNoErr;
}
