#include "tools/mchost/ResultCodes.h"

#include <cstdio>

namespace mchost {

std::string DescribeCode(int32_t code) {
  static const struct {
    int32_t code;
    const char* name;
  } kNames[] = {
      {0, "no error"},
      {kErrNullObject, "kErrNullObject"},
      {kErrPureVirtualCall, "kErrPureVirtualCall"},
      {kErrFailed, "kErrFailed"},
      {kErrNotSupported, "kErrNotSupported"},
      {kErrNotImplemented, "kErrNotImplemented"},
      {kErrNoInterface, "kErrNoInterface"},
      {kErrCannotCreate, "kErrCannotCreate"},
      {kErrRefCountUnderflow, "kErrRefCountUnderflow"},
  };
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
  for (const auto& entry : kNames)
    if (entry.code == code) return std::string(text) + " (" + entry.name + ")";
  return text;
}

std::string DescribeCount(uint32_t count) {
  return count == kReleaseDestroysInner ? "0xFFFFFFFF (kReleaseDestroysInner)"
                                        : std::to_string(count);
}

}  // namespace mchost
