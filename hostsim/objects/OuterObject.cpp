/*
 * Counts each IUnknown call forwarded to the outer object and keeps its latest result.
 * QueryInterface also logs what the slot held on entry, and hands out the responder for its
 * identifier once one is set.
 */
#include "hostsim/objects/OuterObject.h"

namespace hostsim {

int32_t OuterObject::QueryInterface(const Guid& iid, void** result) {
  ++queryInterfaces_;
  slotsOnEntry_.push_back(*result);
  if (responder_ && iid == FromText("787A5705-EB6F-11D1-AB25-00600815AD45")) {
    responder_->AddHostReference();
    *result = lastAnswer_ = responder_->Raw();
    return SuccessCode();
  }
  const int32_t answer = RecordingObject::QueryInterface(iid, result);
  lastAnswer_ = *result;
  return answer;
}

uint32_t OuterObject::AddRef() {
  ++addRefs_;
  lastCount_ = RecordingObject::AddRef();
  return lastCount_;
}

uint32_t OuterObject::Release() {
  ++releases_;
  const uint32_t count = RecordingObject::Release();
  // The base Release still runs and takes the reference back; only its answer is replaced while
  // DestroyInnerOnRelease is set.
  lastCount_ = destroyInner_ ? kHostReleaseDestroysInner : count;
  return lastCount_;
}

}  // namespace hostsim
