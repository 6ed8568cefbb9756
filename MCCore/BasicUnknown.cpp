#include "PublicAPI/BasicUnknown.h"

#include "constants/Identifiers.h"

int32_t gBasicComRefCount = 0;

MCErr TBasicUnknown::QueryInterface(const MCGUID& iid, void** result) {
  if (!result) return kErrNoInterface;
  if (iid == IID_IMCUnknown) return MCAnswerInterface<IMCUnknown>(result, this);
  if (fOuterUnknown) return fOuterUnknown->QueryInterface(iid, result);
  TMCCountedGetHelper<IMCUnknown>{result};
  return kErrNoInterface;
}

uint32_t TBasicUnknown::AddRef() {
  if (fOuterUnknown) return fOuterUnknown->AddRef();
  return static_cast<uint32_t>(++fRefCount);
}
