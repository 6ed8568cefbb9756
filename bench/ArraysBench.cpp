// The arrays against the standard vector doing the same job: a block of exactly n
// elements, zeroed, then given back; and a counted array filled with references and
// freed, against a vector whose references are taken and dropped by hand.
#include <cstdint>
#include <string>
#include <vector>

#include "MCCore/PublicAPI/HostMemory.h"
#include "MCCore/PublicAPI/MCArray.h"
#include "abi/IMCUnknown.h"
#include "bench/MallocHost.h"
#include "bench/Pair.h"

namespace {

// A counted object as the arrays see one; its count is all it has.
class TCounted final : public IMCUnknown {
 public:
  MCErr QueryInterface(const MCGUID&, void**) override { return kErrNoInterface; }
  uint32_t AddRef() override { return ++fCount; }
  uint32_t Release() override { return --fCount; }

 private:
  uint32_t fCount = 1;
};

// The arrays take their blocks from the malloc-backed host for the whole run.
void UseMallocHost() {
  gMemoryUtilities = static_cast<IShMemoryUtilities*>(bench::MallocMemoryService());
}

void SetElemCountAndFree(benchmark::State& state, uint32_t n) {
  UseMallocHost();
  TMCArray<uint32_t> array;
  for (auto _ : state) {
    array.SetElemCount(n);
    benchmark::DoNotOptimize(array.fData);
    array.ArrayFree();
  }
  if (array.fData) state.SkipWithError("ArrayFree kept the block");
}

// resize zeroes like the zero-filled array; shrink_to_fit gives the block back as
// ArrayFree does.
void VectorResizeAndClear(benchmark::State& state, uint32_t n) {
  std::vector<uint32_t> vector;
  for (auto _ : state) {
    vector.resize(n);
    benchmark::DoNotOptimize(vector.data());
    vector.clear();
    vector.shrink_to_fit();
  }
}

void CountedFillAndFree(benchmark::State& state, uint32_t n) {
  UseMallocHost();
  TCounted object;
  TMCCountedPtrArray<IMCUnknown> array;
  for (auto _ : state) {
    array.SetElemCount(n);
    for (uint32_t index = 0; index < n; ++index) array.SetElem(index, &object);
    array.ArrayFree();
  }
  if (object.Release() != 0) state.SkipWithError("references left behind");
}

void VectorFillAndRelease(benchmark::State& state, uint32_t n) {
  TCounted object;
  std::vector<IMCUnknown*> vector;
  for (auto _ : state) {
    vector.reserve(n);
    for (uint32_t index = 0; index < n; ++index) {
      object.AddRef();
      vector.push_back(&object);
    }
    for (IMCUnknown* element : vector) element->Release();
    vector.clear();
    vector.shrink_to_fit();
  }
  if (object.Release() != 0) state.SkipWithError("references left behind");
}

[[maybe_unused]] const bool kRegistered = [] {
  for (uint32_t n : {16u, 4096u}) {
    const std::string count = std::to_string(n);
    bench::RegisterPair(
        "TMCArray<uint32> SetElemCount(" + count + ")+ArrayFree",
        [n](benchmark::State& state) { SetElemCountAndFree(state, n); },
        [n](benchmark::State& state) { VectorResizeAndClear(state, n); });
    bench::RegisterPair(
        "TMCCountedPtrArray fill " + count + "+ArrayFree",
        [n](benchmark::State& state) { CountedFillAndFree(state, n); },
        [n](benchmark::State& state) { VectorFillAndRelease(state, n); });
  }
  return true;
}();

}  // namespace
