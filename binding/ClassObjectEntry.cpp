/*
 * Creates a TBasicObjectFactory for classId, holds it in a counted pointer and answers with its
 * QueryInterface result for iid.
 */
#include "binding/ClassObjectEntry.h"

#include "MCCore/PublicAPI/BasicObjectFactory.h"

MCErr MCDllGetClassObject(const MCGUID& classId, const MCGUID& iid, void** result) {
  if (!result) return kErrNoInterface;
  TMCCountedPtr<TBasicObjectFactory> factory;
  TMCCountedCreateHelper<TBasicObjectFactory>{factory.OutParameter()} =
      new TBasicObjectFactory(classId);
  return factory->QueryInterface(iid, result);
}
