// The result codes that cross the interface, as a host of this framework reads them: the
// module's answers by the framework's names, and the host's own answers to the module.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hostsim {
// A user may take every code with `using namespace hostsim::result_codes;`.
inline namespace result_codes {

// The module's answers.
inline constexpr int32_t kNoErr = 0;
inline constexpr int32_t kErrNullObject = static_cast<int32_t>(0x80010002);
inline constexpr int32_t kErrPureVirtualCall = static_cast<int32_t>(0x80010003);
inline constexpr int32_t kErrFailed = static_cast<int32_t>(0x80010005);
inline constexpr int32_t kErrNotSupported = static_cast<int32_t>(0x80010006);
inline constexpr int32_t kErrNotImplemented = static_cast<int32_t>(0x80014001);
inline constexpr int32_t kErrNoInterface = static_cast<int32_t>(0x80014002);
inline constexpr int32_t kErrCannotCreate = static_cast<int32_t>(0x8001FFFF);
inline constexpr int32_t kErrRefCountUnderflow = static_cast<int32_t>(0xFFFFFFFE);
// Not an error: an outer object's Release answer that destroys the inner object.
inline constexpr uint32_t kReleaseDestroysInner = 0xFFFFFFFF;

// The host's answers to the module.
inline constexpr int32_t kHostNoError = kNoErr;
inline constexpr int32_t kHostNoInterface = kErrNoInterface;
inline constexpr uint32_t kHostReleaseDestroysInner = kReleaseDestroysInner;
// Answers a host may choose that no answer of the module shares: a refusal of its own, a
// base far from any count, and a "success" that is not 0.
inline constexpr int32_t kHostOwnRefusal = static_cast<int32_t>(0x80040155);
inline constexpr uint32_t kHostCountBase = 5000;
inline constexpr int32_t kHostOddSuccess = 0x00000003;

}  // namespace result_codes

// Whether `code` reports success: it is no error code. Error codes have the top bit set,
// as in the component model this one follows; 0 is the plain success, and 1 (the answer of
// several defaults) or any other code without that bit tells the host more of a success
// (as kHostOddSuccess does the module).
constexpr bool IsSuccess(int32_t code) {
  return code >= 0;
}

// What it means for a component that a call reached the runtime's handler of abstract
// operations (the DLL's raises kErrPureVirtualCall, libstdc++'s ends the process): the
// host called an operation of it through its table during or after its destruction.
inline constexpr const char* kAbstractCallMeaning = "the component was used after it was destroyed";

// The framework's name of one of the module's answers above ("kErrNoInterface"), or
// null for any other code.
std::optional<std::string> ResultCodeName(int32_t code);
// The code of such a name, or null.
std::optional<int32_t> ResultCodeNamed(const std::string& name);

// A code as the host reads it: "0x80014002 (kErrNoInterface)", "0x00000000 (no error)",
// "0x00000001", "0x80010003 (kErrPureVirtualCall: the component was used after it was
// destroyed)".
std::string DescribeCode(int32_t code);
// A reference count as Release answers it: decimal, and 0xFFFFFFFF by its meaning.
std::string DescribeCount(uint32_t count);
}  // namespace hostsim
