// A frame event as Encode writes it, built in a fixed buffer without allocating, so that
// a crash handler, or a thread that has stopped the thread it reports, can write it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mchost {

class FrameLine {
 public:
  // The event of the frame at `offset` within `module` ("" for an address in no module),
  // between two line feeds: the first ends anything the plug-in printed without one.
  FrameLine(const char* module, uint64_t offset, bool returnAddress);

  std::string_view Text() const { return {buffer_, used_}; }

 private:
  void Field(const char* text);
  void Hex(uint64_t value);
  void Raw(const char* text);
  void Put(char c);

  char buffer_[1024];
  size_t used_ = 0;
};

}  // namespace mchost
