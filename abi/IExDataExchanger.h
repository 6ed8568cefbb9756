// IExDataExchanger: how every extension component exchanges its data with the host.
#pragma once

#include "abi/ExtensionHostTypes.h"
#include "abi/HostInterfaces.h"
#include "abi/IMCUnknown.h"

class IExDataExchanger;

// The host's handler of user-interface messages for a group of components.
using TExUIHandler = int (*)(int message, IMFResponder* source, void* data,
                             const TMCPtrArray<IExDataExchanger>& exchangers);

class IExDataExchanger : public IMCUnknown {
 public:
  virtual void Clone(IExDataExchanger** result, IMCUnknown* outer) = 0;                // slot 3
  virtual MCBoolean IsEqual(IExDataExchanger* other) = 0;                              // slot 4
  virtual MCErr GetParameter(uint32_t key, void* data) = 0;                            // slot 5
  virtual MCErr SetParameter(uint32_t key, void* data) = 0;                            // slot 6
  virtual void* GetExtensionDataBuffer() = 0;                                          // slot 7
  virtual MCErr ExtensionDataChanged() = 0;                                            // slot 8
  virtual MCErr HandleEvent(int message, IMFResponder* source, void* data) = 0;        // slot 9
  virtual MCErr SimpleHandleEvent(int message, IMFResponder* source, void* data) = 0;  // 10
  virtual void GetUIHandler(TExUIHandler& handler) = 0;                                // slot 11
  virtual int16_t GetResID() = 0;                                                      // slot 12
  virtual int32_t GetMiniPartID() = 0;                                                 // slot 13
  virtual MCErr OverridesMiniPartID() = 0;                                             // slot 14
  virtual MCErr InitComponent() = 0;                                                   // slot 15
  virtual MCErr CopyComponentExtraData(IExDataExchanger* source) = 0;                  // slot 16
  virtual uint32_t GetParamsBufferSize() const = 0;                                    // slot 17

 protected:
  ~IExDataExchanger() = default;
};
