// Vectors of two, three and four components, and their named constants. Each constant
// exists once in the module for float and for double.
#pragma once

// A vector of two components.
template <class T>
struct TVector2Template {
  T x, y;  // the components

  // The vectors of their names: all 0, all 1, unit and negative unit vectors.
  static const TVector2Template kZero, kOnes, kUnitX, kUnitY, kNegativeX, kNegativeY;
};

// A vector of three components.
template <class T>
struct TVector3Template {
  T x, y, z;  // the components

  // The vectors of their names: all 0, all 1, unit and negative unit vectors.
  static const TVector3Template kZero, kOnes, kUnitX, kUnitY, kUnitZ, kNegativeX, kNegativeY,
      kNegativeZ;
};

// A vector of four components.
template <class T>
struct TVector4Template {
  T x, y, z, w;  // the components

  // The vectors of their names: all 0, all 1, unit and negative unit vectors.
  static const TVector4Template kZero, kOnes, kUnitX, kUnitY, kUnitZ, kUnitW, kNegativeX,
      kNegativeY, kNegativeZ, kNegativeW;
};

template <class T>
inline constexpr TVector2Template<T> TVector2Template<T>::kZero{0, 0};
template <class T>
inline constexpr TVector2Template<T> TVector2Template<T>::kOnes{1, 1};
template <class T>
inline constexpr TVector2Template<T> TVector2Template<T>::kUnitX{1, 0};
template <class T>
inline constexpr TVector2Template<T> TVector2Template<T>::kUnitY{0, 1};
template <class T>
inline constexpr TVector2Template<T> TVector2Template<T>::kNegativeX{-1, 0};
template <class T>
inline constexpr TVector2Template<T> TVector2Template<T>::kNegativeY{0, -1};

template <class T>
inline constexpr TVector3Template<T> TVector3Template<T>::kZero{0, 0, 0};
template <class T>
inline constexpr TVector3Template<T> TVector3Template<T>::kOnes{1, 1, 1};
template <class T>
inline constexpr TVector3Template<T> TVector3Template<T>::kUnitX{1, 0, 0};
template <class T>
inline constexpr TVector3Template<T> TVector3Template<T>::kUnitY{0, 1, 0};
template <class T>
inline constexpr TVector3Template<T> TVector3Template<T>::kUnitZ{0, 0, 1};
template <class T>
inline constexpr TVector3Template<T> TVector3Template<T>::kNegativeX{-1, 0, 0};
template <class T>
inline constexpr TVector3Template<T> TVector3Template<T>::kNegativeY{0, -1, 0};
template <class T>
inline constexpr TVector3Template<T> TVector3Template<T>::kNegativeZ{0, 0, -1};

template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kZero{0, 0, 0, 0};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kOnes{1, 1, 1, 1};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kUnitX{1, 0, 0, 0};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kUnitY{0, 1, 0, 0};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kUnitZ{0, 0, 1, 0};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kUnitW{0, 0, 0, 1};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kNegativeX{-1, 0, 0, 0};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kNegativeY{0, -1, 0, 0};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kNegativeZ{0, 0, -1, 0};
template <class T>
inline constexpr TVector4Template<T> TVector4Template<T>::kNegativeW{0, 0, 0, -1};

static_assert(sizeof(TVector2Template<float>) == 8 && sizeof(TVector2Template<double>) == 16);
static_assert(sizeof(TVector3Template<float>) == 12 && sizeof(TVector3Template<double>) == 24);
static_assert(sizeof(TVector4Template<float>) == 16 && sizeof(TVector4Template<double>) == 32);
