// The gate every host call into a module object passes (CallSlot): when one is set, it is
// asked with the object and the slot before the object's table is read. A gate that finds
// the call must not be made does not return.
#pragma once

#include <atomic>

namespace hostsim {

using CallGate = void (*)(const void* object, int slot);

namespace internal {
inline std::atomic<CallGate>& Gate() {
  static std::atomic<CallGate> gate{nullptr};
  return gate;
}
}  // namespace internal

// Sets the gate of every later call; null sets none.
inline void SetCallGate(CallGate gate) {
  internal::Gate().store(gate);
}

// Asks the gate, when there is one, whether slot `slot` of `object` may be called.
inline void PassCallGate(const void* object, int slot) {
  if (CallGate gate = internal::Gate().load(std::memory_order_relaxed)) gate(object, slot);
}

}  // namespace hostsim
