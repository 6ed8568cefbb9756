// The character count at each vector width. A byte starts a character when, read as a
// signed byte, it is above -63 (ASCII or from 0xC2) and not from -11 to -1 (0xF5 to
// 0xFF): per byte lane the count adds (b > -63) - (b > -12) + (b > -1).
#include "MCCore/internal/MCCharacterCount.h"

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
uint32_t CountSse2(const char* text, uint32_t length) {
  const __m128i aboveC1 = _mm_set1_epi8(-63);
  const __m128i aboveF4 = _mm_set1_epi8(-12);
  const __m128i ascii = _mm_set1_epi8(-1);
  uint32_t count = 0;
  uint32_t index = 0;
  while (length - index >= 16) {
    __m128i lanes = _mm_setzero_si128();
    for (int blocks = 0; blocks < kBlocksPerSum && length - index >= 16; ++blocks, index += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + index));
      lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(bytes, aboveC1));
      lanes = _mm_add_epi8(lanes, _mm_cmpgt_epi8(bytes, aboveF4));
      lanes = _mm_sub_epi8(lanes, _mm_cmpgt_epi8(bytes, ascii));
    }
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    count += static_cast<uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
  }
  return count + CountWords(text + index, length - index);
}

__attribute__((target("avx2"))) uint32_t CountAvx2(const char* text, uint32_t length) {
  const __m256i aboveC1 = _mm256_set1_epi8(-63);
  const __m256i aboveF4 = _mm256_set1_epi8(-12);
  const __m256i ascii = _mm256_set1_epi8(-1);
  uint32_t count = 0;
  uint32_t index = 0;
  while (length - index >= 32) {
    __m256i lanes = _mm256_setzero_si256();
    for (int blocks = 0; blocks < kBlocksPerSum && length - index >= 32; ++blocks, index += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + index));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpgt_epi8(bytes, aboveC1));
      lanes = _mm256_add_epi8(lanes, _mm256_cmpgt_epi8(bytes, aboveF4));
      lanes = _mm256_sub_epi8(lanes, _mm256_cmpgt_epi8(bytes, ascii));
    }
    const __m256i sums = _mm256_sad_epu8(lanes, _mm256_setzero_si256());
    const __m128i pairs =
        _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
    count += static_cast<uint32_t>(_mm_cvtsi128_si32(pairs) + _mm_extract_epi16(pairs, 4));
  }
  return count + CountSse2(text + index, length - index);
}
#endif

}  // namespace

uint32_t CountCharactersWith(EVectorWidth width, const char* text, uint32_t length) {
  const void* zero = std::memchr(text, 0, length);
  const auto end = zero ? static_cast<uint32_t>(static_cast<const char*>(zero) - text) : length;
  switch (width) {
#if defined(__x86_64__)
    case EVectorWidth::kAvx2:
      return CountAvx2(text, end);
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
