// The host's controlling object of an aggregated component. It counts the calls that the
// component forwards to it, so that every aggregation check is one line, as in Wine's
// aggregation tests. When given a responder it answers IID_IMFResponder with it; while
// told to, its Release answers 0xFFFFFFFF, which makes the component destroy itself.
// Its answers are the host's own: it may refuse with a code of its own and count from any
// base, and the component must pass each on unchanged.
#pragma once

#include <vector>

#include "hostsim/objects/RecordingObject.h"
#include "hostsim/objects/Responder.h"

namespace hostsim {

class OuterObject : public RecordingObject {
 public:
  OuterObject() : RecordingObject("OuterObject", 3) {}

  void AnswerResponder(Responder* responder) { responder_ = responder; }
  void DestroyInnerOnRelease(bool destroy) { destroyInner_ = destroy; }
  // What its last AddRef or Release answered.
  uint32_t LastCount() const { return lastCount_; }
  // What the result slot held when each QueryInterface reached it, in order.
  const std::vector<void*>& SlotsOnEntry() const { return slotsOnEntry_; }
  // What its last QueryInterface left in the result slot: its answer, or null.
  void* LastAnswer() const { return lastAnswer_; }

  int QueryInterfaces() const { return queryInterfaces_; }
  int AddRefs() const { return addRefs_; }
  int Releases() const { return releases_; }

 protected:
  int32_t QueryInterface(const Guid& iid, void** result) override;
  uint32_t AddRef() override;
  uint32_t Release() override;

 private:
  Responder* responder_ = nullptr;
  bool destroyInner_ = false;
  uint32_t lastCount_ = 0;
  std::vector<void*> slotsOnEntry_;
  void* lastAnswer_ = nullptr;
  int queryInterfaces_ = 0;
  int addRefs_ = 0;
  int releases_ = 0;
};

}  // namespace hostsim
