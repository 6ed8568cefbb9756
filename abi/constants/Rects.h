// Rectangles (the two minimum coordinates, then the two maximum ones) and points.
#pragma once

#include <cstdint>
#include <limits>

struct TMCRect {
  int32_t fLeft, fTop, fRight, fBottom;

  static const TMCRect kZero, kEmpty, kInvalid, kBiggest;
};

struct TMCRealRect {
  float fLeft, fTop, fRight, fBottom;

  static const TMCRealRect kZero, kEmpty, kInvalid;
};

struct TMCPoint {
  int32_t fX, fY;

  static const TMCPoint gZeroPoint;
};

inline constexpr int32_t kMCRectMin = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kMCRectMax = std::numeric_limits<int32_t>::max();

inline constexpr TMCRect TMCRect::kZero{0, 0, 0, 0};
inline constexpr TMCRect TMCRect::kEmpty{0, 0, 0, 0};
// Each minimum above its maximum: contains nothing, and any union starts from it.
inline constexpr TMCRect TMCRect::kInvalid{kMCRectMax, kMCRectMax, kMCRectMin, kMCRectMin};
inline constexpr TMCRect TMCRect::kBiggest{kMCRectMin, kMCRectMin, kMCRectMax, kMCRectMax};

inline constexpr TMCRealRect TMCRealRect::kZero{0, 0, 0, 0};
inline constexpr TMCRealRect TMCRealRect::kEmpty{0, 0, 0, 0};
inline constexpr TMCRealRect TMCRealRect::kInvalid{1e10f, 1e10f, -1e10f, -1e10f};

inline constexpr TMCPoint TMCPoint::gZeroPoint{0, 0};

static_assert(sizeof(TMCRect) == 16 && sizeof(TMCRealRect) == 16 && sizeof(TMCPoint) == 8);
