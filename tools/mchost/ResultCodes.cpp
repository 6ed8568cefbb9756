#include "tools/mchost/ResultCodes.h"

#include <cstdio>

namespace mchost {

std::string DescribeCode(int32_t code) {
  static const struct {
    uint32_t value;
    const char* name;
  } kNames[] = {
      {0x00000000, "no error"},
      {0x80010002, "kErrNullObject"},
      {0x80010003, "kErrPureVirtualCall"},
      {0x80010005, "kErrFailed"},
      {0x80010006, "kErrNotSupported"},
      {0x80014001, "kErrNotImplemented"},
      {0x80014002, "kErrNoInterface"},
      {0x8001FFFF, "kErrCannotCreate"},
      {0xFFFFFFFE, "kErrRefCountUnderflow"},
  };
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
  for (const auto& entry : kNames)
    if (entry.value == static_cast<uint32_t>(code))
      return std::string(text) + " (" + entry.name + ")";
  return text;
}

std::string DescribeCount(uint32_t count) {
  return count == 0xFFFFFFFF ? "0xFFFFFFFF (kReleaseDestroysInner)" : std::to_string(count);
}

}  // namespace mchost
