// The fixed-capacity strings beside the simplest code doing the same job on a plain
// buffer: memcpy and a count of lead bytes, memmove, strcmp, and ICU for the UTF-16
// conversion and the locale-aware order (one collator, opened once, on UTF-16 made
// before the measurement).
#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <cstring>
#include <string>

#include "MCCore/PublicAPI/HostMemory.h"
#include "MCCore/PublicAPI/MCMemory.h"
#include "MCCore/PublicAPI/MCString.h"
#include "bench/MallocHost.h"
#include "bench/Pair.h"

namespace {

constexpr uint32_t kLongMax = 1023;

// Characters by the strings' rule: ASCII bytes and UTF-8 lead bytes.
uint32_t CountLeadBytes(const char* text, uint32_t length) {
  uint32_t count = 0;
  for (uint32_t index = 0; index < length; ++index) {
    const auto byte = static_cast<unsigned char>(text[index]);
    count += byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4);
  }
  return count;
}

// A plain buffer with the string's three counters, the baselines' string.
struct Buffer {
  char bytes[kLongMax + 1];
  uint32_t length = 0;
  uint32_t count = 0;
};

// `length` bytes of `unit` repeated; a multi-byte unit is never split, the rest is
// filled with 'x'.
std::string Repeat(const std::string& unit, size_t length) {
  std::string text;
  while (text.size() + unit.size() <= length) text += unit;
  text.resize(length, 'x');
  return text;
}

const std::string kAscii = Repeat("The quick brown fox jumps over the lazy dog. ", kLongMax);
const std::string kMixed = Repeat("Grüße, Ελλάδα, 日本語, naïve café; ", kLongMax);
const std::string kShort = kAscii.substr(0, 15);
const std::string kPiece = "Sphere-Instance";  // 15 bytes
const std::string kHalf = kAscii.substr(0, 512);

template <class TString>
void FromText(benchmark::State& state, const std::string& text) {
  TString string;
  for (auto _ : state) {
    string.FromText(text.data(), static_cast<unsigned>(text.size()));
    benchmark::DoNotOptimize(string);
  }
  if (string.GetByteLength() != text.size()) state.SkipWithError("text was cut");
}

void CopyAndCount(benchmark::State& state, const std::string& text) {
  Buffer buffer;
  const auto length = static_cast<uint32_t>(text.size());
  for (auto _ : state) {
    std::memcpy(buffer.bytes, text.data(), length);
    buffer.bytes[length] = 0;
    buffer.length = length;
    buffer.count = CountLeadBytes(buffer.bytes, length);
    benchmark::DoNotOptimize(buffer);
  }
}

void AppendStringUntilFull(benchmark::State& state) {
  TMCString1023 string;
  const TMCString15 piece(kPiece.c_str());
  for (auto _ : state) {
    string.FromText("", 0);
    while (string.GetByteLength() < kLongMax) string += piece;
    benchmark::DoNotOptimize(string);
  }
}

void AppendBytesUntilFull(benchmark::State& state) {
  Buffer buffer;
  const auto pieceLength = static_cast<uint32_t>(kPiece.size());
  const uint32_t pieceCount = CountLeadBytes(kPiece.data(), pieceLength);
  for (auto _ : state) {
    buffer.length = buffer.count = 0;
    buffer.bytes[0] = 0;
    while (buffer.length < kLongMax) {
      const uint32_t kept = std::min(pieceLength, kLongMax - buffer.length);
      std::memcpy(buffer.bytes + buffer.length, kPiece.data(), kept);
      buffer.count += kept == pieceLength ? pieceCount : CountLeadBytes(kPiece.data(), kept);
      buffer.length += kept;
      buffer.bytes[buffer.length] = 0;
    }
    benchmark::DoNotOptimize(buffer);
  }
}

void AppendCharacterUntilFull(benchmark::State& state) {
  TMCString1023 string;
  for (auto _ : state) {
    string.FromText("", 0);
    for (uint32_t index = 0; index < kLongMax; ++index) string += static_cast<unsigned short>('a');
    benchmark::DoNotOptimize(string);
  }
}

void AppendByteUntilFull(benchmark::State& state) {
  Buffer buffer;
  for (auto _ : state) {
    buffer.length = buffer.count = 0;
    for (uint32_t index = 0; index < kLongMax; ++index) {
      buffer.bytes[buffer.length++] = 'a';
      buffer.bytes[buffer.length] = 0;
      ++buffer.count;
    }
    benchmark::DoNotOptimize(buffer);
  }
}

// Each iteration restores the 512-byte text, then inserts the 15-byte piece before
// character `position`.
void Insert(benchmark::State& state, unsigned position) {
  TMCString1023 string;
  const TMCString15 piece(kPiece.c_str());
  for (auto _ : state) {
    string.FromText(kHalf.data(), static_cast<unsigned>(kHalf.size()));
    string.InsertStr(piece, position);
    benchmark::DoNotOptimize(string);
  }
  if (string.GetByteLength() != kHalf.size() + kPiece.size()) state.SkipWithError("no insertion");
}

void InsertBytes(benchmark::State& state, unsigned position) {
  Buffer buffer;
  const auto halfLength = static_cast<uint32_t>(kHalf.size());
  const auto pieceLength = static_cast<uint32_t>(kPiece.size());
  const uint32_t pieceCount = CountLeadBytes(kPiece.data(), pieceLength);
  for (auto _ : state) {
    std::memcpy(buffer.bytes, kHalf.data(), halfLength + 1);
    buffer.length = halfLength;
    buffer.count = CountLeadBytes(buffer.bytes, halfLength);
    // The byte offset of character `position`.
    uint32_t offset = 0;
    for (uint32_t seen = 0; offset < buffer.length; ++offset) {
      const auto byte = static_cast<unsigned char>(buffer.bytes[offset]);
      if ((byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4)) && seen++ == position) break;
    }
    std::memmove(buffer.bytes + offset + pieceLength, buffer.bytes + offset,
                 buffer.length - offset + 1);
    std::memcpy(buffer.bytes + offset, kPiece.data(), pieceLength);
    buffer.length += pieceLength;
    buffer.count += pieceCount;
    benchmark::DoNotOptimize(buffer);
  }
}

void ToUnicode(benchmark::State& state, const std::string& text) {
  const TMCString1023 string(text.c_str());
  unsigned short units[kLongMax + 1];
  for (auto _ : state) {
    string.ToUnicode(units, kLongMax + 1);
    benchmark::DoNotOptimize(units);
  }
}

void IcuFromUtf8(benchmark::State& state, const std::string& text) {
  UChar units[kLongMax + 1];
  UErrorCode status = U_ZERO_ERROR;
  for (auto _ : state) {
    int32_t length = 0;
    u_strFromUTF8(units, kLongMax + 1, &length, text.data(), static_cast<int32_t>(text.size()),
                  &status);
    benchmark::DoNotOptimize(units);
  }
  if (U_FAILURE(status)) state.SkipWithError(u_errorName(status));
}

// Two equal texts in two objects, so that the comparison reads every byte. The baseline
// compares the same two storages with strcmp, so that both sides read the same bytes at
// the same addresses and only the operator's own work differs.
template <class TString>
void Equal(benchmark::State& state, const std::string& text) {
  const TString a(text.c_str());
  const TString b(text.c_str());
  MCBoolean equal = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(equal &= (a == b));
  }
  if (!equal) state.SkipWithError("texts differ");
}

template <class TString>
void StrcmpEqual(benchmark::State& state, const std::string& text) {
  const TString a(text.c_str());
  const TString b(text.c_str());
  const char* aBytes = a.GetString();
  const char* bBytes = b.GetString();
  bool equal = true;
  for (auto _ : state) {
    benchmark::DoNotOptimize(equal &= std::strcmp(aBytes, bBytes) == 0);
  }
}

// Two texts that differ only at their ends, in case and by an accent.
const std::string kOrderedFirst = "Kamera Übersicht 12, Szene Grüße";
const std::string kOrderedSecond = "Kamera Übersicht 12, szene Grusse";

void Less(benchmark::State& state, const std::string& first, const std::string& second) {
  const TMCString1023 a(first.c_str());
  const TMCString1023 b(second.c_str());
  MCBoolean less = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(less = a < b);
  }
  benchmark::DoNotOptimize(less);
}

std::u16string ToUtf16(const std::string& text) {
  std::u16string units(text.size(), u'\0');
  int32_t length = 0;
  UErrorCode status = U_ZERO_ERROR;
  u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                static_cast<int32_t>(text.size()), &status);
  units.resize(static_cast<size_t>(length));
  return units;
}

// The collator of the default locale with case and accents significant, opened once.
UCollator* DefaultCollator() {
  static UCollator* const collator = [] {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* opened = ucol_open(nullptr, &status);
    if (U_FAILURE(status)) return static_cast<UCollator*>(nullptr);
    ucol_setStrength(opened, UCOL_TERTIARY);
    return opened;
  }();
  return collator;
}

int32_t Collate(const UChar* a, int32_t aLength, const UChar* b, int32_t bLength) {
  return ucol_strcoll(DefaultCollator(), a, aLength, b, bLength);
}

void IcuCollate(benchmark::State& state, const std::string& first, const std::string& second) {
  if (!DefaultCollator()) return state.SkipWithError("no collator");
  const std::u16string a = ToUtf16(first);
  const std::u16string b = ToUtf16(second);
  for (auto _ : state) {
    benchmark::DoNotOptimize(Collate(a.data(), static_cast<int32_t>(a.size()), b.data(),
                                     static_cast<int32_t>(b.size())));
  }
}

// The floor of an ordering: what the strings' contract cannot avoid. Two blocks of host
// memory as large as the two UTF-16 arrays (the character count plus a terminator) are
// taken and given back through the same memory service, in the ordering's order, and
// units prepared beforehand are collated with the same collator.
void OrderingFloor(benchmark::State& state, const std::string& first, const std::string& second) {
  if (!DefaultCollator()) return state.SkipWithError("no collator");
  const TMCString1023 a(first.c_str());
  const TMCString1023 b(second.c_str());
  const std::u16string aUnits = ToUtf16(first);
  const std::u16string bUnits = ToUtf16(second);
  if (aUnits.size() != a.GetCharCount() || bUnits.size() != b.GetCharCount())
    return state.SkipWithError("the texts' UTF-16 is not one unit per character");
  const uint32_t aBytes = (a.GetCharCount() + 1) * sizeof(unsigned short);
  const uint32_t bBytes = (b.GetCharCount() + 1) * sizeof(unsigned short);
  for (auto _ : state) {
    void* aBlock = MCmalloc(aBytes);
    void* bBlock = MCmalloc(bBytes);
    benchmark::DoNotOptimize(aBlock);
    benchmark::DoNotOptimize(bBlock);
    benchmark::DoNotOptimize(Collate(aUnits.data(), static_cast<int32_t>(aUnits.size()),
                                     bUnits.data(), static_cast<int32_t>(bUnits.size())));
    MCfree(bBlock);
    MCfree(aBlock);
  }
}

[[maybe_unused]] const bool kRegistered = [] {
  // The orderings take their UTF-16 arrays from host memory.
  gMemoryUtilities = static_cast<IShMemoryUtilities*>(bench::MallocMemoryService());
  using bench::RegisterPair;
  using State = benchmark::State;

  RegisterPair(
      "FromText 15 bytes", [](State& s) { FromText<TMCString15>(s, kShort); },
      [](State& s) { CopyAndCount(s, kShort); });
  RegisterPair(
      "FromText 1023 bytes", [](State& s) { FromText<TMCString1023>(s, kAscii); },
      [](State& s) { CopyAndCount(s, kAscii); });
  RegisterPair("operator+=(string) until full", AppendStringUntilFull, AppendBytesUntilFull);
  RegisterPair("operator+=(character) until full", AppendCharacterUntilFull, AppendByteUntilFull);
  const struct {
    const char* name;
    unsigned position;
  } kPositions[] = {{"front", 0}, {"middle", 256}, {"end", 512}};
  for (const auto& at : kPositions) {
    const unsigned position = at.position;
    RegisterPair(
        std::string("InsertStr at ") + at.name, [=](State& s) { Insert(s, position); },
        [=](State& s) { InsertBytes(s, position); });
  }
  RegisterPair(
      "ToUnicode 1023 bytes ASCII", [](State& s) { ToUnicode(s, kAscii); },
      [](State& s) { IcuFromUtf8(s, kAscii); });
  RegisterPair(
      "ToUnicode 1023 bytes mixed", [](State& s) { ToUnicode(s, kMixed); },
      [](State& s) { IcuFromUtf8(s, kMixed); });
  RegisterPair(
      "operator== 15 bytes", [](State& s) { Equal<TMCString15>(s, kShort); },
      [](State& s) { StrcmpEqual<TMCString15>(s, kShort); });
  RegisterPair(
      "operator== 1023 bytes", [](State& s) { Equal<TMCString1023>(s, kAscii); },
      [](State& s) { StrcmpEqual<TMCString1023>(s, kAscii); });
  // Each ordering against its floor, and beside it against the bare collation.
  const std::string kMixedLast = kMixed.substr(0, kMixed.size() - 1) + "y";
  const struct {
    const char* name;
    std::string first, second;
  } kOrderings[] = {{"label", kOrderedFirst, kOrderedSecond},
                    {"1023 bytes mixed", kMixed, kMixedLast}};
  for (const auto& ordering : kOrderings) {
    const std::string name = std::string("operator< ") + ordering.name;
    const std::string first = ordering.first, second = ordering.second;
    RegisterPair(
        name, [=](State& s) { Less(s, first, second); },
        [=](State& s) { OrderingFloor(s, first, second); });
    RegisterPair(
        name + ", against bare collation", [=](State& s) { Less(s, first, second); },
        [=](State& s) { IcuCollate(s, first, second); });
    RegisterPair(
        name + ", its floor against bare collation",
        [=](State& s) { OrderingFloor(s, first, second); },
        [=](State& s) { IcuCollate(s, first, second); });
  }
  return true;
}();

}  // namespace
