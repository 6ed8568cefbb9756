/*
 * Copies the bytes to the end of pages that sit just before a guard page, so the copy's last byte
 * is the last readable one. Empty input still maps one page. The destructor unmaps them.
 */
#include "hostsim/objects/GuardedBytes.h"

#include <cstring>
#include <new>

#include "hostsim/objects/GuardedPages.h"

namespace hostsim {

GuardedBytes::GuardedBytes(const std::vector<uint8_t>& bytes) {
  const size_t page = PageSize();
  readable_ = (bytes.size() + page - 1) / page * page;
  if (readable_ == 0) readable_ = page;
  pages_ = MapGuardedPages(readable_);
  if (!pages_) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(pages_) + readable_ - bytes.size();
  if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
}

GuardedBytes::~GuardedBytes() {
  UnmapGuardedPages(pages_, readable_);
}

}  // namespace hostsim
