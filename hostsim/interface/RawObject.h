// The host's side of the binary interface, written without the module's headers.
//
// A host object, as the module sees it, is a pointer to a table of functions whose first
// parameter is the object itself. The simulated host builds such tables by hand, so a
// slot that the module's declarations put in the wrong place shows up as a wrong call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "hostsim/interface/CallGate.h"

namespace hostsim {

// The host's own 16-byte identifier.
struct Guid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
static_assert(sizeof(Guid) == 16);

bool operator==(const Guid& a, const Guid& b);
// XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX.
std::string ToText(const Guid& id);
// The inverse of ToText; the text must be well formed.
Guid FromText(const char* text);

// A generic entry of a function table; each slot is cast to its real type to be called.
using Slot = void (*)();

class RecordingObject;

// What the module holds: the table pointer first, then the way back to the C++ object.
struct RawHeader {
  const Slot* table;
  RecordingObject* owner;
};

// Calls slot `slot` of a module object through its table, as the host does, once the
// call gate (CallGate.h) lets it.
template <class R, class... A>
R CallSlot(void* object, int slot, A... args) {
  PassCallGate(object, slot);
  const Slot* table = *static_cast<const Slot* const*>(object);
  return reinterpret_cast<R (*)(void*, A...)>(table[slot])(object, args...);
}

// The C++ object behind a raw pointer that the module passed back to the host.
inline RecordingObject* OwnerOf(void* raw) {
  return static_cast<RawHeader*>(raw)->owner;
}

}  // namespace hostsim
