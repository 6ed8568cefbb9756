// The host's 3D utilities (I3DShUtilities, 113 slots): the change channel (slot 57) and
// whether the host runs as a rendering node (slot 112).
#pragma once

#include "hostsim/objects/ChangeChannel.h"
#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

class ThreeDService : public RecordingObject {
 public:
  ThreeDService();

  // The byte IsRenderingNode answers; 0 by default.
  void SetRenderingNode(unsigned char answer) { renderingNode_ = answer; }
  // The channel GetChangeChannel hands out, with one reference each time; with none (the
  // default) it refuses and leaves the module's pointer null.
  void SetChangeChannel(ChangeChannel* channel) { channel_ = channel; }

 private:
  static int32_t RawGetChangeChannel(void* self, void** channel);
  static unsigned char RawIsRenderingNode(void* self);

  ChangeChannel* channel_ = nullptr;
  unsigned char renderingNode_ = 0;
};

}  // namespace hostsim
