#include "hostsim/objects/Responder.h"

#include <string>

#include "hostsim/objects/CallLog.h"

namespace hostsim {

Responder::Responder() : RecordingObject("IMFResponder", 9) {
  AnswerAs(FromText("787A5705-EB6F-11D1-AB25-00600815AD45"));
  SetSlot(8, reinterpret_cast<Slot>(&RawNotifyFirstResponder));
}

int32_t Responder::RawNotifyFirstResponder(void* self, uint8_t isFirst) {
  const HostLock lock;
  auto* responder = Host<Responder>(self);
  // The host notes the flag before it may fail the call.
  responder->notifications_.push_back(isFirst);
  responder->Called("NotifyFirstResponder", std::to_string(isFirst));
  return kHostNoError;
}

}  // namespace hostsim
