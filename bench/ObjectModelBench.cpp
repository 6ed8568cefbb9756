// The object model as the host sees it: the built plug-in, loaded with dlopen and called
// only through its exports and function tables, beside the hand-written baseline
// component in a shared object of its own. Both take their memory from the same
// malloc-backed host memory service.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/MallocHost.h"
#include "bench/Pair.h"
#include "hostsim/interface/RawObject.h"

namespace {

using hostsim::CallSlot;
using hostsim::FromText;
using hostsim::Guid;

using GetClassObjectFunction = int32_t (*)(const Guid&, const Guid&, void**);

// Slots of the interfaces that the benchmarks call.
constexpr int kQueryInterface = 0;
constexpr int kAddRef = 1;
constexpr int kRelease = 2;
constexpr int kCreateInstance = 3;

const Guid kModelerClassId = FromText("18C73002-9988-11CF-8B99-0020AF114785");
const Guid kClassFactoryId = FromText("00000001-0000-0000-C000-000000000046");
const Guid kUnknownId = FromText("00000000-0000-0000-C000-000000000046");

struct Answerable {
  const char* name;
  Guid id;
};
const Answerable kModelerInterfaces[] = {
    {"IID_IMCUnknown", kUnknownId},
    {"IID_IExDataExchanger", FromText("B295B680-3A02-101C-885F-04021C007002")},
    {"IID_IMFExResponder", FromText("787A5701-EB6F-11D1-AB25-00600815AD45")},
    {"IID_I3DExModule", FromText("45BFB0A0-BA0F-11CF-9909-00400522BFCC")},
};

void* Open(const char* path) {
  void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    std::fprintf(stderr, "cannot load %s: %s\n", path, dlerror());
    std::exit(1);
  }
  return library;
}

// One side of a comparison: where its class objects come from (null when the library
// does not export the entry point).
struct Side {
  GetClassObjectFunction getClassObject;

  bool Usable(benchmark::State& state) const {
    if (!getClassObject) state.SkipWithError("no class-object entry point");
    return getClassObject != nullptr;
  }
};

// The plug-in, started once with a shell that offers only the memory service, and
// never cleaned up: objects made by the benchmarks need the service to the end.
const Side& Plugin() {
  static const Side side = [] {
    void* library = Open(MC_PLUGIN_PATH);
    auto* init = reinterpret_cast<int32_t (*)(void*)>(dlsym(library, "MCDllInit"));
    if (!init || init(bench::MemoryOnlyShell()) != 0) {
      std::fprintf(stderr, "MCDllInit failed\n");
      std::exit(1);
    }
    return Side{reinterpret_cast<GetClassObjectFunction>(dlsym(library, "MCDllGetClassObject"))};
  }();
  return side;
}

const Side& Baseline() {
  static const Side side = [] {
    void* library = Open(MC_BASELINE_PATH);
    reinterpret_cast<void (*)(void*)>(dlsym(library, "BaselineUseMemory"))(
        bench::MallocMemoryService());
    return Side{reinterpret_cast<GetClassObjectFunction>(dlsym(library, "BaselineGetClassObject"))};
  }();
  return side;
}

uint32_t Release(void* object) {
  return CallSlot<uint32_t>(object, kRelease);
}

int32_t CreateInstance(void* factory, const Guid& iid, void** result) {
  return CallSlot<int32_t>(factory, kCreateInstance, static_cast<void*>(nullptr), &iid, result);
}

// A factory for the modeler and one modeler, held for the length of a benchmark.
class Held {
 public:
  explicit Held(const Side& side) : rc_(-1) {
    if (!side.getClassObject) return;
    rc_ = side.getClassObject(kModelerClassId, kClassFactoryId, &factory_);
    if (rc_ == 0) rc_ = CreateInstance(factory_, kUnknownId, &object_);
  }
  ~Held() {
    if (object_) Release(object_);
    if (factory_) Release(factory_);
  }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;

  // False, with the benchmark skipped, when the set-up failed.
  bool Ready(benchmark::State& state) const {
    if (rc_ != 0) state.SkipWithError("no modeler could be created");
    return rc_ == 0;
  }
  void* Factory() const { return factory_; }
  void* Object() const { return object_; }

 private:
  int32_t rc_;  // -1 without a class-object entry point
  void* factory_ = nullptr;
  void* object_ = nullptr;
};

void Fail(benchmark::State& state, int32_t rc) {
  if (rc != 0) state.SkipWithError(("an answer other than 0: " + std::to_string(rc)).c_str());
}

void QueryAndRelease(benchmark::State& state, const Side& side, const Guid& iid) {
  Held held(side);
  if (!held.Ready(state)) return;
  int32_t failed = 0;
  for (auto _ : state) {
    void* answer = nullptr;
    failed |= CallSlot<int32_t>(held.Object(), kQueryInterface, &iid, &answer);
    Release(answer);
  }
  Fail(state, failed);
}

void AddRefAndRelease(benchmark::State& state, const Side& side) {
  Held held(side);
  if (!held.Ready(state)) return;
  for (auto _ : state) {
    CallSlot<uint32_t>(held.Object(), kAddRef);
    benchmark::DoNotOptimize(Release(held.Object()));
  }
}

void CreateAndRelease(benchmark::State& state, const Side& side) {
  Held held(side);
  if (!held.Ready(state)) return;
  int32_t failed = 0;
  for (auto _ : state) {
    void* object = nullptr;
    failed |= CreateInstance(held.Factory(), kUnknownId, &object);
    Release(object);
  }
  Fail(state, failed);
}

void ClassObjectCreateAndRelease(benchmark::State& state, const Side& side) {
  if (!side.Usable(state)) return;
  int32_t failed = 0;
  for (auto _ : state) {
    void* factory = nullptr;
    void* object = nullptr;
    failed |= side.getClassObject(kModelerClassId, kClassFactoryId, &factory);
    failed |= CreateInstance(factory, kUnknownId, &object);
    Release(object);
    Release(factory);
  }
  Fail(state, failed);
}

// Each benchmark function run on both sides.
template <class F, class... A>
void RegisterBoth(const std::string& operation, F function, A... args) {
  bench::RegisterPair(
      operation, [=](benchmark::State& state) { function(state, Plugin(), args...); },
      [=](benchmark::State& state) { function(state, Baseline(), args...); });
}

[[maybe_unused]] const bool kRegistered = [] {
  for (const Answerable& interface : kModelerInterfaces)
    RegisterBoth(std::string("QueryInterface(") + interface.name + ")+Release", QueryAndRelease,
                 interface.id);
  RegisterBoth("AddRef+Release", AddRefAndRelease);
  RegisterBoth("CreateInstance+Release", CreateAndRelease);
  RegisterBoth("MCDllGetClassObject+CreateInstance+Releases", ClassObjectCreateAndRelease);
  return true;
}();

}  // namespace
