// The channel lists of the RGBA and CMYKA pixel layouts.
#pragma once

#include <cstddef>
#include <cstdint>

// The identifiers of the colour channels.
enum EChannelID : uint32_t {
  kRedChannel = 1,
  kGreenChannel = 2,
  kBlueChannel = 3,
  kCyanChannel = 4,
  kMagentaChannel = 5,
  kYellowChannel = 6,
  kBlackChannel = 7,
  kAlphaChannel = 9,  // 8 is not used
};

// A channel identifier and a 16-bit field, 1 in every entry, that the module never reads.
struct TChannelIDEntry {
  uint32_t fChannelID;  // an EChannelID
  uint16_t fAttribute;  // 1
};

// Red, green, blue, alpha.
inline constexpr TChannelIDEntry kChannelIDsRGBA[] = {
    {kRedChannel, 1}, {kGreenChannel, 1}, {kBlueChannel, 1}, {kAlphaChannel, 1}};
// Cyan, magenta, yellow, black, alpha.
inline constexpr TChannelIDEntry kChannelIDsCMYKA[] = {{kCyanChannel, 1},
                                                       {kMagentaChannel, 1},
                                                       {kYellowChannel, 1},
                                                       {kBlackChannel, 1},
                                                       {kAlphaChannel, 1}};

static_assert(sizeof(TChannelIDEntry) == 8 && offsetof(TChannelIDEntry, fAttribute) == 4);
