// A host object placed in an out-parameter with one reference, for checking what the
// module does with it: empty the slot and release the reference, or leave both alone.
#pragma once

#include <string>

#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

class HeldObject {
 public:
  explicit HeldObject(std::string name);
  HeldObject(const HeldObject&) = delete;
  HeldObject& operator=(const HeldObject&) = delete;

  // The out-parameter, holding the object.
  void** Slot() { return &slot_; }
  // The object as it was placed in the slot.
  void* Raw() { return raw_; }
  // What the module stored in the slot in place of the object, or null.
  void* Replacement() const { return slot_ != raw_ ? slot_ : nullptr; }
  // How often the module released the slot's reference.
  int Releases() const { return 2 - object_.RefCount(); }
  // "NAME.Release", as the call log names the release of the slot's reference.
  std::string ReleaseCall() const { return object_.Name() + ".Release"; }
  // "null, released 1", "kept, released 0", "overwritten, released 1".
  std::string State() const;
  // State() as the contract wants it after what the module did to the slot: the held
  // reference given back exactly when the slot no longer holds it.
  std::string Consistent() const;
  static std::string Emptied() { return "null, released 1"; }
  static std::string Untouched() { return "kept, released 0"; }

 private:
  RecordingObject object_;
  void* const raw_;
  void* slot_;
};

}  // namespace hostsim
