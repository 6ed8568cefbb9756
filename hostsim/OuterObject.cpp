/*
 * Answers the component's forwarded calls as the controlling object of an aggregate and counts
 * each one. QueryInterface hands out the responder for one identifier and leaves every other
 * identifier to RecordingObject. Release still lowers the real count before it picks its answer.
 */
#include "hostsim/OuterObject.h"

namespace hostsim {

int32_t OuterObject::QueryInterface(const Guid& iid, void** result) {
  ++queryInterfaces_;
  // The responder gets a host reference before its raw pointer leaves, because the caller will
  // release what it receives.
  if (responder_ && iid == FromText("787A5705-EB6F-11D1-AB25-00600815AD45")) {
    responder_->AddHostReference();
    *result = responder_->Raw();
    return kHostNoError;
  }
  return RecordingObject::QueryInterface(iid, result);
}

uint32_t OuterObject::AddRef() {
  ++addRefs_;
  return RecordingObject::AddRef();
}

uint32_t OuterObject::Release() {
  ++releases_;
  const uint32_t count = RecordingObject::Release();
  // The base count is lowered either way, so a forced destroy answer still releases once.
  return destroyInner_ ? kHostReleaseDestroysInner : count;
}

}  // namespace hostsim
