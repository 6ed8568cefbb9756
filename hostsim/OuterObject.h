// The host's controlling object of an aggregated component. It counts the calls that the
// component forwards to it, so that every aggregation check is one line, as in Wine's
// aggregation tests. When given a responder it answers IID_IMFResponder with it; while
// told to, its Release answers 0xFFFFFFFF, which makes the component destroy itself.
#pragma once

#include "hostsim/RecordingObject.h"
#include "hostsim/Responder.h"

namespace hostsim {

class OuterObject : public RecordingObject {
 public:
  OuterObject() : RecordingObject("OuterObject", 3) {}

  void AnswerResponder(Responder* responder) { responder_ = responder; }
  void DestroyInnerOnRelease(bool destroy) { destroyInner_ = destroy; }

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
  int queryInterfaces_ = 0;
  int addRefs_ = 0;
  int releases_ = 0;
};

}  // namespace hostsim
