// Basic types and result codes shared by the module and its host.
#pragma once

#include <cstdint>

// A 32-bit signed result code: 0 for success, the named values below otherwise.
using MCErr = int32_t;

// A Boolean as the host passes it: one unsigned byte, zero is false.
using MCBoolean = unsigned char;

// Marks the functions and types that the module exports to its host.
#if defined(_WIN32)
#define MC_EXPORT __declspec(dllexport)
#define MC_EXPORT_TYPE
#else
#define MC_EXPORT __attribute__((visibility("default")))
#define MC_EXPORT_TYPE __attribute__((visibility("default")))
#endif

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
