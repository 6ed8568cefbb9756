/*
 * Drives the host side of the conversation. StartUp loads the baseline of host memory the module
 * still holds, Serve makes factories and modelers plain and then aggregated, and Finish checks
 * that memory, references and the change channel are back in balance. Allocation failures are
 * injected by absolute index, and MemoryRefusedSince decides whether a refusal fell inside a call,
 * which picks the answer that call must give. The held object is placed in out-parameters, so a
 * failed call that overwrites one is caught. Calls go StartUp, then Serve, then Finish, and
 * TearDown reads the shared call log for contract violations.
 */
#include "HostConversation.h"

#include <set>

#include "hostsim/model/CreationModel.h"
#include "hostsim/objects/CallLog.h"

namespace reliability {

using hostsim::CallSlot;

namespace {

// Only the addresses are kept, so Finish compares which blocks survive and not their recorded
// details.
std::set<void*> Addresses(const std::map<void*, hostsim::MemoryService::Allocation>& memory) {
  std::set<void*> addresses;
  for (const auto& entry : memory) addresses.insert(entry.first);
  return addresses;
}

}  // namespace

HostConversation::HostConversation() {
  // The log is reached through Get() and outlives each fixture, so it is cleared here to keep
  // earlier tests' calls and violations out of this one.
  hostsim::CallLog::Get().Clear();
}

void HostConversation::TearDown() {
  EXPECT_EQ(hostsim::CallLog::Get().Violations(), std::vector<std::string>{});
}

void HostConversation::FailAllocation(uint64_t k) {
  // This index is absolute. For example, with 4 allocations already made and k = 2, it is 6, the
  // index that MemoryRefusedSince tests against.
  failingAllocation_ = memory.Allocations() + k;
  memory.FailAllocation(k);
}

void HostConversation::WithoutChangeChannel() {
  channelOffered_ = false;
  shell.ThreeD().SetChangeChannel(nullptr);
}

int32_t HostConversation::StartUp(void* shellObject) {
  EXPECT_TRUE(plugin.Loaded()) << plugin.Error();
  try {
    const int32_t answer = plugin.MCDllInit(shellObject);
    // The baseline is taken on both paths, so Finish and LiveSinceStartUp still know what start-up
    // kept even when MCDllInit throws.
    startUpMemory_ = memory.Live();
    return answer;
  } catch (...) {
    startUpMemory_ = memory.Live();
    throw;
  }
}

void HostConversation::Serve() {
  // The first pass is plain, with no outer object, and the second is aggregated under `outer`.
  for (void* outerObject : {static_cast<void*>(nullptr), outer.Raw()}) {
    void* factory = MakeFactory(kCLSID_Modeler);
    if (!factory) continue;
    if (void* modeler = MakeModeler(factory, outerObject)) {
      UseModeler(modeler);
      if (outerObject) {
        // The outer object's own reference goes with the release that destroys the
        // aggregated modeler.
        outer.AddHostReference();
        outer.DestroyInnerOnRelease(true);
        EXPECT_EQ(Release(modeler), hostsim::kHostReleaseDestroysInner);
        // This is reset so that later releases through the outer object do not destroy anything.
        outer.DestroyInnerOnRelease(false);
      } else {
        EXPECT_EQ(Release(modeler), 0u);
      }
    }
    // An interface the modeler lacks: nothing given out, and the object made for it gone.
    const uint64_t before = memory.Allocations();
    void* lacking = nullptr;
    const int32_t answer =
        CallSlot<int32_t>(factory, kCreateInstance, outerObject, &kIID_IChangeListener, &lacking);
    // The inner object made for the request needs memory, so a refusal since `before` turns the
    // answer into kErrCannotCreate.
    EXPECT_EQ(answer, MemoryRefusedSince(before) ? kErrCannotCreate : kErrNoInterface);
    EXPECT_EQ(lacking, nullptr);
    EXPECT_EQ(Release(factory), 0u);
  }
  // A class the module does not know: a factory, but no object and no allocation for it.
  if (void* factory = MakeFactory(kCLSIDUnknown)) {
    const uint64_t before = memory.Allocations();
    // The out-parameter holds the held object, and DropHeldReference checks that the failed call
    // left it in place.
    void* object = HeldReference();
    EXPECT_EQ(CallSlot<int32_t>(factory, kCreateInstance, nullptr, &kIID_IMCUnknown, &object),
              kErrCannotCreate);
    DropHeldReference(object);
    EXPECT_EQ(memory.Allocations(), before);
    EXPECT_EQ(Release(factory), 0u);
  }
  EXPECT_EQ(CanUnloadNow(), 0);
}

void HostConversation::Finish() {
  EXPECT_EQ(CanUnloadNow(), 0);
  EXPECT_EQ(CleanUp(), 0);
  // The critical sections made at start-up are destroyed after the memory service has
  // been released, so their memory stays with the module; nothing else may.
  EXPECT_EQ(Addresses(memory.Live()), Addresses(startUpMemory_)) << "memory not handed back";
  // There are at most two blocks, one for each critical section. There is one fewer when
  // start-up's own allocation was the one refused.
  EXPECT_LE(startUpMemory_.size(), 2u);
  for (const auto& entry : startUpMemory_)
    EXPECT_EQ(entry.second.kind, hostsim::MemoryService::Kind::kObject);
  for (hostsim::RecordingObject* service : shell.Services())
    EXPECT_EQ(service->RefCount(), 1) << service->Name() << " references not given back";
  EXPECT_EQ(channel.Added(), channel.Removed());
  EXPECT_EQ(channel.RefCount(), 1) << "change channel references not given back";
  EXPECT_EQ(outer.RefCount(), 1) << "outer object references not balanced";
  // Every HeldReference must have been given back once, either by the module on success or by
  // DropHeldReference.
  EXPECT_EQ(held_.RefCount(), 1) << "an out-parameter's old reference not given back once";
}

int32_t HostConversation::GetClassObject(const hostsim::Guid& classId, const hostsim::Guid& iid,
                                         void** result) {
  return plugin.MCDllGetClassObject(classId, iid, result);
}

size_t HostConversation::LiveSinceStartUp() const {
  size_t live = 0;
  // Each live block that is missing from the baseline adds 1.
  for (const auto& entry : memory.Live()) live += startUpMemory_.count(entry.first) == 0;
  return live;
}

void* HostConversation::MakeFactory(const hostsim::Guid& classId) {
  const uint64_t before = memory.Allocations();
  void* factory = HeldReference();
  int32_t answer = kNoErr;
  // The entry point may raise instead of answering, so the exception is captured and checked
  // against the creation model.
  const std::optional<hostsim::CaughtException> error = hostsim::CatchException(
      [&] { answer = GetClassObject(classId, kIID_IMCClassFactory, &factory); });
  if (MemoryRefusedSince(before)) {
    const hostsim::CreationRecord record = hostsim::PredictGetClassObject(false, true);
    EXPECT_TRUE(record.Answers(error, answer))
        << "no memory for the factory: expected " << record.DescribeAnswer() << ", actual "
        << (error ? hostsim::DescribeException(*error) : hostsim::DescribeCode(answer));
    DropHeldReference(factory);
    return nullptr;
  }
  EXPECT_FALSE(error.has_value()) << "exception " << (error ? error->code : 0);
  EXPECT_EQ(answer, kNoErr);
  // A success that left the held object in the out-parameter gives no usable factory.
  if (error || answer != kNoErr || !factory || factory == held_.Raw()) return nullptr;
  return factory;
}

void* HostConversation::MakeModeler(void* factory, void* outerObject) {
  const uint64_t before = memory.Allocations();
  void* modeler = HeldReference();
  const int32_t answer =
      CallSlot<int32_t>(factory, kCreateInstance, outerObject, &kIID_IMCUnknown, &modeler);
  if (MemoryRefusedSince(before)) {
    EXPECT_EQ(answer, hostsim::PredictCreateInstance(true, false, true, std::nullopt).code);
    DropHeldReference(modeler);
    return nullptr;
  }
  EXPECT_EQ(answer, kNoErr);
  if (answer != kNoErr || !modeler || modeler == held_.Raw()) return nullptr;
  return modeler;
}

void HostConversation::UseModeler(void* modeler) {
  void* module = nullptr;
  void* data = nullptr;
  ASSERT_EQ(QueryInterface(modeler, kIID_I3DExModule, &module), kNoErr);
  ASSERT_EQ(QueryInterface(modeler, kIID_IExDataExchanger, &data), kNoErr);

  int32_t answer = kNoErr;
  const std::optional<hostsim::CaughtException> error =
      hostsim::CatchException([&] { answer = CallSlot<int32_t>(module, kInitialize, nullptr); });
  // Initialize succeeds only when both the 3D utilities and the change channel were offered. A
  // registered modeler then has one more addition than removal on the channel.
  if (threeDOffered_ && channelOffered_) {
    EXPECT_FALSE(error.has_value()) << "exception " << (error ? error->code : 0);
    EXPECT_EQ(answer, kNoErr);
    EXPECT_EQ(channel.Added().size(), channel.Removed().size() + 1) << "not registered";
  } else {
    EXPECT_TRUE(hostsim::IsRaised(error, hostsim::kRaisedNoChangeChannel))
        << "no change channel: expected "
        << hostsim::DescribeRaised(hostsim::kRaisedNoChangeChannel) << ", actual "
        << (error ? hostsim::DescribeException(*error) : "an answer");
  }
  EXPECT_EQ(CallSlot<int16_t>(data, kGetResID), 999);
  EXPECT_EQ(CallSlot<int32_t>(module, kDestroy), kNoErr);
  Release(data);
  Release(module);
}

void* HostConversation::HeldReference() {
  held_.AddHostReference();
  return held_.Raw();
}

void HostConversation::DropHeldReference(void* slot) {
  EXPECT_EQ(slot, held_.Raw()) << "a failed call changed its out-parameter";
  if (slot == held_.Raw()) Release(slot);
}

bool HostConversation::MemoryRefusedSince(uint64_t before) const {
  // For example, with `before` at 5 and the failing index at 6, the result is true once the count
  // reaches 6 or more, and false while it is still 5.
  return !memoryOffered_ ||
         (failingAllocation_ > before && failingAllocation_ <= memory.Allocations());
}

}  // namespace reliability
