#include "extension/BasicDataExchanger.h"

#include "abi/Identifiers.h"

void TBasicDataExchanger::Clone(IExDataExchanger** result, IMCUnknown*) {
  TMCCountedGetHelper<IExDataExchanger>{result};
}

MCBoolean TBasicDataExchanger::IsEqual(IExDataExchanger*) {
  return true;
}

MCErr TBasicDataExchanger::GetParameter(uint32_t, void*) {
  return kErrNotImplemented;
}

MCErr TBasicDataExchanger::SetParameter(uint32_t, void*) {
  return kErrNotImplemented;
}

MCErr TBasicDataExchanger::ExtensionDataChanged() {
  return kNoErr;
}

MCErr TBasicDataExchanger::HandleEvent(int, IMFResponder*, void*) {
  return kErrNotImplemented;
}

MCErr TBasicDataExchanger::SimpleHandleEvent(int, IMFResponder*, void*) {
  return kErrNotImplemented;
}

void TBasicDataExchanger::GetUIHandler(TExUIHandler& handler) {
  handler = nullptr;
}

int16_t TBasicDataExchanger::GetResID() {
  return 0;
}

int32_t TBasicDataExchanger::GetMiniPartID() {
  return 0;
}

MCErr TBasicDataExchanger::OverridesMiniPartID() {
  return kErrNotImplemented;
}

MCErr TBasicDataExchanger::InitComponent() {
  return kErrNotSupported;
}

MCErr TBasicDataExchanger::CopyComponentExtraData(IExDataExchanger*) {
  return kErrNotSupported;
}
