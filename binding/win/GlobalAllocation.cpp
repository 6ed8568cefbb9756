// Global allocation inside the DLL: every C++ allocation, the standard library's own
// included, takes object memory from the host's memory service, as TMCObject does.
//
// Without memory from the host (no memory service, or the host gives none) the plain
// forms throw std::bad_alloc, as the standard requires, and the nothrow forms answer
// null. Release hands any pointer, null included, to the host while the service is
// there and does nothing without it.
#include <cstddef>
#include <new>

#include "MCCore/PublicAPI/MCObject.h"

void* operator new(std::size_t size) {
  if (void* memory = TMCObject::operator new(size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return TMCObject::operator new(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return TMCObject::operator new(size);
}

void operator delete(void* memory) noexcept {
  TMCObject::operator delete(memory);
}
void operator delete[](void* memory) noexcept {
  TMCObject::operator delete(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  TMCObject::operator delete(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  TMCObject::operator delete(memory);
}
