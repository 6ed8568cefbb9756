// Square matrices, unit quaternions and the symmetric-quaternion pair, with their named
// constants. Elements are stored in the order of the constructor's arguments; each
// template constant exists once in the module for float and for double.
#pragma once

#include <cstddef>
#include <cstdint>

// A 2-by-2 matrix.
template <class T>
struct TMatrix22Template {
  T fElement[4];  // the elements

  static const TMatrix22Template kZero, kIdentity;  // all 0; the identity
};

// A 3-by-3 matrix.
template <class T>
struct TMatrix33Template {
  T fElement[9];  // the elements

  static const TMatrix33Template kZero, kIdentity;  // all 0; the identity
};

// A 4-by-4 matrix.
template <class T>
struct TMatrix44Template {
  // The sixteen elements, stored in argument order.
  constexpr TMatrix44Template(T e0, T e1, T e2, T e3, T e4, T e5, T e6, T e7, T e8, T e9, T e10,
                              T e11, T e12, T e13, T e14, T e15)
      : fElement{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15} {}

  T fElement[16];  // the elements

  static const TMatrix44Template kZero, kIdentity;  // all 0; the identity
};

// The real part r first, then the three imaginary parts.
template <class T>
struct TUnitQuaternionTemplate {
  T r, i, j, k;  // the real part, then the imaginary ones

  static const TUnitQuaternionTemplate kIdentity;  // 1, 0, 0, 0
};

// A unit quaternion of floats and one further field that the module never reads.
struct SymQuaternion {
  constexpr SymQuaternion() : fQuaternion{1, 0, 0, 0} {}

  TUnitQuaternionTemplate<float> fQuaternion;  // the quaternion
  uint32_t fReserved = 0;                      // not read
};

// A float matrix beside its quaternion form, and a flag that the module never reads.
struct TMatrix33SymQuaternion {
  // The identity matrix, the identity quaternion and the flag 1.
  constexpr TMatrix33SymQuaternion() : fMatrix{{1, 0, 0, 0, 1, 0, 0, 0, 1}}, fFlag(1) {}

  TMatrix33Template<float> fMatrix;  // the matrix
  SymQuaternion fSymQuaternion;      // its quaternion form
  uint8_t fFlag;                     // not read

  static const TMatrix33SymQuaternion kIdentity;  // as the constructor makes it
};

template <class T>
inline constexpr TMatrix22Template<T> TMatrix22Template<T>::kZero{{0, 0, 0, 0}};
template <class T>
inline constexpr TMatrix22Template<T> TMatrix22Template<T>::kIdentity{{1, 0, 0, 1}};

template <class T>
inline constexpr TMatrix33Template<T> TMatrix33Template<T>::kZero{{0, 0, 0, 0, 0, 0, 0, 0, 0}};
template <class T>
inline constexpr TMatrix33Template<T> TMatrix33Template<T>::kIdentity{{1, 0, 0, 0, 1, 0, 0, 0, 1}};

template <class T>
inline constexpr TMatrix44Template<T> TMatrix44Template<T>::kZero{0, 0, 0, 0, 0, 0, 0, 0,
                                                                  0, 0, 0, 0, 0, 0, 0, 0};
template <class T>
inline constexpr TMatrix44Template<T> TMatrix44Template<T>::kIdentity{1, 0, 0, 0, 0, 1, 0, 0,
                                                                      0, 0, 1, 0, 0, 0, 0, 1};

template <class T>
inline constexpr TUnitQuaternionTemplate<T> TUnitQuaternionTemplate<T>::kIdentity{1, 0, 0, 0};

inline constexpr TMatrix33SymQuaternion TMatrix33SymQuaternion::kIdentity{};

static_assert(sizeof(TMatrix22Template<float>) == 16 && sizeof(TMatrix22Template<double>) == 32);
static_assert(sizeof(TMatrix33Template<float>) == 36 && sizeof(TMatrix33Template<double>) == 72);
static_assert(sizeof(TMatrix44Template<float>) == 64 && sizeof(TMatrix44Template<double>) == 128);
static_assert(sizeof(TUnitQuaternionTemplate<float>) == 16);
static_assert(sizeof(SymQuaternion) == 20);
static_assert(offsetof(TMatrix33SymQuaternion, fSymQuaternion) == 36);
static_assert(offsetof(TMatrix33SymQuaternion, fFlag) == 56);
