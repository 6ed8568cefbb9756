// A host change channel (IChangeChannel): it records the listener pointers that the
// module registers (slot 3, AddListener) and unregisters (slot 4, RemoveListener).
#pragma once

#include <set>
#include <vector>

#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

class ChangeChannel : public RecordingObject {
 public:
  ChangeChannel();

  const std::vector<void*>& Added() const { return added_; }
  const std::vector<void*>& Removed() const { return removed_; }
  // How many listeners are registered now: a RemoveListener of one that is not (whose
  // AddListener failed) takes none away.
  size_t Listening() const { return listening_.size(); }
  // AddListener and RemoveListener answer `code`, which the module does not read
  // (0 by default).
  void AnswerWith(int32_t code) { answer_ = code; }

 private:
  static int32_t RawAddListener(void* self, void* listener);
  static int32_t RawRemoveListener(void* self, void* listener);

  std::vector<void*> added_;
  std::vector<void*> removed_;
  std::multiset<void*> listening_;
  int32_t answer_ = kHostNoError;
};

}  // namespace hostsim
