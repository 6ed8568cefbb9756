// Rectangles (the two minimum coordinates, then the two maximum ones) and points.
#pragma once

#include <cstdint>
#include <limits>

// A rectangle of integer coordinates.
struct TMCRect {
  int32_t fLeft, fTop, fRight, fBottom;  // the two minimum coordinates, then the maximum ones

  // All zero; all zero; each minimum above its maximum; the whole coordinate range.
  static const TMCRect kZero, kEmpty, kInvalid, kBiggest;
};

// A rectangle of float coordinates.
struct TMCRealRect {
  float fLeft, fTop, fRight, fBottom;  // the two minimum coordinates, then the maximum ones

  // All zero; all zero; each minimum above its maximum.
  static const TMCRealRect kZero, kEmpty, kInvalid;
};

// A point of integer coordinates.
struct TMCPoint {
  int32_t fX, fY;  // the coordinates

  static const TMCPoint gZeroPoint;  // the origin
};

inline constexpr int32_t kMCRectMin = std::numeric_limits<int32_t>::min();  // least coordinate
inline constexpr int32_t kMCRectMax = std::numeric_limits<int32_t>::max();  // greatest one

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
