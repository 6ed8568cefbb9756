// The host's multiprocessing service (IShSMPUtilities): it hands out the addresses of
// the host's per-thread storage index (slot 16) and in-main-SMP-process index (slot 17).
#pragma once

#include <cstdint>

#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

class SMPService : public RecordingObject {
 public:
  SMPService();

  // The addresses the two queries answer; null by default.
  void SetIndexAddresses(uintptr_t* tlsIndex, uintptr_t* isInMainSMPProcessIndex) {
    tlsIndex_ = tlsIndex;
    isInMainSMPProcessIndex_ = isInMainSMPProcessIndex;
  }

 private:
  static uintptr_t* RawGetTLSIndexPtr(void* self);
  static uintptr_t* RawGetIsInMainSMPProcessTLSIndexPtr(void* self);

  uintptr_t* tlsIndex_ = nullptr;
  uintptr_t* isInMainSMPProcessIndex_ = nullptr;
};

}  // namespace hostsim
