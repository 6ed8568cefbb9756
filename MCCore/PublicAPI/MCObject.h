// TMCObject: a base that adds no data and takes its objects' memory from the host.
//
// Example: an object of the plug-in's own in host memory.
//
// ```cpp
// // An object of the plug-in's own in host memory: `new` answers null when the host
// // gives none, and never throws.
// class TStroke : public TMCObject {
//  public:
//   float fWidth = 1.0f;
// };
//
// bool AddStroke(TStroke*& stroke) {
//   stroke = new TStroke;
//   return stroke != nullptr;
// }
// ```
#pragma once

#include <cstddef>
#include <type_traits>

// The base of every framework object whose memory comes from the host.
class TMCObject {
 public:
  // Memory from the host's object memory service, or null (never throws): null when
  // the service is missing, the host gives none, or `size` does not fit in 32 bits.
  static void* operator new(size_t size) noexcept;
  // Hands `memory` back to the host unchanged, null included; does nothing when the
  // memory service is missing.
  static void operator delete(void* memory) noexcept;
};

static_assert(std::is_empty_v<TMCObject>, "TMCObject adds no data");
