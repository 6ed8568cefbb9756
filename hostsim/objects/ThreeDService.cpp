/*
 * Builds the 113-slot 3D utilities service and wires slots 57 and 112. Each trampoline records its
 * call under the host lock, then answers from the values the test set.
 */
#include "hostsim/objects/ThreeDService.h"

#include "hostsim/objects/CallLog.h"

namespace hostsim {

ThreeDService::ThreeDService() : RecordingObject("I3DShUtilities", 113) {
  AnswerAs(FromText("031DD1DC-024E-11D2-8F2E-00609798E77D"));
  SetSlot(57, reinterpret_cast<Slot>(&RawGetChangeChannel));
  SetSlot(112, reinterpret_cast<Slot>(&RawIsRenderingNode));
}

int32_t ThreeDService::RawGetChangeChannel(void* self, void** channel) {
  const HostLock lock;
  auto* service = Host<ThreeDService>(self);
  // The detail names the outcome ahead of time, since a call set to fail throws inside Called
  // before the rest runs.
  service->Called("GetChangeChannel", service->Throws("GetChangeChannel") ? "throws"
                                      : service->channel_                 ? "a channel"
                                                                          : "none");
  if (!service->channel_) return kHostNoInterface;
  service->channel_->AddHostReference();
  *channel = service->channel_->Raw();
  return kHostNoError;
}

unsigned char ThreeDService::RawIsRenderingNode(void* self) {
  const HostLock lock;
  auto* service = Host<ThreeDService>(self);
  service->Called("IsRenderingNode", std::to_string(static_cast<int>(service->renderingNode_)));
  return service->renderingNode_;
}

}  // namespace hostsim
