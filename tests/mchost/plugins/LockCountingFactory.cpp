// The framework's class factory, copied with one change: LockServer counts locks as
// references, so that a lock the host takes and never gives back keeps the factory.
// Linked in place of the framework's own.
#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "abi/Identifiers.h"

MCErr TBasicObjectFactory::CreateInstance(IMCUnknown* outer, const MCGUID& iid, void** result) {
  if (!result) return kErrNoInterface;
  TBasicUnknown* const object = MakeCOMObject(fClassID);
  if (!object) return kErrCannotCreate;
  object->SetOuterUnknown(outer);
  const MCErr rc = object->QueryInterface(iid, result);
  // An object that gave nothing out is not kept: without its outer object the release
  // below destroys it.
  if (rc != kNoErr) object->SetOuterUnknown(nullptr);
  // Drops the creation reference; when aggregated this balances the AddRef that the
  // object's QueryInterface forwarded to the outer object.
  object->Release();
  return rc;
}

MCErr TBasicObjectFactory::LockServer(MCBoolean lock) {
  if (lock)
    AddRef();
  else
    Release();
  return kNoErr;
}
