/*
 * Each override returns a fixed answer: a null buffer, the Modeler.h constants, kNoErr or no tool
 * bars; Release passes this object to ReleaseAs.
 */
#include "plugin/Modeler.h"

uint32_t TModeler::Release() {
  return ReleaseAs(this);
}

void* TModeler::GetExtensionDataBuffer() {
  return nullptr;
}

int16_t TModeler::GetResID() {
  return kModelerResID;
}

uint32_t TModeler::GetParamsBufferSize() const {
  return kModelerParamsBufferSize;
}

MCErr TModeler::Activate() {
  return kNoErr;
}

MCErr TModeler::Deactivate() {
  return kNoErr;
}

uint32_t TModeler::GetPrefsBufferSize() const {
  return kModelerPrefsBufferSize;
}

void TModeler::GetToolBarsInfo(TMCArray<TToolBarInfo>&) {}
