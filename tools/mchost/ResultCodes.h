// Result codes as the host reads them: hexadecimal with the framework's name.
#pragma once

#include <cstdint>
#include <string>

namespace mchost {

// The result codes a host of this framework reads, by the framework's names.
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

// "0x80014002 (kErrNoInterface)", "0x00000000 (no error)", "0x00000001".
std::string DescribeCode(int32_t code);

// A reference count as Release answers it: decimal, and 0xFFFFFFFF by its meaning.
std::string DescribeCount(uint32_t count);

}  // namespace mchost
