// The simplest component that does the modeler's job at the binary interface, built as
// a shared object of its own so that the benchmark calls it exactly as it calls the
// plug-in: through exported functions and function tables.
//
// A factory answers the factory and base identities and creates the component for the
// modeler's class identifier only. The component answers the base identity and three
// interfaces through a chain of four-word identifier compares in the modeler's order,
// counts references with a plain integer, forwards to an outer object when aggregated,
// counts live objects, and takes its memory from the host's memory service.
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "hostsim/interface/RawObject.h"

namespace {

using hostsim::CallSlot;

struct Guid {
  uint32_t words[4];
};

constexpr Guid kUnknownId{{0x00000000, 0x00000000, 0x000000C0, 0x46000000}};
constexpr Guid kClassFactoryId{{0x00000001, 0x00000000, 0x000000C0, 0x46000000}};
constexpr Guid kDataExchangerId{{0xB295B680, 0x101C3A02, 0x02045F88, 0x0270001C}};
constexpr Guid kResponderId{{0x787A5701, 0x11D1EB6F, 0x600025AB, 0x45AD1508}};
constexpr Guid kModuleId{{0x45BFB0A0, 0x11CFBA0F, 0x40000999, 0xCCBF2205}};
constexpr Guid kModelerClassId{{0x18C73002, 0x11CF9988, 0x2000998B, 0x854711AF}};

inline bool Same(const Guid& a, const Guid& b) {
  return a.words[0] == b.words[0] && a.words[1] == b.words[1] && a.words[2] == b.words[2] &&
         a.words[3] == b.words[3];
}

constexpr int32_t kNoInterface = static_cast<int32_t>(0x80014002);
constexpr int32_t kCannotCreate = static_cast<int32_t>(0x8001FFFF);
constexpr int32_t kNullObject = static_cast<int32_t>(0x80010002);
constexpr uint32_t kDestroyInner = 0xFFFFFFFF;

void* gMemory = nullptr;
int32_t gLiveObjects = 0;

void* AllocateObject(uint32_t size) {
  return gMemory ? CallSlot<void*>(gMemory, 7, size) : nullptr;
}
void FreeObject(void* memory) {
  if (gMemory) CallSlot<void>(gMemory, 8, memory);
}

[[noreturn, gnu::noinline, gnu::cold]] void Underflow() {
  throw std::logic_error("reference count below zero");
}

struct IUnknownLike {
  virtual int32_t QueryInterface(const Guid& iid, void** result) = 0;
  virtual uint32_t AddRef() = 0;
  virtual uint32_t Release() = 0;

 protected:
  ~IUnknownLike() = default;
};

// Distinct interface types, so that one object can carry a table for each.
struct IPrimary : IUnknownLike {};
struct IDataExchanger : IUnknownLike {};
struct IResponder : IUnknownLike {};
struct IModule : IUnknownLike {};
struct IListener : IUnknownLike {};
struct IFactory : IUnknownLike {
  virtual int32_t CreateInstance(IUnknownLike* outer, const Guid& iid, void** result) = 0;
  virtual int32_t LockServer(unsigned char lock) = 0;
};

// Empties an out-parameter and stores `object` in it with one new reference.
int32_t Answer(void** result, IUnknownLike* object) {
  if (auto* held = static_cast<IUnknownLike*>(*result)) held->Release();
  *result = object;
  object->AddRef();
  return 0;
}

int32_t Refuse(void** result) {
  if (auto* held = static_cast<IUnknownLike*>(*result)) held->Release();
  *result = nullptr;
  return kNoInterface;
}

// What the component and the factory share: the counts and the outer object.
template <class TSelf>
class Counted {
 protected:
  Counted() { ++gLiveObjects; }
  ~Counted() { --gLiveObjects; }

  uint32_t AddRefSelf() {
    if (fOuter) return fOuter->AddRef();
    return static_cast<uint32_t>(++fCount);
  }
  uint32_t ReleaseSelf() {
    if (fOuter) {
      const uint32_t answer = fOuter->Release();
      if (answer == kDestroyInner) Destroy();
      return answer;
    }
    const int32_t count = --fCount;
    if (count == 0) Destroy();
    if (count < 0) Underflow();
    return static_cast<uint32_t>(count);
  }

 public:
  int32_t fCount = 1;
  IUnknownLike* fOuter = nullptr;

 private:
  void Destroy() {
    auto* self = static_cast<TSelf*>(this);
    self->~TSelf();
    FreeObject(self);
  }
};

class Component final : public IPrimary,
                        public IDataExchanger,
                        public IResponder,
                        public IModule,
                        public IListener,
                        public Counted<Component> {
 public:
  ~Component() {
    if (fChannel) fChannel->Release();
  }

  int32_t Ask(const Guid& iid, void** result) {
    if (Same(iid, kResponderId)) return Answer(result, static_cast<IResponder*>(this));
    if (Same(iid, kModuleId)) return Answer(result, static_cast<IModule*>(this));
    if (Same(iid, kDataExchangerId)) return Answer(result, static_cast<IDataExchanger*>(this));
    if (Same(iid, kUnknownId)) return Answer(result, static_cast<IPrimary*>(this));
    if (fOuter) return fOuter->QueryInterface(iid, result);
    return Refuse(result);
  }

  // Each table's three slots act on the whole object.
  int32_t QueryInterface(const Guid& iid, void** result) override { return Ask(iid, result); }
  uint32_t AddRef() override { return AddRefSelf(); }
  uint32_t Release() override { return ReleaseSelf(); }

 private:
  IUnknownLike* fChannel = nullptr;
};

class Factory final : public IPrimary, public IFactory, public Counted<Factory> {
 public:
  explicit Factory(const Guid& classId) : fClassId(classId) {}

  int32_t QueryInterface(const Guid& iid, void** result) override {
    if (Same(iid, kClassFactoryId)) return Answer(result, static_cast<IFactory*>(this));
    if (Same(iid, kUnknownId)) return Answer(result, static_cast<IPrimary*>(this));
    return Refuse(result);
  }
  uint32_t AddRef() override { return AddRefSelf(); }
  uint32_t Release() override { return ReleaseSelf(); }

  int32_t CreateInstance(IUnknownLike* outer, const Guid& iid, void** result) override {
    if (!Same(fClassId, kModelerClassId)) return kCannotCreate;
    void* memory = AllocateObject(sizeof(Component));
    if (!memory) return kCannotCreate;
    auto* object = new (memory) Component;
    object->fOuter = outer;
    const int32_t rc = object->Ask(iid, result);
    if (rc != 0) object->fOuter = nullptr;
    object->Release();
    return rc;
  }
  int32_t LockServer(unsigned char) override { return 0; }

 private:
  Guid fClassId;
};

}  // namespace

extern "C" {

// The memory service that every object of this baseline is allocated from.
__attribute__((visibility("default"))) void BaselineUseMemory(void* memoryService) {
  gMemory = memoryService;
}

// The counterpart of the plug-in's class-object entry point.
__attribute__((visibility("default"))) int32_t BaselineGetClassObject(const Guid& classId,
                                                                      const Guid& iid,
                                                                      void** result) {
  void* memory = AllocateObject(sizeof(Factory));
  if (!memory) return kNullObject;
  auto* factory = new (memory) Factory(classId);
  const int32_t rc = factory->QueryInterface(iid, result);
  factory->Release();
  return rc;
}

// Live objects of the baseline, as the plug-in's unload question reads its own.
__attribute__((visibility("default"))) int32_t BaselineLiveObjects() {
  return gLiveObjects;
}

}  // extern "C"
