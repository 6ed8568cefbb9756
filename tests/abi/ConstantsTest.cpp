// Every geometry, colour, channel and number constant: its value, or its bits where the
// rounding matters.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "abi/constants/Angle.h"
#include "abi/constants/ChannelLists.h"
#include "abi/constants/Colors.h"
#include "abi/constants/MacOsXVersion.h"
#include "abi/constants/Matrices.h"
#include "abi/constants/NumberTables.h"
#include "abi/constants/Rects.h"
#include "abi/constants/TokenData.h"
#include "abi/constants/Vectors.h"

namespace {

using Values = std::vector<double>;

// Each Of overload flattens a vector into doubles in component order, x first, so float and double
// vectors compare against one expected list; a float widens to double exactly, so the comparison
// stays exact.
template <class T>
Values Of(const TVector2Template<T>& v) {
  return {v.x, v.y};
}
template <class T>
Values Of(const TVector3Template<T>& v) {
  return {v.x, v.y, v.z};
}
template <class T>
Values Of(const TVector4Template<T>& v) {
  return {v.x, v.y, v.z, v.w};
}
// Takes a reference to a built-in array so that N is deduced, and copies every element in storage
// order; matrices pass their fElement array through it.
template <class T, size_t N>
Values Of(const T (&elements)[N]) {
  return Values(elements, elements + N);
}

// One named comparison; the name goes into the failure message so that a mismatch in a long list
// points at its constant.
struct Case {
  const char* name;
  Values actual;
  Values expected;
};

// Each case gets its own EXPECT_EQ, so one mismatch is reported and the remaining cases still run.
void ExpectCases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.name;
}

// Typed fixture: every TYPED_TEST below runs twice, once with TypeParam float and once with
// double.
template <class T>
class TemplateConstants : public ::testing::Test {};
using Reals = ::testing::Types<float, double>;
TYPED_TEST_SUITE(TemplateConstants, Reals);

TYPED_TEST(TemplateConstants, Vectors) {
  using V2 = TVector2Template<TypeParam>;
  using V3 = TVector3Template<TypeParam>;
  using V4 = TVector4Template<TypeParam>;
  // The expected values are small integers, exact in both float and double, so one list serves
  // both instantiations.
  ExpectCases({
      {"2 kZero", Of(V2::kZero), {0, 0}},
      {"2 kOnes", Of(V2::kOnes), {1, 1}},
      {"2 kUnitX", Of(V2::kUnitX), {1, 0}},
      {"2 kUnitY", Of(V2::kUnitY), {0, 1}},
      {"2 kNegativeX", Of(V2::kNegativeX), {-1, 0}},
      {"2 kNegativeY", Of(V2::kNegativeY), {0, -1}},
      {"3 kZero", Of(V3::kZero), {0, 0, 0}},
      {"3 kOnes", Of(V3::kOnes), {1, 1, 1}},
      {"3 kUnitX", Of(V3::kUnitX), {1, 0, 0}},
      {"3 kUnitY", Of(V3::kUnitY), {0, 1, 0}},
      {"3 kUnitZ", Of(V3::kUnitZ), {0, 0, 1}},
      {"3 kNegativeX", Of(V3::kNegativeX), {-1, 0, 0}},
      {"3 kNegativeY", Of(V3::kNegativeY), {0, -1, 0}},
      {"3 kNegativeZ", Of(V3::kNegativeZ), {0, 0, -1}},
      {"4 kZero", Of(V4::kZero), {0, 0, 0, 0}},
      {"4 kOnes", Of(V4::kOnes), {1, 1, 1, 1}},
      {"4 kUnitX", Of(V4::kUnitX), {1, 0, 0, 0}},
      {"4 kUnitY", Of(V4::kUnitY), {0, 1, 0, 0}},
      {"4 kUnitZ", Of(V4::kUnitZ), {0, 0, 1, 0}},
      {"4 kUnitW", Of(V4::kUnitW), {0, 0, 0, 1}},
      {"4 kNegativeX", Of(V4::kNegativeX), {-1, 0, 0, 0}},
      {"4 kNegativeY", Of(V4::kNegativeY), {0, -1, 0, 0}},
      {"4 kNegativeZ", Of(V4::kNegativeZ), {0, 0, -1, 0}},
      {"4 kNegativeW", Of(V4::kNegativeW), {0, 0, 0, -1}},
  });
}

// An n x n identity in storage order: 1 at every (n + 1)-th element from 0.
Values Identity(size_t n) {
  // Storage-order indices 0, n + 1, 2(n + 1), … fall on the diagonal; for n = 3 the loop sets 0, 4
  // and 8 and stops at 12, past the last index 8.
  Values elements(n * n, 0);
  for (size_t index = 0; index < n * n; index += n + 1) elements[index] = 1;
  return elements;
}

// Matrices are compared through fElement in storage order, zero matrices against n * n zeros; the
// quaternion is read as r, i, j, k, and its identity has r = 1.
TYPED_TEST(TemplateConstants, MatricesAndQuaternion) {
  using Q = TUnitQuaternionTemplate<TypeParam>;
  ExpectCases({
      {"22 kZero", Of(TMatrix22Template<TypeParam>::kZero.fElement), Values(4, 0)},
      {"22 kIdentity", Of(TMatrix22Template<TypeParam>::kIdentity.fElement), Identity(2)},
      {"33 kZero", Of(TMatrix33Template<TypeParam>::kZero.fElement), Values(9, 0)},
      {"33 kIdentity", Of(TMatrix33Template<TypeParam>::kIdentity.fElement), Identity(3)},
      {"44 kZero", Of(TMatrix44Template<TypeParam>::kZero.fElement), Values(16, 0)},
      {"44 kIdentity", Of(TMatrix44Template<TypeParam>::kIdentity.fElement), Identity(4)},
      {"quaternion kIdentity",
       {Q::kIdentity.r, Q::kIdentity.i, Q::kIdentity.j, Q::kIdentity.k},
       {1, 0, 0, 0}},
  });
}

// Argument k must land at fElement[k], so the constructor keeps storage order with no
// transposition; constexpr also requires the constructor to work in constant evaluation.
TEST(Constants, TheSixteenElementConstructorKeepsArgumentOrder) {
  constexpr TMatrix44Template<float> m(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  EXPECT_EQ(Of(m.fElement), Values({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
}

// The identity pairs an identity 3 x 3 matrix with an identity quaternion, a zero fReserved and an
// fFlag of 1.
TEST(Constants, SymQuaternionIdentity) {
  const TMatrix33SymQuaternion& identity = TMatrix33SymQuaternion::kIdentity;
  const TUnitQuaternionTemplate<float>& q = identity.fSymQuaternion.fQuaternion;
  EXPECT_EQ(Of(identity.fMatrix.fElement), Identity(3));
  EXPECT_EQ(Values({q.r, q.i, q.j, q.k}), Values({1, 0, 0, 0}));
  EXPECT_EQ(identity.fSymQuaternion.fReserved, 0u);
  EXPECT_EQ(identity.fFlag, 1);
}

// Each angle is checked twice: the exact bits of its float fRadians, and that float widened to
// double; the value column is the exact double of the rounded float, e.g. 180 degrees gives
// 3.1415927410125732.
TEST(Constants, AnglesAreDegreesTimesPiOver180RoundedToFloat) {
  struct AngleCase {
    const char* name;
    TAngle angle;
    uint32_t bits;
    double value;
  };
  const AngleCase cases[] = {
      {"kZero", TAngle::kZero, 0x00000000, 0},
      {"k45Degrees", TAngle::k45Degrees, 0x3F490FDB, 0.7853981852531433},
      {"k90Degrees", TAngle::k90Degrees, 0x3FC90FDB, 1.5707963705062866},
      {"k180Degrees", TAngle::k180Degrees, 0x40490FDB, 3.1415927410125732},
      {"k270Degrees", TAngle::k270Degrees, 0x4096CBE4, 4.71238899230957},
      {"k360Degrees", TAngle::k360Degrees, 0x40C90FDB, 6.2831854820251465},
  };
  for (const AngleCase& c : cases) {
    EXPECT_EQ(std::bit_cast<uint32_t>(c.angle.fRadians), c.bits) << c.name;
    EXPECT_EQ(static_cast<double>(c.angle.fRadians), c.value) << c.name;
  }
  // Rounding 2π to float goes upward (6.2831854820251465 against 6.2831853…), so k360Degrees
  // compares greater than 2π as a double; this pins the rounding direction.
  EXPECT_GT(static_cast<double>(TAngle::k360Degrees.fRadians), 2 * std::numbers::pi);
}

TEST(Constants, Colours) {
  // Channels of TMCRGBColor are 16-bit integers, multiplied by 1.0 to become doubles; full
  // intensity is 0xFFFF.
  const auto rgb16 = [](const TMCRGBColor& c) {
    return Values{1.0 * c.fRed, 1.0 * c.fGreen, 1.0 * c.fBlue};
  };
  // These colour types hold floating channels in the range 0 to 1.
  const auto rgb = [](const TMCColorRGB& c) { return Values{c.fRed, c.fGreen, c.fBlue}; };
  const auto rgba = [](const TMCColorRGBA& c) {
    return Values{c.fRed, c.fGreen, c.fBlue, c.fAlpha};
  };
  const auto rgba32 = [](const TMCColorRGBA32& c) {
    return Values{1.0 * c.fRed, 1.0 * c.fGreen, 1.0 * c.fBlue, 1.0 * c.fAlpha};
  };
  // The kInvMaxIntensity entries are single values wrapped as one-element lists; both are expected
  // to equal 1.
  ExpectCases({
      {"sBlack", rgb16(TMCRGBColor::sBlack), {0, 0, 0}},
      {"sWhite", rgb16(TMCRGBColor::sWhite), {0xFFFF, 0xFFFF, 0xFFFF}},
      {"sRed", rgb16(TMCRGBColor::sRed), {0xFFFF, 0, 0}},
      {"sGreen", rgb16(TMCRGBColor::sGreen), {0, 0xFFFF, 0}},
      {"sBlue", rgb16(TMCRGBColor::sBlue), {0, 0, 0xFFFF}},
      {"sStandardGray", rgb16(TMCRGBColor::sStandardGray), {0xDDDD, 0xDDDD, 0xDDDD}},
      {"RGB kWhite", rgb(TMCColorRGB::kWhite), {1, 1, 1}},
      {"RGB kBlack", rgb(TMCColorRGB::kBlack), {0, 0, 0}},
      {"RGB kInvMaxIntensity", {TMCColorRGB::kInvMaxIntensity}, {1}},
      {"RGBA kWhiteFullAlpha", rgba(TMCColorRGBA::kWhiteFullAlpha), {1, 1, 1, 1}},
      {"RGBA kWhiteNoAlpha", rgba(TMCColorRGBA::kWhiteNoAlpha), {1, 1, 1, 0}},
      {"RGBA kBlackFullAlpha", rgba(TMCColorRGBA::kBlackFullAlpha), {0, 0, 0, 1}},
      {"RGBA kBlackNoAlpha", rgba(TMCColorRGBA::kBlackNoAlpha), {0, 0, 0, 0}},
      {"RGBA kInvMaxIntensity", {TMCColorRGBA::kInvMaxIntensity}, {1}},
      {"RGBA32 kZero", rgba32(TMCColorRGBA32::kZero), {0, 0, 0, 0}},
  });

  // bytes packs the colour's four memory bytes with the first byte highest, so the expectation
  // reads in memory order on any host byte order; kBlackFullAlpha, 0x000000FF, has only its fourth
  // byte set.
  struct ByteCase {
    const char* name;
    TMCColorRGBA8 colour;
    uint32_t bytes;  // in memory order, first byte highest
  };
  const ByteCase byteCases[] = {
      {"kWhiteFullAlpha", TMCColorRGBA8::kWhiteFullAlpha, 0xFFFFFFFF},
      {"kWhiteNoAlpha", TMCColorRGBA8::kWhiteNoAlpha, 0xFFFFFF00},
      {"kBlackFullAlpha", TMCColorRGBA8::kBlackFullAlpha, 0x000000FF},
      {"kBlackNoAlpha", TMCColorRGBA8::kBlackNoAlpha, 0x00000000},
  };
  for (const ByteCase& c : byteCases) {
    unsigned char bytes[4];
    std::memcpy(bytes, &c.colour, sizeof bytes);
    // The first byte is widened to uint32_t before the shift by 24 so that a byte of 0x80 or more
    // does not overflow int; the other bytes promote to int, where a shift of 16 or less fits.
    EXPECT_EQ(uint32_t{bytes[0]} << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3], c.bytes)
        << c.name;
  }
}

// Integer coordinates widen to double; kInvalid is inverted, left and top at the 32-bit maximum
// and right and bottom at the minimum, and kBiggest is the reverse.
TEST(Constants, RectanglesAndPoint) {
  const auto rect = [](const TMCRect& r) {
    return Values{1.0 * r.fLeft, 1.0 * r.fTop, 1.0 * r.fRight, 1.0 * r.fBottom};
  };
  const auto real = [](const TMCRealRect& r) {
    return Values{r.fLeft, r.fTop, r.fRight, r.fBottom};
  };
  ExpectCases({
      {"kZero", rect(TMCRect::kZero), {0, 0, 0, 0}},
      {"kEmpty", rect(TMCRect::kEmpty), {0, 0, 0, 0}},
      {"kInvalid", rect(TMCRect::kInvalid), {2147483647, 2147483647, -2147483648.0, -2147483648.0}},
      {"kBiggest", rect(TMCRect::kBiggest), {-2147483648.0, -2147483648.0, 2147483647, 2147483647}},
      {"real kZero", real(TMCRealRect::kZero), {0, 0, 0, 0}},
      {"real kEmpty", real(TMCRealRect::kEmpty), {0, 0, 0, 0}},
      {"gZeroPoint", {1.0 * TMCPoint::gZeroPoint.fX, 1.0 * TMCPoint::gZeroPoint.fY}, {0, 0}},
  });
  // The real kInvalid is checked by bits: the two maximum edges share one pattern and the two
  // minimum edges the same pattern with only the sign bit set.
  const TMCRealRect& invalid = TMCRealRect::kInvalid;
  for (float minimum : {invalid.fLeft, invalid.fTop})
    EXPECT_EQ(std::bit_cast<uint32_t>(minimum), 0x501502F9u);
  for (float maximum : {invalid.fRight, invalid.fBottom})
    EXPECT_EQ(std::bit_cast<uint32_t>(maximum), 0xD01502F9u);
}

TEST(Constants, ChannelLists) {
  // Collects every entry's channel ID and checks along the way that every fAttribute is 1; the
  // auto parameter lets one lambda take both list types.
  const auto ids = [](const auto& list) {
    Values result;
    for (const TChannelIDEntry& entry : list) {
      result.push_back(entry.fChannelID);
      EXPECT_EQ(entry.fAttribute, 1);
    }
    return result;
  };
  // Both lists end with the same ID 9 after their colour channels.
  EXPECT_EQ(ids(kChannelIDsRGBA), Values({1, 2, 3, 9}));
  EXPECT_EQ(ids(kChannelIDsCMYKA), Values({4, 5, 6, 7, 9}));
}

// fix2real times 65536 is exactly 1, so it is 2^-16; realunder1 is 1 minus 2^-16, 1 −
// 0.0000152587890625 = 0.9999847412109375.
TEST(Constants, FixedPointFactors) {
  EXPECT_EQ(std::bit_cast<uint32_t>(fix2real), 0x37800000u);
  EXPECT_EQ(fix2real * 65536.0f, 1.0f);
  EXPECT_EQ(std::bit_cast<uint64_t>(realunder1), 0x3FEFFFE000000000u);
  EXPECT_EQ(realunder1, 0.9999847412109375);
}

// Index i holds 2^(i − 32): index 0 is 2^-32, 32 is 1 and 64 is 2^32; doubling a power of two is
// exact in float, so every step is compared with EXPECT_EQ.
TEST(Constants, PowersOfTwo) {
  ASSERT_EQ(gPower2Coefs.size(), 65u);
  EXPECT_EQ(sizeof gPower2Coefs, 65 * sizeof(float));
  EXPECT_EQ(gPower2Coefs[0], std::ldexp(1.0f, -32));
  EXPECT_EQ(gPower2Coefs[32], 1.0f);
  EXPECT_EQ(gPower2Coefs[64], 4294967296.0f);
  for (size_t index = 1; index < gPower2Coefs.size(); ++index) {
    EXPECT_EQ(gPower2Coefs[index], 2 * gPower2Coefs[index - 1]) << index;
  }
  // The table's initialization flag must read 1 without any call made here.
  EXPECT_EQ(gPower2CoefsInitialized, 1);
}

// The six 3 x 3 permutation matrices in storage order, the first being the identity; each row and
// each column holds a single 1.
TEST(Constants, PermutationMatrices) {
  const Values expected[6] = {
      {1, 0, 0, 0, 1, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, 1},
      {0, 0, 1, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 1, 0, 0, 0, 1, 1, 0, 0},
  };
  for (size_t index = 0; index < 6; ++index) {
    EXPECT_EQ(Of(sPermutationMatrix[index].fElement), expected[index]) << index;
  }
}

// Only the first three bytes and first three words are checked: bytes 1, 0, 0 and words all zero.
TEST(Constants, TokenData) {
  const MCToken::TTokenData& data = MCToken::gDefaultTokenData;
  EXPECT_EQ(Values(data.fBytes, data.fBytes + 3), Values({1, 0, 0}));
  EXPECT_EQ(Values(data.fWords, data.fWords + 3), Values({0, 0, 0}));
}

#if !defined(_WIN32)
// Built off Windows only; there every part of the version number is zero.
TEST(Constants, SystemVersionIsZero) {
  EXPECT_EQ(Of(gMacOsXVersionNumber.fParts), Values({0, 0, 0, 0}));
}
#endif

}  // namespace
