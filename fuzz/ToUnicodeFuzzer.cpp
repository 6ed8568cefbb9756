// Fuzz target: ToUnicode of arbitrary bytes, in a string of either capacity and into
// room for any number of units, against StringModel's conversion: through the string
// (the processor's widest vector code) and at every vector width the processor runs,
// plain code included. Every unit of the destination is compared, and the destination
// is exactly as large as the room given.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "MCCore/PublicAPI/MCString.h"
#include "MCCore/internal/MCUtf16Conversion.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/StringModel.h"

namespace {

template <class TString>
void Convert(FuzzedDataProvider& input, uint32_t maxLength) {
  const int units = input.ConsumeIntegralInRange<int>(-2, 1100);
  const std::vector<uint8_t> bytes = input.ConsumeRemainingBytes<uint8_t>();
  const auto length = static_cast<uint32_t>(bytes.size());
  const auto* text = reinterpret_cast<const char*>(bytes.data());

  TString string;
  string.FromText(text, length);
  StringModel model(maxLength, nullptr, 0);
  model.FromText(bytes.data(), length);

  const size_t room = units > 0 ? units : 0;
  std::vector<uint16_t> got(room, 0xABCD), expected(room, 0xABCD);
  string.ToUnicode(got.data(), units);
  model.ToUnicode(expected.data(), units);
  FuzzRequire(got == expected, "ToUnicode differs from the model's");
  if (units < 1) return;

  using mc_internal::EVectorWidth;
  for (const EVectorWidth width :
       {EVectorWidth::kScalar, EVectorWidth::kSse2, EVectorWidth::kAvx2}) {
    if (!mc_internal::RunsVectorWidth(width)) continue;
    std::vector<uint16_t> atWidth(room, 0xABCD);
    mc_internal::ConvertToUtf16With(
        width, reinterpret_cast<const unsigned char*>(string.GetString()), string.GetByteLength(),
        atWidth.data(), static_cast<uint32_t>(room));
    FuzzRequire(atWidth == expected, "a vector width's conversion differs from the model's");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  if (input.ConsumeBool()) {
    Convert<TMCString15>(input, 15);
  } else {
    Convert<TMCString1023>(input, 1023);
  }
  return 0;
}
