/*
 * Maps the module's result codes to the framework's names and back, with a linear search over one
 * fixed table.
 */
#include "hostsim/ResultCodes.h"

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

// The first matching entry wins. A code outside the table, including 0, gives none.
std::optional<std::string> ResultCodeName(int32_t code) {
  for (const auto& entry : kNames)
    if (entry.code == code) return entry.name;
  return std::nullopt;
}

// The comparison is by content, because std::string is compared with the entry's C string.
std::optional<int32_t> ResultCodeNamed(const std::string& name) {
  for (const auto& entry : kNames)
    if (entry.name == name) return entry.code;
  return std::nullopt;
}

}  // namespace hostsim
