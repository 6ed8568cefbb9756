// The framework's colour types and their standard colours.
#pragma once

#include <cstdint>

// A colour of 16 bits per channel.
struct TMCRGBColor {
  uint16_t fRed, fGreen, fBlue;  // 0 to 0xFFFF

  // The colours of their names; the standard gray is 0xDDDD in each channel.
  static const TMCRGBColor sBlack, sWhite, sRed, sGreen, sBlue, sStandardGray;
};

// A colour of a float per channel.
struct TMCColorRGB {
  float fRed, fGreen, fBlue;  // 0 to 1

  static const TMCColorRGB kWhite, kBlack;         // the colours of their names
  static constexpr float kInvMaxIntensity = 1.0f;  // 1 over the largest channel value
};

// A colour and its opacity, a float per channel.
struct TMCColorRGBA {
  float fRed, fGreen, fBlue, fAlpha;  // 0 to 1

  // White or black, opaque (alpha 1) or transparent (alpha 0).
  static const TMCColorRGBA kWhiteFullAlpha, kWhiteNoAlpha, kBlackFullAlpha, kBlackNoAlpha;
  static constexpr float kInvMaxIntensity = 1.0f;  // 1 over the largest channel value
};

// A colour and its opacity, 8 bits per channel.
struct TMCColorRGBA8 {
  uint8_t fRed, fGreen, fBlue, fAlpha;  // 0 to 0xFF

  // White or black, opaque (alpha 0xFF) or transparent (alpha 0).
  static const TMCColorRGBA8 kWhiteFullAlpha, kWhiteNoAlpha, kBlackFullAlpha, kBlackNoAlpha;
};

// A colour and its opacity, 32 bits per channel.
struct TMCColorRGBA32 {
  uint32_t fRed, fGreen, fBlue, fAlpha;  // 0 to 0xFFFFFFFF

  static const TMCColorRGBA32 kZero;  // every channel 0
};

inline constexpr TMCRGBColor TMCRGBColor::sBlack{0x0000, 0x0000, 0x0000};
inline constexpr TMCRGBColor TMCRGBColor::sWhite{0xFFFF, 0xFFFF, 0xFFFF};
inline constexpr TMCRGBColor TMCRGBColor::sRed{0xFFFF, 0x0000, 0x0000};
inline constexpr TMCRGBColor TMCRGBColor::sGreen{0x0000, 0xFFFF, 0x0000};
inline constexpr TMCRGBColor TMCRGBColor::sBlue{0x0000, 0x0000, 0xFFFF};
inline constexpr TMCRGBColor TMCRGBColor::sStandardGray{0xDDDD, 0xDDDD, 0xDDDD};

inline constexpr TMCColorRGB TMCColorRGB::kWhite{1, 1, 1};
inline constexpr TMCColorRGB TMCColorRGB::kBlack{0, 0, 0};

inline constexpr TMCColorRGBA TMCColorRGBA::kWhiteFullAlpha{1, 1, 1, 1};
inline constexpr TMCColorRGBA TMCColorRGBA::kWhiteNoAlpha{1, 1, 1, 0};
inline constexpr TMCColorRGBA TMCColorRGBA::kBlackFullAlpha{0, 0, 0, 1};
inline constexpr TMCColorRGBA TMCColorRGBA::kBlackNoAlpha{0, 0, 0, 0};

inline constexpr TMCColorRGBA8 TMCColorRGBA8::kWhiteFullAlpha{0xFF, 0xFF, 0xFF, 0xFF};
inline constexpr TMCColorRGBA8 TMCColorRGBA8::kWhiteNoAlpha{0xFF, 0xFF, 0xFF, 0x00};
inline constexpr TMCColorRGBA8 TMCColorRGBA8::kBlackFullAlpha{0x00, 0x00, 0x00, 0xFF};
inline constexpr TMCColorRGBA8 TMCColorRGBA8::kBlackNoAlpha{0x00, 0x00, 0x00, 0x00};

inline constexpr TMCColorRGBA32 TMCColorRGBA32::kZero{0, 0, 0, 0};

static_assert(sizeof(TMCRGBColor) == 6);
static_assert(sizeof(TMCColorRGB) == 12);
static_assert(sizeof(TMCColorRGBA) == 16);
static_assert(sizeof(TMCColorRGBA8) == 4);
static_assert(sizeof(TMCColorRGBA32) == 16);
