/*
 * Renders result codes and reference counts as text: codes in hexadecimal with a name where one is
 * known, counts in decimal.
 */
#include "tools/mchost/ResultCodes.h"

#include <cstdio>

namespace mchost {

std::string DescribeCode(int32_t code) {
  char text[16];
  // A negative code such as an error prints as its unsigned bit pattern, for example 0x80014002.
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
  if (code == kNoErr) return std::string(text) + " (no error)";
  std::optional<std::string> name = hostsim::ResultCodeName(code);
  // A code with no name prints bare, as in "0x00000001".
  return name ? std::string(text) + " (" + *name + ")" : text;
}

std::string DescribeCount(uint32_t count) {
  return count == kReleaseDestroysInner ? "0xFFFFFFFF (kReleaseDestroysInner)"
                                        : std::to_string(count);
}

}  // namespace mchost
