// The writable memory of a loaded library as the loader left it, kept so that it can be
// written back: a fuzz target that loads a plug-in once brings it back to its loaded
// state before each input, as if it had been loaded afresh.
#pragma once

#include <cstdint>
#include <vector>

class LoadedImage {
 public:
  // Keeps the writable memory, as it is now, of the library that dlopen gave `handle`
  // for: its writable segments but for the part the loader made read-only after
  // relocation, for the statics built on their first use (each with a guard variable,
  // found in the library's symbol table), which live from their first use to the unload
  // as they would in one load and are never built twice, and for clang's profile
  // counters, which add up over the whole process.
  explicit LoadedImage(void* handle);
  // Writes back what was kept.
  void Restore() const;

 private:
  struct Range {
    uintptr_t begin;
    std::vector<uint8_t> kept;
  };
  std::vector<Range> ranges_;
};
