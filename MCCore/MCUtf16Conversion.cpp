// UTF-8 to UTF-16 at each vector width. Every width converts whole blocks where it can
// and one character at a time elsewhere; a block is taken only where its result is
// certainly the character-by-character one.
//
// The vector widths take a block of 16 (SSE2) or 32 (AVX2) bytes whose character structure they can
// read off the byte values alone: every byte ASCII, a lead byte of two or three bytes (0xC2 to
// 0xEF) or a continuation byte (0x80 to 0xBF), and the continuation bytes exactly those
// that the lead bytes claim, those of the block before included. Each
// byte that is no continuation byte then starts one character, and the block's units
// are computed in all its positions at once and the starts' units packed together. Blocks
// with anything else (four-byte sequences, bytes that end the conversion, continuation
// bytes where none belongs) are converted character by character.
#include "MCCore/internal/MCUtf16Conversion.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mc_internal {
namespace {

// What a block conversion did: the bytes it took and the units it wrote (no bytes when
// it left the block to the character-by-character conversion), and the bytes at the
// start of the next block that its last character took as well (0, 1 or 2).
struct TBlockStep {
  uint32_t bytes;
  uint32_t units;
  uint32_t carry;
};

// The unit of the character at `offset`, and its length in bytes; a length of 0 where
// the byte there starts no character (the conversion ends).
struct TCharacter {
  uint32_t unit;
  uint32_t bytes;
};

TCharacter ConvertCharacter(const unsigned char* text, uint32_t length, uint32_t offset) {
  const auto byteAt = [&](uint32_t ahead) -> uint32_t {
    return uint64_t{offset} + ahead < length ? text[offset + ahead] : 0;
  };
  const uint32_t b0 = text[offset];
  if (b0 < 0x80) return {b0, 1};
  if (b0 >= 0xC2 && b0 <= 0xDF) return {((b0 & 0x1F) << 6) | (byteAt(1) & 0x3F), 2};
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    return {((b0 & 0x0F) << 12) | ((byteAt(1) & 0x3F) << 6) | (byteAt(2) & 0x3F), 3};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    return {((byteAt(1) << 12) | ((byteAt(2) & 0x3F) << 6) | (byteAt(3) & 0x3F)) & 0xFFFF, 4};
  }
  return {0, 0};
}

// Converts the block at `offset` with TBlock where the text and the room are long
// enough for it; true when TBlock converted it, with what it did in `step`.
template <class TBlock>
bool ConvertBlock(const unsigned char* text, uint32_t length, uint32_t offset,
                  unsigned short* destination, uint32_t room, uint32_t index, uint32_t carry,
                  TBlockStep& step) {
  if (length - offset < TBlock::kBytesNeeded || room - index < TBlock::kUnitsNeeded) return false;
  step = TBlock::Convert(text + offset, destination + index, carry);
  return step.bytes != 0;
}

// The conversion loop that every width shares. Each of TBlocks, widest first, supplies
// kBytesNeeded and kUnitsNeeded, the text and room that its block conversion needs, and
// Convert(bytes, units, carry), where `carry` is the number of bytes at the block's start
// that the character before it took. Where every block conversion declines, the text
// that the last one needs is converted character by character before blocks are tried
// again. Blocks follow each other at fixed steps, so that the next one can be read
// before the last one's characters are known.
template <class... TBlocks>
void Convert(const unsigned char* text, uint32_t length, unsigned short* destination,
             uint32_t room) {
  constexpr uint32_t kPlainAfterDecline = std::min({TBlocks::kBytesNeeded...});
  uint32_t offset = 0;
  uint32_t index = 0;
  uint32_t plainUntil = 0;
  uint32_t carry = 0;
  while (offset < length && index < room) {
    if (offset >= plainUntil) {
      TBlockStep step{0, 0, 0};
      if ((ConvertBlock<TBlocks>(text, length, offset, destination, room, index, carry, step) ||
           ...)) {
        offset += step.bytes;
        index += step.units;
        carry = step.carry;
        continue;
      }
      // The last block's bytes that its last character took are within the text.
      offset += carry;
      carry = 0;
      plainUntil = offset + kPlainAfterDecline;
      continue;
    }
    const TCharacter character = ConvertCharacter(text, length, offset);
    if (character.bytes == 0) {
      std::fill(destination + index, destination + room, 0);
      index = room;
      break;
    }
    destination[index++] = static_cast<unsigned short>(character.unit);
    offset += character.bytes;
  }
  destination[index < room ? index : room - 1] = 0;
}

// Without vector instructions: eight ASCII bytes at once in a general-purpose register
// (both builds are little-endian).
struct TWordBlock {
  static constexpr uint32_t kBytesNeeded = 8;
  static constexpr uint32_t kUnitsNeeded = 8;

  static TBlockStep Convert(const unsigned char* bytes, unsigned short* units, uint32_t) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    if (word & 0x8080808080808080u) return {0, 0, 0};
    uint64_t low = word & 0xFFFFFFFFu;
    uint64_t high = word >> 32;
    low = (low | low << 16) & 0x0000FFFF0000FFFFu;
    low = (low | low << 8) & 0x00FF00FF00FF00FFu;
    high = (high | high << 16) & 0x0000FFFF0000FFFFu;
    high = (high | high << 8) & 0x00FF00FF00FF00FFu;
    std::memcpy(units, &low, sizeof low);
    std::memcpy(units + 4, &high, sizeof high);
    return {8, 8, 0};
  }
};

#if defined(__x86_64__)
// The classes of the bytes of a block of kBlock bytes, bit i for byte i: ASCII,
// continuation bytes (0x80 to 0xBF), two-byte leads (0xC2 to 0xDF) and three-byte leads
// (0xE0 to 0xEF).
struct TByteClasses {
  uint64_t ascii;
  uint64_t continuations;
  uint64_t twoByteLeads;
  uint64_t threeByteLeads;
};

// The character structure of a block whose first `carry` bytes the character before it
// took: bit i of `starts` is set where a character starts, and `carry` counts the bytes
// after the block that its last character takes. No `starts` and a `carry` above 2 when
// the structure cannot be read off the bytes: every byte must be of a class above, and
// the continuation bytes exactly those that the characters claim.
struct TBlockPlan {
  uint64_t starts;
  uint32_t carry;
};

template <uint32_t kBlock>
TBlockPlan PlanBlock(const TByteClasses& classes, uint32_t carry) {
  constexpr uint64_t kAll = (uint64_t{1} << kBlock) - 1;
  const uint64_t claimed = ((classes.twoByteLeads | classes.threeByteLeads) << 1) |
                           (classes.threeByteLeads << 2) | ((uint64_t{1} << carry) - 1);
  const uint64_t known =
      classes.ascii | classes.continuations | classes.twoByteLeads | classes.threeByteLeads;
  if (known != kAll || (claimed & kAll) != classes.continuations) return {0, 3};
  return {~classes.continuations & kAll,
          static_cast<uint32_t>(((claimed >> kBlock) & 1) + (claimed >> (kBlock + 1)))};
}

// A declined block.
constexpr TBlockStep kDeclined = {0, 0, 0};

// As signed bytes, continuation bytes are -128 to -65, two-byte leads -62 to -33 and
// three-byte leads -32 to -17.
constexpr char kAboveContinuation = -65;
constexpr char kBelowTwoByteLead = -63;
constexpr char kAboveTwoByteLead = -33;
constexpr char kAboveThreeByteLead = -17;

TByteClasses ClassifySse2(const unsigned char* bytes) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
  const auto mask = [](__m128i v) { return static_cast<uint64_t>(_mm_movemask_epi8(v)); };
  const __m128i notContinuation = _mm_set1_epi8(kAboveContinuation);
  const __m128i twoByteLead = _mm_cmpgt_epi8(block, _mm_set1_epi8(kBelowTwoByteLead));
  const __m128i threeByteLead = _mm_cmpgt_epi8(block, _mm_set1_epi8(kAboveTwoByteLead));
  const __m128i noLead = _mm_cmpgt_epi8(block, _mm_set1_epi8(kAboveThreeByteLead));
  return {~mask(block) & 0xFFFF, mask(_mm_cmpgt_epi8(notContinuation, block)),
          mask(_mm_andnot_si128(threeByteLead, twoByteLead)),
          mask(_mm_andnot_si128(noLead, threeByteLead))};
}

// The unit of each 16-bit lane as if a character started there, from its byte and the
// two after it: itself below 0xC0, two bytes from 0xC0, three from 0xE0.
__m128i LaneUnits(__m128i b0, __m128i b1, __m128i b2) {
  const __m128i low6 = _mm_set1_epi16(0x3F);
  const __m128i two = _mm_or_si128(_mm_slli_epi16(_mm_and_si128(b0, _mm_set1_epi16(0x1F)), 6),
                                   _mm_and_si128(b1, low6));
  const __m128i three =
      _mm_or_si128(_mm_or_si128(_mm_slli_epi16(b0, 12), _mm_slli_epi16(_mm_and_si128(b1, low6), 6)),
                   _mm_and_si128(b2, low6));
  const __m128i isTwo = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xBF));
  const __m128i isThree = _mm_cmpgt_epi16(b0, _mm_set1_epi16(0xDF));
  const __m128i oneOrTwo = _mm_or_si128(_mm_and_si128(isTwo, two), _mm_andnot_si128(isTwo, b0));
  return _mm_or_si128(_mm_and_si128(isThree, three), _mm_andnot_si128(isThree, oneOrTwo));
}

// SSE2: blocks of 16 bytes; the lanes' units computed eight at a time, the starts' units
// kept one by one.
struct TSse2Block {
  // The last character may take two bytes more. The last lane's store may write one unit
  // beyond the block's, where the next unit or the terminator goes.
  static constexpr uint32_t kBytesNeeded = 18;
  static constexpr uint32_t kUnitsNeeded = 16;

  static TBlockStep Convert(const unsigned char* bytes, unsigned short* units, uint32_t carry) {
    const TByteClasses classes = ClassifySse2(bytes);
    const __m128i zero = _mm_setzero_si128();
    const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    if (classes.ascii == 0xFFFF && carry == 0) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(units), _mm_unpacklo_epi8(b0, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(units + 8), _mm_unpackhi_epi8(b0, zero));
      return {16, 16, 0};
    }
    const TBlockPlan plan = PlanBlock<16>(classes, carry);
    if (plan.carry > 2) return kDeclined;
    const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 1));
    const __m128i b2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 2));
    uint32_t written = 0;
    const auto keep = [&](__m128i lanes, uint32_t starts) {
      // Four lanes at a time through a general-purpose register: reading lanes back from
      // memory just written as one vector would stall.
      for (const uint64_t half :
           {static_cast<uint64_t>(_mm_cvtsi128_si64(lanes)),
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(lanes, lanes)))}) {
        for (uint32_t lane = 0; lane < 4; ++lane, starts >>= 1) {
          units[written] = static_cast<unsigned short>(half >> (16 * lane));
          written += starts & 1;
        }
      }
    };
    const auto starts = static_cast<uint32_t>(plan.starts);
    keep(LaneUnits(_mm_unpacklo_epi8(b0, zero), _mm_unpacklo_epi8(b1, zero),
                   _mm_unpacklo_epi8(b2, zero)),
         starts & 0xFF);
    keep(LaneUnits(_mm_unpackhi_epi8(b0, zero), _mm_unpackhi_epi8(b1, zero),
                   _mm_unpackhi_epi8(b2, zero)),
         starts >> 8);
    return {16, written, plan.carry};
  }
};

// For each set of kept lanes among eight 16-bit lanes, the byte shuffle that moves them,
// in order, to the front.
constexpr std::array<std::array<uint8_t, 16>, 256> MakePackingShuffles() {
  std::array<std::array<uint8_t, 16>, 256> shuffles{};
  for (uint32_t kept = 0; kept < 256; ++kept) {
    uint32_t next = 0;
    for (uint32_t lane = 0; lane < 8; ++lane) {
      if (!((kept >> lane) & 1)) continue;
      shuffles[kept][2 * next] = static_cast<uint8_t>(2 * lane);
      shuffles[kept][2 * next + 1] = static_cast<uint8_t>(2 * lane + 1);
      ++next;
    }
    for (; next < 8; ++next) shuffles[kept][2 * next] = shuffles[kept][2 * next + 1] = 0x80;
  }
  return shuffles;
}
alignas(16) constexpr std::array<std::array<uint8_t, 16>, 256> kPackingShuffles =
    MakePackingShuffles();

// AVX2: blocks of 32 bytes; the units of 16 lanes at once, each eight lanes' starts
// packed by one shuffle.
struct TAvx2Block {
  // The last character may take two bytes more, and the last shuffle's store may write
  // up to eight units beyond the block's: at least 28 bytes of text after the block
  // make the conversion write those units again (seven characters and the terminator,
  // or the zero units after a byte that ends it, or units up to the end of the room).
  static constexpr uint32_t kBytesNeeded = 32 + 2 + 28;
  static constexpr uint32_t kUnitsNeeded = 32;

  __attribute__((target("avx2"))) static TByteClasses Classify(const unsigned char* bytes) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i notContinuation = _mm256_set1_epi8(kAboveContinuation);
    const __m256i twoByteLead = _mm256_cmpgt_epi8(block, _mm256_set1_epi8(kBelowTwoByteLead));
    const __m256i threeByteLead = _mm256_cmpgt_epi8(block, _mm256_set1_epi8(kAboveTwoByteLead));
    const __m256i noLead = _mm256_cmpgt_epi8(block, _mm256_set1_epi8(kAboveThreeByteLead));
    return {~Mask(block) & 0xFFFFFFFF, Mask(_mm256_cmpgt_epi8(notContinuation, block)),
            Mask(_mm256_andnot_si256(threeByteLead, twoByteLead)),
            Mask(_mm256_andnot_si256(noLead, threeByteLead))};
  }

  __attribute__((target("avx2"))) static uint64_t Mask(__m256i v) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(v));
  }

  // The 16 bytes at `at` as 16-bit lanes.
  __attribute__((target("avx2"))) static __m256i Widen(const unsigned char* at) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)));
  }

  // The units of the 16 lanes from `at`, as LaneUnits computes them.
  __attribute__((target("avx2"))) static __m256i LaneUnits(const unsigned char* at) {
    const __m256i b0 = Widen(at);
    const __m256i b1 = Widen(at + 1);
    const __m256i b2 = Widen(at + 2);
    const __m256i low6 = _mm256_set1_epi16(0x3F);
    const __m256i two =
        _mm256_or_si256(_mm256_slli_epi16(_mm256_and_si256(b0, _mm256_set1_epi16(0x1F)), 6),
                        _mm256_and_si256(b1, low6));
    const __m256i three =
        _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi16(b0, 12),
                                        _mm256_slli_epi16(_mm256_and_si256(b1, low6), 6)),
                        _mm256_and_si256(b2, low6));
    const __m256i lanes =
        _mm256_blendv_epi8(b0, two, _mm256_cmpgt_epi16(b0, _mm256_set1_epi16(0xBF)));
    return _mm256_blendv_epi8(lanes, three, _mm256_cmpgt_epi16(b0, _mm256_set1_epi16(0xDF)));
  }

  // Stores the units of the lanes in `kept` (eight bits) from `lanes` at `units`; the
  // number stored.
  __attribute__((target("avx2,popcnt"))) static uint32_t Pack(__m128i lanes, uint32_t kept,
                                                              unsigned short* units) {
    const __m128i shuffle =
        _mm_load_si128(reinterpret_cast<const __m128i*>(kPackingShuffles[kept].data()));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(units), _mm_shuffle_epi8(lanes, shuffle));
    return static_cast<uint32_t>(__builtin_popcount(kept));
  }

  __attribute__((target("avx2,popcnt"))) static TBlockStep Convert(const unsigned char* bytes,
                                                                   unsigned short* units,
                                                                   uint32_t carry) {
    const TByteClasses classes = Classify(bytes);
    if (classes.ascii == 0xFFFFFFFF && carry == 0) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(units), Widen(bytes));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(units + 16), Widen(bytes + 16));
      return {32, 32, 0};
    }
    const TBlockPlan plan = PlanBlock<32>(classes, carry);
    if (plan.carry > 2) return kDeclined;
    const auto starts = static_cast<uint32_t>(plan.starts);
    const __m256i low = LaneUnits(bytes);
    const __m256i high = LaneUnits(bytes + 16);
    uint32_t written = Pack(_mm256_castsi256_si128(low), starts & 0xFF, units);
    written += Pack(_mm256_extracti128_si256(low, 1), (starts >> 8) & 0xFF, units + written);
    written += Pack(_mm256_castsi256_si128(high), (starts >> 16) & 0xFF, units + written);
    written += Pack(_mm256_extracti128_si256(high, 1), starts >> 24, units + written);
    return {32, written, plan.carry};
  }
};

// The shared loop compiled for AVX2 as a whole, so that the block conversions are
// inlined; SSE2 blocks take the text that is too short for a block of 32 bytes.
__attribute__((target("avx2,popcnt"), flatten)) void ConvertAvx2(const unsigned char* text,
                                                                 uint32_t length,
                                                                 unsigned short* destination,
                                                                 uint32_t room) {
  Convert<TAvx2Block, TSse2Block>(text, length, destination, room);
}
#endif

}  // namespace

void ConvertToUtf16With(EVectorWidth width, const unsigned char* text, uint32_t length,
                        unsigned short* destination, uint32_t room) {
  switch (width) {
#if defined(__x86_64__)
    case EVectorWidth::kAvx2:
      return ConvertAvx2(text, length, destination, room);
    case EVectorWidth::kSse2:
      return Convert<TSse2Block>(text, length, destination, room);
#endif
    default:
      return Convert<TWordBlock>(text, length, destination, room);
  }
}

}  // namespace mc_internal
