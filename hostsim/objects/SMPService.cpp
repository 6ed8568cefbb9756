/*
 * Builds the 18-slot multiprocessing service and wires slots 16 and 17. Each trampoline records
 * its call under the host lock, then returns a stored address, which is null unless
 * SetIndexAddresses set it.
 */
#include "hostsim/objects/SMPService.h"

#include "hostsim/objects/CallLog.h"

namespace hostsim {

SMPService::SMPService() : RecordingObject("IShSMPUtilities", 18) {
  AnswerAs(FromText("900B69F1-701B-11D0-B2B5-00AA004B60E7"));
  SetSlot(16, reinterpret_cast<Slot>(&RawGetTLSIndexPtr));
  SetSlot(17, reinterpret_cast<Slot>(&RawGetIsInMainSMPProcessTLSIndexPtr));
}

uintptr_t* SMPService::RawGetTLSIndexPtr(void* self) {
  const HostLock lock;
  auto* service = Host<SMPService>(self);
  service->Called("GetTLSIndexPtr");
  return service->tlsIndex_;
}

uintptr_t* SMPService::RawGetIsInMainSMPProcessTLSIndexPtr(void* self) {
  const HostLock lock;
  auto* service = Host<SMPService>(self);
  service->Called("GetIsInMainSMPProcessTLSIndexPtr");
  return service->isInMainSMPProcessIndex_;
}

}  // namespace hostsim
