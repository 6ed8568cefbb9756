// TBasicDataExchanger: the framework's base implementation of IExDataExchanger. It
// answers IID_IExDataExchanger and gives every operation a default, so that a
// component overrides only what it needs. Release, GetExtensionDataBuffer and
// GetParamsBufferSize are left to derived classes.
//
// Example: a component with one parameter that the host reads and writes by key.
//
// ```cpp
// // A component that keeps one parameter, key 1, a 32-bit value the host reads and writes.
// class TThickness : public TBasicDataExchanger {
//  public:
//   uint32_t Release() override { return ReleaseAs(this); }
//   void* GetExtensionDataBuffer() override { return nullptr; }
//   uint32_t GetParamsBufferSize() const override { return sizeof(fThickness); }
//   MCErr GetParameter(uint32_t key, void* data) override {
//     if (key != 1 || !data) return kErrNotImplemented;
//     *static_cast<int32_t*>(data) = fThickness;
//     return kNoErr;
//   }
//   MCErr SetParameter(uint32_t key, void* data) override {
//     if (key != 1 || !data) return kErrNotImplemented;
//     fThickness = *static_cast<const int32_t*>(data);
//     return kNoErr;
//   }
//
//  private:
//   int32_t fThickness = 4;
// };
// ```
#pragma once

#include "MCCore/PublicAPI/BasicUnknown.h"
#include "abi/IExDataExchanger.h"

class TBasicDataExchanger : public TBasicUnknown, public IExDataExchanger {
 public:
  // Answers IID_IExDataExchanger; everything else as TBasicUnknown.
  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    if (iid == IID_IExDataExchanger) return AnswerInterface<IExDataExchanger>(result, this);
    return TBasicUnknown::QueryInterface(iid, result);
  }
  uint32_t AddRef() override { return TBasicUnknown::AddRef(); }
  uint32_t Release() override = 0;  // add: uint32_t Release() override { return ReleaseAs(this); }

  // Makes no copy: empties *result (a null result address is tolerated).
  void Clone(IExDataExchanger** result, IMCUnknown* outer) override;
  // True whatever it is given.
  MCBoolean IsEqual(IExDataExchanger* /*other*/) override { return true; }
  MCErr GetParameter(uint32_t /*key*/, void* /*data*/) override { return kErrNotImplemented; }
  MCErr SetParameter(uint32_t /*key*/, void* /*data*/) override { return kErrNotImplemented; }
  void* GetExtensionDataBuffer() override = 0;
  MCErr ExtensionDataChanged() override { return kNoErr; }
  MCErr HandleEvent(int /*message*/, IMFResponder* /*source*/, void* /*data*/) override {
    return kErrNotImplemented;
  }
  MCErr SimpleHandleEvent(int /*message*/, IMFResponder* /*source*/, void* /*data*/) override {
    return kErrNotImplemented;
  }
  // No handler: sets `handler` to null.
  void GetUIHandler(TExUIHandler& handler) override;
  int16_t GetResID() override { return 0; }
  int32_t GetMiniPartID() override { return 0; }
  MCErr OverridesMiniPartID() override { return kErrNotImplemented; }
  MCErr InitComponent() override { return kErrNotSupported; }
  MCErr CopyComponentExtraData(IExDataExchanger* /*source*/) override { return kErrNotSupported; }
};
