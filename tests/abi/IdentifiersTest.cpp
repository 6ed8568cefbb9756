// Identifier values as the host knows them, identifier equality, and the values that
// several host names share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "abi/Identifiers.h"
#include "hostsim/interface/RawObject.h"

namespace {

// Constant data: usable at compile time, so set before any code of the module runs.
static_assert(IID_IMCUnknown.Data4[0] == 0xC0 && IID_IMCUnknown.Data4[7] == 0x46);
// Data1 is the first group of the host's text form taken as one number, here the 18C73002 that
// opens the modeler's row in the table below. A mismatch stops the build rather than a test run.
static_assert(CLSID_Modeler.Data1 == 0x18C73002);

// One row per identifier. The name only labels failure messages, value refers to the module's
// constant, and text is parsed and compared with it.
struct IdentifierCase {
  const char* name;
  // A reference, so each row checks the very constant the module defines.
  const MCGUID& value;
  const char* text;  // as the host writes it
};

// Typed in from the host's list, not derived from the constants under test.
const IdentifierCase kHostIdentifiers[] = {
    {"IID_IMCUnknown", IID_IMCUnknown, "00000000-0000-0000-C000-000000000046"},
    {"IID_IMCClassFactory", IID_IMCClassFactory, "00000001-0000-0000-C000-000000000046"},
    {"IID_IExDataExchanger", IID_IExDataExchanger, "B295B680-3A02-101C-885F-04021C007002"},
    {"IID_IMFExResponder", IID_IMFExResponder, "787A5701-EB6F-11D1-AB25-00600815AD45"},
    {"IID_I3DExModule", IID_I3DExModule, "45BFB0A0-BA0F-11CF-9909-00400522BFCC"},
    {"IID_IMFResponder", IID_IMFResponder, "787A5705-EB6F-11D1-AB25-00600815AD45"},
    {"IID_IShUtilities", IID_IShUtilities, "031DD1DA-024E-11D2-8F2E-00609798E77D"},
    {"IID_IShFileFormatUtilities", IID_IShFileFormatUtilities,
     "F7010D64-AB27-11D2-8B64-0060970BC521"},
    {"IID_IShFileUtilities", IID_IShFileUtilities, "406FF750-5179-11D2-97C1-00A024418B95"},
    {"IID_IShResourceUtilities", IID_IShResourceUtilities, "D33D0B51-3236-11D2-817F-006008965392"},
    {"IID_IShSMPUtilities", IID_IShSMPUtilities, "900B69F1-701B-11D0-B2B5-00AA004B60E7"},
    {"IID_IShNetworkUtilities", IID_IShNetworkUtilities, "38278AE6-2621-4CB2-8F0A-793C86CB547C"},
    {"IID_IShDebugUtilities", IID_IShDebugUtilities, "5FF1E1C0-63C3-11D2-B89E-00104B2C9011"},
    {"IID_IShMemoryUtilities", IID_IShMemoryUtilities, "031DD1DB-024E-11D2-8F2E-00609798E77D"},
    {"IID_IShSafeUtilities", IID_IShSafeUtilities, "B0010A34-A52D-443C-8553-5A93CDC2FDAE"},
    {"IID_IShComponentUtilities", IID_IShComponentUtilities,
     "F3CA8A60-3F55-11D1-A09F-00AA00D37E0B"},
    {"IID_IChangeManager", IID_IChangeManager, "9AB72E25-D94F-11D1-A0D5-00AA00D307EB"},
    {"IID_IShDragAndDropUtilities", IID_IShDragAndDropUtilities,
     "5FF1E1C2-63C3-11D2-B89E-00104B2C9011"},
    {"IID_IShPersonalityUtilities", IID_IShPersonalityUtilities,
     "5FF1E1C1-63C3-11D2-B89E-00104B2C9011"},
    {"IID_IShPartUtilities", IID_IShPartUtilities, "04BC77A0-2E52-11D2-817B-006008965392"},
    {"IID_IShMenuUtilities", IID_IShMenuUtilities, "EFE46A00-0712-11D2-A0DE-00AA00D307EB"},
    {"IID_IShActionManager", IID_IShActionManager, "5C9601AB-7CC3-101C-885F-04021C007002"},
    {"IID_IShThreadUtilities", IID_IShThreadUtilities, "2C3140EC-3EE0-11D2-848F-0060970BC521"},
    {"IID_IShMouseUtilities", IID_IShMouseUtilities, "2E5D4545-EF33-4DD9-B04B-22B43AD7E1F9"},
    {"IID_IShSoundUtilities", IID_IShSoundUtilities, "AAB261E8-3B4F-442D-B0D3-90C90B27B592"},
    {"IID_IShParamUtilities", IID_IShParamUtilities, "4EC6D90B-26B6-4699-AB9E-335392B22B33"},
    {"IID_IMFClipboard", IID_IMFClipboard, "C4CA810B-651E-11D3-B98E-00A0C9D66553"},
    {"IID_IShRasterLayerUtilities", IID_IShRasterLayerUtilities,
     "E49BB9F0-7F0F-11D2-B8BB-00104B2C9011"},
    {"IID_IShColorConversionUtilities", IID_IShColorConversionUtilities,
     "0F709781-80B3-11D2-978B-0060973D5267"},
    {"IID_IShImageUtilities", IID_IShImageUtilities, "D2CE2492-34C1-11D3-83AD-00104B2D8E67"},
    {"IID_IShPixelBucketUtilities", IID_IShPixelBucketUtilities,
     "36389BF8-B5E3-4B73-AC92-4FB5B99EB607"},
    {"IID_I3DShUtilities", IID_I3DShUtilities, "031DD1DC-024E-11D2-8F2E-00609798E77D"},
    {"IID_IShMovieUtilities", IID_IShMovieUtilities, "36F8597C-C11C-11D2-8B7D-0060970BC521"},
    {"IID_I3DDBActionServer", IID_I3DDBActionServer, "55BD9AB1-CC13-11D2-81A0-006008965392"},
    {"IID_IChangeListener", IID_IChangeListener, "9AB72E24-D94F-11D1-A0D5-00AA00D307EB"},
    {"IID_IChangeChannel", IID_IChangeChannel, "9AB72E23-D94F-11D1-A0D5-00AA00D307EB"},
    {"IID_IShChannel", IID_IShChannel, "04C23A50-361E-11D2-B87F-00104B2C9011"},
    {"IID_IShRasterLayerTileIterator", IID_IShRasterLayerTileIterator,
     "04C23A50-361E-11D2-B87F-00104B2C9011"},
    {"IID_IShTokenStream", IID_IShTokenStream, "5C9601A8-7CC3-101C-885F-04021C007002"},
    {"IID_IShFileStream", IID_IShFileStream, "5C9601A8-7CC3-101C-885F-04021C007002"},
    {"IID_I3DExSkinningAlgorithm", IID_I3DExSkinningAlgorithm,
     "0CFC8D45-3115-468C-B5E4-A6ED348392A1"},
    {"IID_I3DExSkinningAlgorithmContext", IID_I3DExSkinningAlgorithmContext,
     "0CFC8D45-3115-468C-B5E4-A6ED348392A1"},
    {"CLSID_Modeler", CLSID_Modeler, "18C73002-9988-11CF-8B99-0020AF114785"},
    {"TMCDll::ClassId", TMCDll::ClassId, "774F134D-18A5-401A-8E89-70F66E66B52E"},
};

// Copies the identifier's bytes in memory order, so a comparison sees field order and byte order,
// not just field values.
std::vector<uint8_t> BytesOf(const MCGUID& id) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(&id);
  return {bytes, bytes + sizeof id};
}

// Each of the first three fields sits low byte first, then the eight bytes of Data4 in text order.
// For example, 18C73002-9988-11CF-8B99-0020AF114785 becomes 02 30 C7 18, 88 99, CF 11, then 8B 99
// 00 20 AF 11 47 85.
TEST(Identifiers, StoredAsTheHostStoresThem) {
  EXPECT_EQ(BytesOf(IID_IMCUnknown),
            (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00,
                                  0x00, 0x00, 0x00, 0x00, 0x46}));
  EXPECT_EQ(BytesOf(CLSID_Modeler),
            (std::vector<uint8_t>{0x02, 0x30, 0xC7, 0x18, 0x88, 0x99, 0xCF, 0x11, 0x8B, 0x99, 0x00,
                                  0x20, 0xAF, 0x11, 0x47, 0x85}));
  EXPECT_EQ(BytesOf(MCGUID_NULL), std::vector<uint8_t>(16, 0));
}

// Parses each row's text with the host simulation's parser and compares every byte, so a wrong
// field, a swapped byte order or one stray byte all fail. The message prints the constant back in
// text form to set beside the row.
TEST(Identifiers, EachHoldsTheHostValue) {
  for (const IdentifierCase& c : kHostIdentifiers) {
    const hostsim::Guid expected = hostsim::FromText(c.text);
    EXPECT_EQ(std::memcmp(&c.value, &expected, sizeof expected), 0)
        << c.name << " is " << hostsim::ToText(reinterpret_cast<const hostsim::Guid&>(c.value));
  }
}

// Goes through the module's operator==, so the null identifier must differ from each listed value.
TEST(Identifiers, NullEqualsNoHostIdentifier) {
  for (const IdentifierCase& c : kHostIdentifiers) EXPECT_FALSE(MCGUID_NULL == c.value) << c.name;
}

// Mapping values back to names finds exactly the three shared values, two names each.
TEST(Identifiers, OnlyTheThreeHostPairsShareAValue) {
  // Keys are the raw bytes, so only byte-identical values share a bucket. Names go in in table
  // order, which is why each expected pair below lists its names in the order of kHostIdentifiers:
  // std::find compares whole vectors element by element.
  std::map<std::string, std::vector<std::string>> namesByValue;
  for (const IdentifierCase& c : kHostIdentifiers) {
    std::string key(reinterpret_cast<const char*>(&c.value), sizeof c.value);
    namesByValue[key].push_back(c.name);
  }
  // Keeps only buckets with two or more names; a third name on a shared value would stop that
  // vector from matching its pair below.
  std::vector<std::vector<std::string>> shared;
  for (const auto& [value, names] : namesByValue)
    if (names.size() > 1) shared.push_back(names);
  using Names = std::vector<std::string>;
  // Exactly three, so a new duplicate anywhere in the table fails here even while the three known
  // pairs still match.
  EXPECT_EQ(shared.size(), 3u);
  EXPECT_NE(std::find(shared.begin(), shared.end(),
                      Names{"IID_IShChannel", "IID_IShRasterLayerTileIterator"}),
            shared.end());
  EXPECT_NE(
      std::find(shared.begin(), shared.end(), Names{"IID_IShTokenStream", "IID_IShFileStream"}),
      shared.end());
  EXPECT_NE(std::find(shared.begin(), shared.end(),
                      Names{"IID_I3DExSkinningAlgorithm", "IID_I3DExSkinningAlgorithmContext"}),
            shared.end());
  // The grouping above looks at raw bytes only; these lines check that the module's own equality
  // agrees for each pair.
  EXPECT_TRUE(IID_IShChannel == IID_IShRasterLayerTileIterator);
  EXPECT_TRUE(IID_IShTokenStream == IID_IShFileStream);
  EXPECT_TRUE(IID_I3DExSkinningAlgorithm == IID_I3DExSkinningAlgorithmContext);
}

// Equality covers all four words: a change of any bit pattern in any one byte, the last
// included, makes an identifier another.
TEST(Identifiers, AnyOneByteDifferenceMakesUnequal) {
  // Sixteen bytes times three masks gives 48 altered copies. 0x01 and 0x80 change the lowest and
  // highest bit, and 0xFF changes every bit.
  for (size_t byte = 0; byte < sizeof(MCGUID); ++byte) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      MCGUID other = CLSID_Modeler;
      // XOR with a nonzero mask always changes the byte, so each copy differs from the original in
      // exactly that one byte.
      reinterpret_cast<uint8_t*>(&other)[byte] ^= flip;
      EXPECT_FALSE(other == CLSID_Modeler) << "byte " << byte << " flip " << int{flip};
      // != is checked on its own, since it need not be written as the negation of ==.
      EXPECT_TRUE(other != CLSID_Modeler) << "byte " << byte;
    }
  }
  // An unchanged copy must still compare equal, so the failures above cannot come from an
  // operator== that answers false for everything.
  MCGUID copy = CLSID_Modeler;
  EXPECT_TRUE(copy == CLSID_Modeler);
}

}  // namespace
