// Fixed-point factors, the powers of two and the six 3 x 3 permutation matrices.
#pragma once

#include <array>
#include <cstdint>

#include "abi/constants/Matrices.h"

// Turns a 16.16 fixed-point value into a real: 2^-16.
inline constexpr float fix2real = 1.0f / 65536.0f;
// The greatest 16.16 value below 1, 65535/65536: fix2real times 65535 in single
// precision, widened.
inline constexpr double realunder1 = static_cast<double>(fix2real * 65535.0f);

// Entry i holds 2^(i - 32), exactly: 2^-32 at entry 0, 1 at entry 32, 2^32 at entry 64.
inline constexpr std::array<float, 65> gPower2Coefs = [] {
  std::array<float, 65> coefs{};
  double power = 1.0 / 4294967296.0;  // 2^-32, exact
  for (float& coef : coefs) {
    coef = static_cast<float>(power);
    power *= 2.0;
  }
  return coefs;
}();
// 1: gPower2Coefs is filled (it is constant data, filled before load).
inline constexpr int32_t gPower2CoefsInitialized = 1;

// The six 3-by-3 permutation matrices.
inline constexpr TMatrix33Template<float> sPermutationMatrix[6] = {
    {{1, 0, 0, 0, 1, 0, 0, 0, 1}}, {{1, 0, 0, 0, 0, 1, 0, 1, 0}}, {{0, 1, 0, 1, 0, 0, 0, 0, 1}},
    {{0, 0, 1, 1, 0, 0, 0, 1, 0}}, {{0, 0, 1, 0, 1, 0, 1, 0, 0}}, {{0, 1, 0, 0, 0, 1, 1, 0, 0}},
};
