// Basic types shared by the module and its host.
#pragma once

#include <cstdint>

// A 32-bit signed result code: 0 for success, else one of abi/HostVisibleValues.h.
using MCErr = int32_t;

// A Boolean as the host passes it: one unsigned byte, zero is false.
using MCBoolean = unsigned char;

// Marks the functions and types that the module exports to its host.
#if defined(_WIN32)
#define MC_EXPORT __declspec(dllexport)
#define MC_EXPORT_TYPE
#else
#define MC_EXPORT __attribute__((visibility("default")))
// Marks a type whose run-time type information the module exports.
#define MC_EXPORT_TYPE __attribute__((visibility("default")))
#endif
