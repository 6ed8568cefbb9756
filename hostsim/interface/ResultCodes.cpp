/*
 * Names result codes for the host's messages. It adds to the code table a hexadecimal rendering, a
 * plain label for success, and the meaning of an abstract-call error.
 */
#include "hostsim/interface/ResultCodes.h"

#include <cstdio>

namespace hostsim {
namespace {

const struct {
  int32_t code;
  const char* name;
} kNames[] = {
    {kErrNullObject, "kErrNullObject"},
    {kErrPureVirtualCall, "kErrPureVirtualCall"},
    {kErrFailed, "kErrFailed"},
    {kErrNotSupported, "kErrNotSupported"},
    {kErrNotImplemented, "kErrNotImplemented"},
    {kErrNoInterface, "kErrNoInterface"},
    {kErrCannotCreate, "kErrCannotCreate"},
    {kErrRefCountUnderflow, "kErrRefCountUnderflow"},
};

}  // namespace

std::optional<std::string> ResultCodeName(int32_t code) {
  for (const auto& entry : kNames)
    if (entry.code == code) return entry.name;
  return std::nullopt;
}

std::optional<int32_t> ResultCodeNamed(const std::string& name) {
  for (const auto& entry : kNames)
    if (entry.name == name) return entry.code;
  return std::nullopt;
}

// Holds "0x", eight digits and the terminator, which is 11 of the 16 characters.
std::string DescribeCode(int32_t code) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<uint32_t>(code));
  // 0 is not in the name table, so it gets its own label.
  if (code == kNoErr) return std::string(text) + " (no error)";
  std::optional<std::string> name = ResultCodeName(code);
  // This code is in the table, so the name is present to extend.
  if (code == kErrPureVirtualCall) *name += std::string(": ") + kAbstractCallMeaning;
  // An unnamed code is shown bare, as in "0x00000001".
  return name ? std::string(text) + " (" + *name + ")" : text;
}

// Only the destroy answer is shown in hexadecimal. Every other count is shown in decimal, such as
// "3".
std::string DescribeCount(uint32_t count) {
  return count == kReleaseDestroysInner ? "0xFFFFFFFF (kReleaseDestroysInner)"
                                        : std::to_string(count);
}

}  // namespace hostsim
