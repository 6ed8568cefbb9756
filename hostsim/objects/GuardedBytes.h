// Bytes the host hands a component to read, placed so that the first byte past them
// starts a page nothing may touch: a component that reads past the value it was given
// stops there, at the read, where a debug heap would see nothing. The pages are the
// platform's (GuardedPages.h, its source in posix/ or win/).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hostsim {

class GuardedBytes {
 public:
  // A copy of `bytes`, ending where the inaccessible page begins.
  explicit GuardedBytes(const std::vector<uint8_t>& bytes);
  ~GuardedBytes();
  GuardedBytes(const GuardedBytes&) = delete;
  GuardedBytes& operator=(const GuardedBytes&) = delete;

  // The copy's first byte.
  void* Data() const { return data_; }

 private:
  void* pages_ = nullptr;
  size_t readable_ = 0;  // the bytes of the pages before the guard page
  uint8_t* data_ = nullptr;
};

}  // namespace hostsim
