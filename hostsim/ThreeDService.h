// The host's 3D utilities (I3DShUtilities, 113 slots): whether the host runs as a
// rendering node (slot 112).
#pragma once

#include "hostsim/RecordingObject.h"

namespace hostsim {

class ThreeDService : public RecordingObject {
 public:
  ThreeDService();

  // The byte IsRenderingNode answers; 0 by default.
  void SetRenderingNode(unsigned char answer) { renderingNode_ = answer; }

 private:
  static unsigned char RawIsRenderingNode(void* self);

  unsigned char renderingNode_ = 0;
};

}  // namespace hostsim
