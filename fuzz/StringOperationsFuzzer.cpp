// Fuzz target: sequences of operations on two TMCString15 and two TMCString1023, each
// checked after every step against StringModel: byte length, character count, maximum
// length and every byte of the storage, the terminator included. Conversions and
// equality are checked against the model's answers; the locale-aware orderings, which
// the model cannot know, against each other, and their host memory against the host.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "MCCore/PublicAPI/MCString.h"
#include "fuzz/CheckedHostMemory.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/StringModel.h"

namespace {

enum class Operation {
  kConstruct,
  kFromText,
  kFromOwnText,
  kAssign,
  kAppend,
  kAppendCharacter,
  kInsert,
  kSetByteLength,
  kSetMaxLength,
  kToUnicode,
  kEquality,
  kOrder,
  kMaxValue = kOrder
};

class Strings {
 public:
  static constexpr int kCount = 4;
  static constexpr uint32_t kMaxOrderedCount = 4096;

  Strings() {
    for (int i = 0; i < kCount; ++i) Construct(i, nullptr);
  }

  void Apply(Operation operation, FuzzedDataProvider& input) {
    const int target = input.ConsumeIntegralInRange(0, kCount - 1);
    const int other = input.ConsumeIntegralInRange(0, kCount - 1);
    TMCString& real = *fReal[target];
    StringModel& model = fModel[target];
    switch (operation) {
      case Operation::kConstruct: {
        const bool withText = input.ConsumeBool();
        const std::string text = input.ConsumeRandomLengthString(1100);
        Construct(target, withText ? text.c_str() : nullptr);
        break;
      }
      case Operation::kFromText: {
        // Null text with any length, or up to all the bytes it has.
        const std::string text = input.ConsumeRandomLengthString(1100);
        const bool null = input.ConsumeIntegralInRange(0, 7) == 0;
        const uint32_t length =
            null ? ChooseLength(input) : input.ConsumeIntegralInRange<uint32_t>(0, text.size());
        const char* bytes = null ? nullptr : text.data();
        real.FromText(bytes, length);
        model.FromText(reinterpret_cast<const uint8_t*>(bytes), length);
        break;
      }
      case Operation::kFromOwnText: {
        const uint32_t offset = input.ConsumeIntegralInRange<uint32_t>(0, model.max);
        const uint32_t length = input.ConsumeIntegralInRange<uint32_t>(0, model.max + 1 - offset);
        real.FromText(real.GetString() + offset, length);
        model.FromText(model.storage.data() + offset, length);
        break;
      }
      case Operation::kAssign:
        real = *fReal[other];
        if (target != other) model.Assign(fModel[other]);
        break;
      case Operation::kAppend:
        real += *fReal[other];
        model.Append(fModel[other]);
        break;
      case Operation::kAppendCharacter: {
        const auto character = input.ConsumeIntegral<uint16_t>();
        real += character;
        model.AppendCharacter(character);
        break;
      }
      case Operation::kInsert: {
        const uint32_t position = input.ConsumeIntegralInRange<uint32_t>(0, model.count + 2);
        real.InsertStr(*fReal[other], position);
        model.Insert(fModel[other], position);
        break;
      }
      case Operation::kSetByteLength: {
        const uint32_t length = ChooseLength(input);
        real.SetByteLength(length);
        model.SetByteLength(length);
        break;
      }
      case Operation::kSetMaxLength:
        real.SetMaxLength(input.ConsumeIntegral<uint32_t>());
        break;
      case Operation::kToUnicode: {
        // The character count can be far above the byte length (it is not recounted
        // everywhere), so the room is bounded by the largest text as well.
        const int units = input.ConsumeIntegralInRange<int>(-1, std::min(model.count + 3, 1100u));
        const size_t room = units > 0 ? units : 0;
        std::vector<uint16_t> got(room + 1, 0xABCD), expected(room + 1, 0xABCD);
        real.ToUnicode(got.data(), units);
        model.ToUnicode(expected.data(), units);
        FuzzRequire(got == expected, "ToUnicode differs from the model's");
        break;
      }
      case Operation::kEquality: {
        const bool equal = fModel[target].Equals(fModel[other]);
        FuzzRequire((real == *fReal[other]) == equal, "operator==");
        FuzzRequire((real != *fReal[other]) == !equal, "operator!=");
        break;
      }
      case Operation::kOrder:
        CheckOrder(real, *fReal[other], fModel[target], fModel[other], input);
        break;
    }
    FuzzRequire(fMemory.LiveBlocks() == 0 && fMemory.LiveObjects() == 0,
                "a string operation kept host memory");
    for (int i = 0; i < kCount; ++i) Check(i);
  }

 private:
  // Mostly lengths around the two capacities, now and then any 32-bit value.
  static uint32_t ChooseLength(FuzzedDataProvider& input) {
    return input.ConsumeBool() ? input.ConsumeIntegralInRange<uint32_t>(0, 1100)
                               : input.ConsumeIntegral<uint32_t>();
  }

  void Construct(int index, const char* text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    const uint32_t length = text ? static_cast<uint32_t>(std::strlen(text)) : 0;
    if (index < 2) {
      fShort[index].emplace(text);
      fReal[index] = &*fShort[index];
      fModel[index] = StringModel(15, bytes, length);
    } else {
      fLong[index - 2].emplace(text);
      fReal[index] = &*fLong[index - 2];
      fModel[index] = StringModel(1023, bytes, length);
    }
  }

  void Check(int index) const {
    const TMCString& real = *fReal[index];
    const StringModel& model = fModel[index];
    FuzzRequire(real.GetMaxLength() == model.max, "fMaxLength");
    FuzzRequire(real.GetByteLength() == model.length, "fByteLength");
    FuzzRequire(real.GetCharCount() == model.count, "fCharCount");
    FuzzRequire(std::memcmp(real.GetString(), model.storage.data(), model.max + 1) == 0,
                "the stored bytes differ from the model's");
  }

  // The four orderings must agree with each other and with the other string's, and
  // equal texts of equal counts are neither before nor after each other. A failing allocation may
  // change how one comparison is made, so then only one ordering is asked, for its memory. Each
  // comparison converts character count plus one units of each string, so strings whose count has
  // drifted far above their text are left out: they only cost time.
  void CheckOrder(const TMCString& a, const TMCString& b, const StringModel& modelA,
                  const StringModel& modelB, FuzzedDataProvider& input) {
    if (modelA.count > kMaxOrderedCount || modelB.count > kMaxOrderedCount) return;
    if (input.ConsumeIntegralInRange(0, 7) == 0) {
      fMemory.FailNextAllocation(true);
      static_cast<void>(a < b);
      fMemory.FailNextAllocation(false);
      return;
    }
    const bool before = a<b, after = a> b, notAfter = a <= b, notBefore = a >= b;
    FuzzRequire(before == !notBefore && after == !notAfter && !(before && after),
                "the orderings contradict each other");
    FuzzRequire((b > a) == before && (b < a) == after, "the orderings are not antisymmetric");
    if (modelA.length == modelB.length && modelA.count == modelB.count &&
        std::memcmp(modelA.storage.data(), modelB.storage.data(), modelA.length) == 0)
      FuzzRequire(notAfter && notBefore, "equal texts are ordered apart");
  }

  CheckedHostMemory fMemory;
  std::array<std::optional<TMCString15>, 2> fShort;
  std::array<std::optional<TMCString1023>, 2> fLong;
  std::array<TMCString*, kCount> fReal{};
  std::array<StringModel, kCount> fModel{StringModel(15, nullptr, 0), StringModel(15, nullptr, 0),
                                         StringModel(1023, nullptr, 0),
                                         StringModel(1023, nullptr, 0)};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  Strings strings;
  while (input.remaining_bytes() > 0) strings.Apply(input.ConsumeEnum<Operation>(), input);
  return 0;
}
