// The character count at each vector width.
#include "MCCore/PublicAPI/internal/MCCharacterCount.h"

#include <cstring>

#include "MCCore/internal/MCCharacterCounting.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace mc_internal {
namespace {

// 1 in each byte lane of `word` that holds a character start, 0 elsewhere. A byte with
// its high bit clear counts; one with it set counts when its low seven bits lie from
// 0x42 to 0x74. Adding to the low seven bits never carries into the next lane.
uint64_t CharacterStartLanes(uint64_t word) {
  constexpr uint64_t kLanes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x80 * kLanes;
  const uint64_t low = word & ~kHigh;
  const uint64_t atLeast42 = low + (0x80 - 0x42) * kLanes;
  const uint64_t atLeast75 = low + (0x80 - 0x75) * kLanes;
  return ((~word | (atLeast42 & ~atLeast75)) & kHigh) >> 7;
}

// The sum of the eight byte lanes of `lanes`.
uint32_t SumLanes(uint64_t lanes) {
  constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FF;
  const uint64_t pairs = (lanes & kEvenBytes) + ((lanes >> 8) & kEvenBytes);
  return static_cast<uint32_t>((pairs * 0x0001000100010001) >> 48);
}

// Byte lanes hold sums of at most this many blocks before they are added up.
constexpr int kBlocksPerSum = 255;

// Eight bytes at a time in a general-purpose register.
uint32_t CountWords(const char* text, uint32_t length) {
  uint32_t count = 0;
  uint32_t index = 0;
  while (length - index >= 8) {
    uint64_t lanes = 0;
    for (int words = 0; words < kBlocksPerSum && length - index >= 8; ++words, index += 8) {
      uint64_t word;
      std::memcpy(&word, text + index, sizeof word);
      lanes += CharacterStartLanes(word);
    }
    count += SumLanes(lanes);
  }
  return count + CountCharacterStarts(text + index, length - index);
}

#if defined(__x86_64__)
// The vector widths count the bytes that start no character, in byte lanes: those from
// 0x80 to 0xC1, below -62 as signed bytes, and those from 0xF5, which are their own
// unsigned maximum with 0xF5.
constexpr char kLastNonStartBelowLeads = -63;
constexpr char kFirstNonStartAboveLeads = static_cast<char>(0xF5);

uint32_t CountSse2(const char* text, uint32_t length) {
  const __m128i belowLeads = _mm_set1_epi8(kLastNonStartBelowLeads + 1);
  const __m128i aboveLeads = _mm_set1_epi8(kFirstNonStartAboveLeads);
  uint32_t nonStarts = 0;
  uint32_t index = 0;
  while (length - index >= 16) {
    __m128i lanes = _mm_setzero_si128();
    for (int blocks = 0; blocks < kBlocksPerSum && length - index >= 16; ++blocks, index += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + index));
      lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(belowLeads, bytes));
      lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(_mm_max_epu8(bytes, aboveLeads), bytes));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    nonStarts += static_cast<uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  }
  return index - nonStarts + CountWords(text + index, length - index);
}

// The bytes that start no character among the 32 at `bytes`, one lane each.
__attribute__((target("avx2"))) __m256i NonStartLanes(__m256i bytes) {
  const __m256i belowLeads = _mm256_set1_epi8(kLastNonStartBelowLeads + 1);
  const __m256i aboveLeads = _mm256_set1_epi8(kFirstNonStartAboveLeads);
  return _mm256_or_si256(_mm256_cmpgt_epi8(belowLeads, bytes),
                         _mm256_cmpeq_epi8(_mm256_max_epu8(bytes, aboveLeads), bytes));
}

// The last bytes that do not fill a block of 32 are counted in the block of the text's
// last 32 bytes, without the bytes already counted.
__attribute__((target("avx2,popcnt"))) uint32_t CountAvx2(const char* text, uint32_t length) {
  if (length < 32) return CountSse2(text, length);
  uint32_t nonStarts = 0;
  uint32_t index = 0;
  while (length - index >= 32) {
    __m256i lanes = _mm256_setzero_si256();
    for (int blocks = 0; blocks < kBlocksPerSum && length - index >= 32; ++blocks, index += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + index));
      lanes = _mm256_sub_epi8(lanes, NonStartLanes(bytes));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i pairs =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    nonStarts += static_cast<uint32_t>(_mm_cvtsi128_si32(pairs) + _mm_extract_epi16(pairs, 4));
  }
  if (index < length) {
    const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + length - 32));
    const uint32_t uncounted = ~0u << (32 - (length - index));
    nonStarts += static_cast<uint32_t>(__builtin_popcount(
        static_cast<uint32_t>(_mm256_movemask_epi8(NonStartLanes(last))) & uncounted));
  }
  return length - nonStarts;
}

// Bit i set for each byte i of the 64 at `bytes` that starts no character, and for each
// zero byte.
struct TByteBits {
  uint64_t nonStarts;
  uint64_t zeros;
};

// The high bits of the 64 byte lanes of `low` and `high`.
__attribute__((target("avx2"))) uint64_t HighBits(__m256i low, __m256i high) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(low)) |
         uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(high))} << 32;
}

__attribute__((target("avx2"))) TByteBits ClassifyAvx2(const char* bytes) {
  const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
  const __m256i second = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
  const __m256i zero = _mm256_setzero_si256();
  return {HighBits(NonStartLanes(first), NonStartLanes(second)),
          HighBits(_mm256_cmpeq_epi8(first, zero), _mm256_cmpeq_epi8(second, zero))};
}

// CountAvx2 up to the first zero byte, in the same pass: 64 bytes at a time while they
// have no zero byte; then the block of 64 that has one, or the text's last 64 bytes
// without those already counted, up to the zero byte if there is one.
__attribute__((target("avx2,popcnt"))) uint32_t CountAvx2UpToZero(const char* text,
                                                                  uint32_t length) {
  if (length < 64) {
    const void* zero = std::memchr(text, 0, length);
    return CountAvx2(text,
                     zero ? static_cast<uint32_t>(static_cast<const char*>(zero) - text) : length);
  }
  uint32_t counted = 0;
  uint32_t nonStarts = 0;
  bool zero = false;
  while (!zero && length - counted >= 64) {
    __m256i lanes = _mm256_setzero_si256();
    // Each lane gains at most 2 per step.
    for (int steps = 0; steps < kBlocksPerSum / 2 && length - counted >= 64; ++steps) {
      const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + counted));
      const __m256i second =
          _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + counted + 32));
      const __m256i zeros =
          _mm256_cmpeq_epi8(_mm256_min_epu8(first, second), _mm256_setzero_si256());
      zero = !_mm256_testz_si256(zeros, zeros);
      if (zero) break;
      lanes = _mm256_sub_epi8(lanes, NonStartLanes(first));
      lanes = _mm256_sub_epi8(lanes, NonStartLanes(second));
      counted += 64;
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i pairs =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    nonStarts += static_cast<uint32_t>(_mm_cvtsi128_si32(pairs) + _mm_extract_epi16(pairs, 4));
  }
  const uint32_t rest = length - counted;
  if (rest == 0) return counted - nonStarts;
  const uint64_t uncounted = zero ? ~uint64_t{0} : ~uint64_t{0} << (64 - rest);
  const TByteBits bits = ClassifyAvx2(zero ? text + counted : text + length - 64);
  const uint64_t zeros = bits.zeros & uncounted;
  const uint64_t kept = zeros ? uncounted & ((zeros & (0 - zeros)) - 1) : uncounted;
  return counted - nonStarts + static_cast<uint32_t>(__builtin_popcountll(kept & ~bits.nonStarts));
}
#endif

}  // namespace

uint32_t CountCharactersWith(EVectorWidth width, const char* text, uint32_t length) {
#if defined(__x86_64__)
  if (width == EVectorWidth::kAvx2) return CountAvx2UpToZero(text, length);
#endif
  const void* zero = std::memchr(text, 0, length);
  const auto end = zero ? static_cast<uint32_t>(static_cast<const char*>(zero) - text) : length;
  switch (width) {
#if defined(__x86_64__)
    case EVectorWidth::kSse2:
      return CountSse2(text, end);
#endif
    default:
      return CountWords(text, end);
  }
}

uint32_t CountCharactersAtRunTime(const char* text, uint32_t length) {
  return CountCharactersWith(BestVectorWidth(), text, length);
}

}  // namespace mc_internal
