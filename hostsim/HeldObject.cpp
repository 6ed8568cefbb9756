#include "hostsim/HeldObject.h"

#include <utility>

namespace hostsim {

HeldObject::HeldObject(std::string name)
    : object_(std::move(name), 3), raw_(object_.Raw()), slot_(raw_) {
  // The slot's reference, kept apart from the object's own so that a release too many
  // is seen as such rather than as the object's end.
  object_.AddHostReference();
}

std::string HeldObject::State() const {
  const char* slot = slot_ == nullptr ? "null" : slot_ == raw_ ? "kept" : "overwritten";
  return std::string(slot) + ", released " + std::to_string(Releases());
}

}  // namespace hostsim
