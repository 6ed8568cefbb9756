#include "hostsim/objects/HeldObject.h"

#include <utility>

namespace hostsim {

HeldObject::HeldObject(std::string name)
    : object_(std::move(name), 3), raw_(object_.Raw()), slot_(raw_) {
  // The slot's reference, kept apart from the object's own so that a release too many
  // is seen as such rather than as the object's end.
  object_.AddHostReference();
}

namespace {

const char* SlotText(const void* slot, const void* raw) {
  return slot == nullptr ? "null" : slot == raw ? "kept" : "overwritten";
}

}  // namespace

std::string HeldObject::State() const {
  return std::string(SlotText(slot_, raw_)) + ", released " + std::to_string(Releases());
}

std::string HeldObject::Consistent() const {
  return std::string(SlotText(slot_, raw_)) + ", released " + (slot_ == raw_ ? "0" : "1");
}

}  // namespace hostsim
