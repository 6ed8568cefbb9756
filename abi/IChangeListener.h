// IChangeListener: what a host change channel calls on the objects registered with it.
// A module registers its listener with the channel in I3DExModule::Initialize and
// unregisters it in Destroy; the host reaches the listener only through that
// registration, never through QueryInterface.
#pragma once

#include "abi/HostInterfaces.h"

class IChangeListener : public IMCUnknown {
 public:
  // Slot 3. Called by the channel, while the listener is registered, when something the
  // channel watches changes. `channel`, `message` and `data` are the host's, borrowed for
  // the call.
  virtual void DataChanged(IChangeChannel* channel, uint32_t message, IMCUnknown* data) = 0;

 protected:
  ~IChangeListener() = default;
};
