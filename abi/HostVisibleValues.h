// The values the host reads from the module and that never change: the result codes the
// contract fixes, and where each exception that reaches the host says it was raised.
// Each is written here once, as the host sees it, whatever the framework's own files are
// called or wherever their lines fall.
#pragma once

#include <cstdint>

#include "abi/MCTypes.h"

// Result codes.
constexpr MCErr kNoErr = 0;
constexpr MCErr kErrNullObject = static_cast<MCErr>(0x80010002);
constexpr MCErr kErrPureVirtualCall = static_cast<MCErr>(0x80010003);
constexpr MCErr kErrFailed = static_cast<MCErr>(0x80010005);
constexpr MCErr kErrNotSupported = static_cast<MCErr>(0x80010006);
constexpr MCErr kErrNotImplemented = static_cast<MCErr>(0x80014001);
constexpr MCErr kErrNoInterface = static_cast<MCErr>(0x80014002);
constexpr MCErr kErrCannotCreate = static_cast<MCErr>(0x8001FFFF);
constexpr MCErr kErrRefCountUnderflow = static_cast<MCErr>(0xFFFFFFFE);

// Not an error: the answer of an outer object's Release that tells an aggregated
// object to destroy itself.
constexpr uint32_t kReleaseDestroysInner = 0xFFFFFFFF;

// The source file name and line that an exception reports to the host.
struct TMCExceptionSource {
  const char* fFile;  // null: no file is named
  int32_t fLine;      // 0 without a file
};

// A counted creation helper handed no object (its allocation failed): kErrNullObject.
inline constexpr TMCExceptionSource kCountedCreateFailedSource{"MCCountedPtrHelper.h", 166};
// The module base's own Release, reached when a module supplies none: kErrFailed.
inline constexpr TMCExceptionSource kBasicModuleReleaseSource{"BasicModule.cpp", 65};
// The module base's Initialize when the host gives no change channel: kErrFailed.
inline constexpr TMCExceptionSource kBasicModuleNoChangeChannelSource{"BasicModule.cpp", 132};
// A reference count taken below zero (kErrRefCountUnderflow) and, in the Windows DLL, a
// call of an operation that has no implementation (kErrPureVirtualCall): no place named.
inline constexpr TMCExceptionSource kUnnamedSource{nullptr, 0};
