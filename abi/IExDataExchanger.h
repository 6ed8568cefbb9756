// IExDataExchanger: how every extension component exchanges its data with the host:
// parameters by key, an extension data buffer, events from the host's user interface,
// resource and mini-part identifiers, and copying between components.
//
// The host calls these on its own threads, one call at a time per object. Arguments are
// the host's, borrowed for the call; an interface stored in an out-parameter carries one
// reference that passes to the caller.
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
  // Slot 3. Asked for a copy of the component, aggregated under `outer` when given; the
  // copy, if any, is stored in *result with one reference for the caller.
  virtual void Clone(IExDataExchanger** result, IMCUnknown* outer) = 0;
  // Slot 4. Asked whether `other` holds the same data as this component.
  virtual MCBoolean IsEqual(IExDataExchanger* other) = 0;
  // Slots 5 and 6. The host reads and writes one parameter, named by `key`, through
  // `data`, which the host owns.
  virtual MCErr GetParameter(uint32_t key, void* data) = 0;
  virtual MCErr SetParameter(uint32_t key, void* data) = 0;
  // Slot 7. The component's extension data buffer, which the component owns, or null.
  virtual void* GetExtensionDataBuffer() = 0;
  // Slot 8. Called after the host has changed the extension data buffer.
  virtual MCErr ExtensionDataChanged() = 0;
  // Slots 9 and 10. A message from the host's user interface, sent by `source`.
  virtual MCErr HandleEvent(int message, IMFResponder* source, void* data) = 0;
  virtual MCErr SimpleHandleEvent(int message, IMFResponder* source, void* data) = 0;
  // Slot 11. Asked for the component's user-interface handler, stored in `handler`.
  virtual void GetUIHandler(TExUIHandler& handler) = 0;
  // Slot 12. The identifier of the component's resources (a signed 16-bit value).
  virtual int16_t GetResID() = 0;
  // Slots 13 and 14. The component's mini-part identifier, and whether it overrides the
  // host's.
  virtual int32_t GetMiniPartID() = 0;
  virtual MCErr OverridesMiniPartID() = 0;
  // Slot 15. Called once the host has created the component, before it uses it.
  virtual MCErr InitComponent() = 0;
  // Slot 16. Asked to copy the data beyond the parameters from `source`.
  virtual MCErr CopyComponentExtraData(IExDataExchanger* source) = 0;
  // Slot 17. The byte size of the component's parameter buffer.
  virtual uint32_t GetParamsBufferSize() const = 0;

 protected:
  ~IExDataExchanger() = default;
};
