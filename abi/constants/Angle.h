// An angle in radians, and the common angles: degrees times pi/180, computed in double
// precision and rounded to float.
#pragma once

#include <numbers>

// An angle.
struct TAngle {
  float fRadians;  // the angle in radians

  // The angles of their names.
  static const TAngle kZero, k45Degrees, k90Degrees, k180Degrees, k270Degrees, k360Degrees;

  // The angle of `degrees`, in radians rounded to float.
  static constexpr TAngle FromDegrees(double degrees) {
    return {static_cast<float>(degrees * (std::numbers::pi / 180.0))};
  }
};

inline constexpr TAngle TAngle::kZero = FromDegrees(0);
inline constexpr TAngle TAngle::k45Degrees = FromDegrees(45);
inline constexpr TAngle TAngle::k90Degrees = FromDegrees(90);
inline constexpr TAngle TAngle::k180Degrees = FromDegrees(180);
inline constexpr TAngle TAngle::k270Degrees = FromDegrees(270);
inline constexpr TAngle TAngle::k360Degrees = FromDegrees(360);

static_assert(sizeof(TAngle) == 4);
