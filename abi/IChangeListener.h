// IChangeListener: what a host change channel calls on the objects registered with it.
#pragma once

#include "abi/HostInterfaces.h"

class IChangeListener : public IMCUnknown {
 public:
  virtual void DataChanged(IChangeChannel* channel, uint32_t message, IMCUnknown* data) = 0;  // 3

 protected:
  ~IChangeListener() = default;
};
