// The host's responder (IMFResponder), as an outer object hands it to an aggregated
// module: it records the first-responder flags it is told (slot 8).
#pragma once

#include <vector>

#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

class Responder : public RecordingObject {
 public:
  Responder();

  // The flags of every NotifyFirstResponder call, in order.
  const std::vector<uint8_t>& Notifications() const { return notifications_; }
  // The operation whose failure by exception (ThrowFrom) the host notes the flag of first.
  static constexpr const char* kNotify = "NotifyFirstResponder";

 private:
  static int32_t RawNotifyFirstResponder(void* self, uint8_t isFirst);

  std::vector<uint8_t> notifications_;
};

}  // namespace hostsim
