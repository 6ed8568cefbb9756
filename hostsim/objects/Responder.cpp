#include "hostsim/objects/Responder.h"

#include <string>

#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/HostException.h"

namespace hostsim {

Responder::Responder() : RecordingObject("IMFResponder", 9) {
  AnswerAs(FromText("787A5705-EB6F-11D1-AB25-00600815AD45"));
  SetSlot(8, reinterpret_cast<Slot>(&RawNotifyFirstResponder));
}

int32_t Responder::RawNotifyFirstResponder(void* self, uint8_t isFirst) {
  const HostLock lock;
  auto* responder = Host<Responder>(self);
  CallLog::Get().Record(responder->Name(), "NotifyFirstResponder", std::to_string(isFirst));
  responder->notifications_.push_back(isFirst);
  if (responder->throwOnNotify_) throw HostException("the host's responder failed");
  return kHostNoError;
}

}  // namespace hostsim
