// Raw memory blocks from the host, and the foundation library's two memory helpers.
// Every host thread may allocate and free at once: the functions keep no state of their
// own, and the host's memory service is called on the calling thread.
#pragma once

#include <cstddef>
#include <cstring>

// A block of `size` bytes from the host's memory service, or null: null when the
// service is missing, the host gives none, or `size` does not fit in 32 bits.
// A size of 0 is passed on to the host unchanged.
void* MCmalloc(size_t size);

// Hands a block from MCmalloc back to the host. Null, or a missing memory service,
// makes no host call.
void MCfree(void* block);

// Copies `byteCount` bytes; the regions must not overlap.
inline void MCmemcpy(void* destination, const void* source, unsigned long byteCount) {
  std::memcpy(destination, source, byteCount);
}

// Sets `byteCount` bytes at `destination` to `value` (the value comes first).
inline void MCmemfill8(char value, void* destination, unsigned long byteCount) {
  std::memset(destination, value, byteCount);
}
