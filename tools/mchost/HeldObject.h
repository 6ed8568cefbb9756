// A host object placed in an out-parameter with one reference, for checking what the
// module does with it: empty the slot and release the reference, or leave both alone.
#pragma once

#include <string>

#include "hostsim/RecordingObject.h"

namespace mchost {

class HeldObject {
 public:
  explicit HeldObject(const char* name) : object_(name, 3), raw_(object_.Raw()), slot_(raw_) {
    object_.AddHostReference();  // the slot's reference
  }
  HeldObject(const HeldObject&) = delete;
  HeldObject& operator=(const HeldObject&) = delete;

  void** Slot() { return &slot_; }
  std::string ReleaseCall() const { return object_.Name() + ".Release"; }
  // "null, released 1", "kept, released 0".
  std::string State() const {
    const char* slot = slot_ == nullptr ? "null" : slot_ == raw_ ? "kept" : "overwritten";
    return std::string(slot) + ", released " + std::to_string(2 - object_.RefCount());
  }
  static std::string Emptied() { return "null, released 1"; }
  static std::string Untouched() { return "kept, released 0"; }

 private:
  hostsim::RecordingObject object_;
  void* const raw_;
  void* slot_;
};

}  // namespace mchost
