/*
 * Holds the host's 28 services in look-up order, with each name and identifier text. It also holds
 * the same 28 names in the order a module releases them at clean-up. FindService parses the
 * identifier texts once and searches them in order, returning a pointer into kServiceTable, which
 * lives as long as the program. The name given in kServiceTable is used as the service's label
 * elsewhere, so the two lists must spell each name alike.
 */
#include "hostsim/interface/ServiceTable.h"

#include <array>

namespace hostsim {

// The first 21 entries are looked up by start-up's first step. The last 7, from
// IShRasterLayerUtilities on, are looked up by the guarded extension start-up.
const std::array<ServiceInfo, 28> kServiceTable = {{
    {"IShUtilities", "031DD1DA-024E-11D2-8F2E-00609798E77D"},
    {"IShFileFormatUtilities", "F7010D64-AB27-11D2-8B64-0060970BC521"},
    {"IShFileUtilities", "406FF750-5179-11D2-97C1-00A024418B95"},
    {"IShResourceUtilities", "D33D0B51-3236-11D2-817F-006008965392"},
    {"IShSMPUtilities", "900B69F1-701B-11D0-B2B5-00AA004B60E7"},
    {"IShNetworkUtilities", "38278AE6-2621-4CB2-8F0A-793C86CB547C"},
    {"IShDebugUtilities", "5FF1E1C0-63C3-11D2-B89E-00104B2C9011"},
    {"IShMemoryUtilities", "031DD1DB-024E-11D2-8F2E-00609798E77D"},
    {"IShSafeUtilities", "B0010A34-A52D-443C-8553-5A93CDC2FDAE"},
    {"IShComponentUtilities", "F3CA8A60-3F55-11D1-A09F-00AA00D37E0B"},
    {"IChangeManager", "9AB72E25-D94F-11D1-A0D5-00AA00D307EB"},
    {"IShDragAndDropUtilities", "5FF1E1C2-63C3-11D2-B89E-00104B2C9011"},
    {"IShPersonalityUtilities", "5FF1E1C1-63C3-11D2-B89E-00104B2C9011"},
    {"IShPartUtilities", "04BC77A0-2E52-11D2-817B-006008965392"},
    {"IShMenuUtilities", "EFE46A00-0712-11D2-A0DE-00AA00D307EB"},
    {"IShActionManager", "5C9601AB-7CC3-101C-885F-04021C007002"},
    {"IShThreadUtilities", "2C3140EC-3EE0-11D2-848F-0060970BC521"},
    {"IShMouseUtilities", "2E5D4545-EF33-4DD9-B04B-22B43AD7E1F9"},
    {"IShSoundUtilities", "AAB261E8-3B4F-442D-B0D3-90C90B27B592"},
    {"IShParamUtilities", "4EC6D90B-26B6-4699-AB9E-335392B22B33"},
    {"IMFClipboard", "C4CA810B-651E-11D3-B98E-00A0C9D66553"},
    {"IShRasterLayerUtilities", "E49BB9F0-7F0F-11D2-B8BB-00104B2C9011"},
    {"IShColorConversionUtilities", "0F709781-80B3-11D2-978B-0060973D5267"},
    {"IShImageUtilities", "D2CE2492-34C1-11D3-83AD-00104B2D8E67"},
    {"IShPixelBucketUtilities", "36389BF8-B5E3-4B73-AC92-4FB5B99EB607"},
    {"I3DShUtilities", "031DD1DC-024E-11D2-8F2E-00609798E77D"},
    {"IShMovieUtilities", "36F8597C-C11C-11D2-8B7D-0060970BC521"},
    {"I3DDBActionServer", "55BD9AB1-CC13-11D2-81A0-006008965392"},
}};

// Each of the 28 names appears once. The first seven are kServiceTable's last seven (28 − 21) in
// their own order. The remaining 21 follow an order that puts IShMemoryUtilities third.
const std::array<const char*, 28> kCleanUpOrder = {
    "I3DShUtilities",
    "IShMovieUtilities",
    "I3DDBActionServer",
    "IShRasterLayerUtilities",
    "IShColorConversionUtilities",
    "IShImageUtilities",
    "IShPixelBucketUtilities",
    "IShComponentUtilities",
    "IShSMPUtilities",
    "IShMemoryUtilities",
    "IShDebugUtilities",
    "IShSafeUtilities",
    "IShResourceUtilities",
    "IShFileUtilities",
    "IShFileFormatUtilities",
    "IShUtilities",
    "IShNetworkUtilities",
    "IShThreadUtilities",
    "IShActionManager",
    "IShMenuUtilities",
    "IShPartUtilities",
    "IShPersonalityUtilities",
    "IShDragAndDropUtilities",
    "IChangeManager",
    "IMFClipboard",
    "IShMouseUtilities",
    "IShSoundUtilities",
    "IShParamUtilities",
};

const ServiceInfo* FindService(const Guid& iid) {
  // The table's identifiers, read once.
  static const std::array<Guid, kServiceTable.size()> identifiers = [] {
    std::array<Guid, kServiceTable.size()> read{};
    for (size_t i = 0; i < kServiceTable.size(); ++i) read[i] = FromText(kServiceTable[i].iid);
    return read;
  }();
  // This is a linear search over 28 entries, and it returns null for an identifier not in the
  // table.
  for (size_t i = 0; i < kServiceTable.size(); ++i)
    if (identifiers[i] == iid) return &kServiceTable[i];
  return nullptr;
}

}  // namespace hostsim
