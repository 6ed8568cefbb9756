/*
 * Keeps the host's books of its conversation with the module and checks them against what the host
 * objects recorded. Started and CleanedUp bracket the module's life: they fix the services it
 * holds and the memory blocks live at each point. Before each step BeginStep snapshots the
 * reference counts; after it, CheckBooks replays that step's call log against the snapshot and
 * then compares the final counts, channel listeners and memory. CheckEnd is the last check after
 * clean-up. FailAllocation and AllocationFailedSince share failAt_, and objects get increasing ids
 * from AddObject.
 */
#include "hostsim/model/ConversationModel.h"

#include <algorithm>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ServiceTable.h"
#include "hostsim/objects/CallLog.h"

namespace hostsim {
namespace {

// Only the block addresses are kept; sizes are looked up again where a message needs them.
std::set<void*> LiveMemory(const MemoryService& memory) {
  std::set<void*> live;
  for (const auto& entry : memory.Live()) live.insert(entry.first);
  return live;
}

// Matches the log's object name against every entry of kServiceTable.
bool IsService(const std::string& name) {
  return std::any_of(kServiceTable.begin(), kServiceTable.end(),
                     [&](const ServiceInfo& info) { return name == info.name; });
}

}  // namespace

ConversationModel::ConversationModel(Harness& harness, const Guid& componentClass,
                                     const ComponentExpectations* expectations)
    : harness_(harness), componentClass_(componentClass), expectations_(expectations) {}

void ConversationModel::Started() {
  // The host keeps one reference of its own on each service, so a count above 1 after start-up
  // means the module took it.
  for (RecordingObject* service : harness_.Shell().Services())
    if (service->RefCount() > 1) services_.insert(service->Name());
  // Start-up calls the services it looks up.
  servicesBeforeStep_ = services_;
  startUpMemory_ = LiveMemory(harness_.Memory());
}

void ConversationModel::CleanedUp() {
  // Besides emptying services_, cleanedUp_ turns off HasMemory and CheckBooks's memory check.
  services_.clear();
  cleanedUp_ = true;
  cleanUpMemory_ = LiveMemory(harness_.Memory());
}

void ConversationModel::FailAllocation(uint64_t n) {
  harness_.Memory().FailAllocation(n);
  // failAt_ is absolute. For example, with 10 allocations made and n = 3, the 13th fails.
  failAt_ = harness_.Memory().Allocations() + n;
}

bool ConversationModel::AllocationFailedSince(uint64_t allocations) {
  const uint64_t now = harness_.Memory().Allocations();
  // The failure counts when failAt_ lies in (allocations, now]: failAt_ 13, allocations 11, now 14
  // gives true. Clearing it reports the failure once.
  const bool failed = failAt_ != 0 && failAt_ > allocations && failAt_ <= now;
  if (failed) failAt_ = 0;
  return failed;
}

int ConversationModel::AddObject(ModelObject object) {
  objects_[nextObject_] = std::move(object);
  // Ids start at 0 and are never reused, even after Forget.
  return nextObject_++;
}

void ConversationModel::Forget(int id) {
  objects_.erase(id);
  // Forgetting an object also drops every host reference held on it.
  std::erase_if(held_, [id](const HeldReference& held) { return held.object == id; });
}

uint32_t ConversationModel::HeldOn(int object) const {
  return static_cast<uint32_t>(
      std::count_if(held_.begin(), held_.end(),
                    [object](const HeldReference& held) { return held.object == object; }));
}

ModelOuter& ConversationModel::NewOuter(bool withResponder, bool ownRefusal, bool ownCount) {
  auto outer = std::make_unique<ModelOuter>();
  outer->object = std::make_unique<OuterObject>();
  if (ownRefusal) outer->refusal = kHostOwnRefusal;
  if (ownCount) outer->countBase = kHostCountBase;
  outer->object->RefuseWith(outer->refusal);
  outer->object->CountFrom(outer->countBase);
  if (withResponder) {
    outer->responder = std::make_unique<Responder>();
    outer->object->AnswerResponder(outer->responder.get());
  }
  outers_.push_back(std::move(outer));
  return *outers_.back();
}

bool ComponentAnswers(const ComponentExpectations* expectations, const Guid& iid) {
  // IID_IMCUnknown is answered whatever the expectations say. An identifier they name overrides
  // the default set of the three module interfaces.
  if (iid == kIID_IMCUnknown) return true;
  if (expectations) {
    const auto named = expectations->interfaces.find(IdentifierName(iid));
    if (named != expectations->interfaces.end()) return named->second;
  }
  return iid == kIID_IExDataExchanger || iid == kIID_IMFExResponder || iid == kIID_I3DExModule;
}

bool ConversationModel::Answers(const ModelObject& object, const Guid& iid) const {
  // Factories ignore the component's expectations.
  if (object.factory) return iid == kIID_IMCUnknown || iid == kIID_IMCClassFactory;
  return ComponentAnswers(expectations_, iid);
}

std::string ConversationModel::CheckIdentity(int object, const Guid& iid, void* raw) {
  if (iid != kIID_IMCUnknown) return {};
  // at() throws for an id that is not alive. The first IID_IMCUnknown answer fixes the identity,
  // and later ones must repeat it.
  void*& identity = objects_.at(object).identity;
  if (!identity) identity = raw;
  if (identity == raw) return {};
  return "the object answered IID_IMCUnknown with another pointer than before";
}

void ConversationModel::BeginStep() {
  CallLog::Get().Clear();
  // The services change only at start-up and clean-up: most steps copy nothing.
  if (servicesBeforeStep_ != services_) servicesBeforeStep_ = services_;
  objectServiceReferencesBeforeStep_.clear();
  for (RecordingObject* service : harness_.Shell().Services())
    if (const int32_t own = service->RefCount() - (Holds(service->Name()) ? 2 : 1); own > 0)
      objectServiceReferencesBeforeStep_[service->Name()] = own;
  // Less the host's own reference, the rest being the module's.
  channelReferencesBeforeStep_ = harness_.Channel().RefCount() - 1;
}

std::string ConversationModel::CheckBooks() const {
  const CallLog& log = CallLog::Get();
  if (!log.Violations().empty()) return "the host noticed: " + log.Violations().front();
  // The services the module held when the step began, less those it released since.
  std::set<std::string> released;
  const auto held = [&](const std::string& name) {
    return servicesBeforeStep_.count(name) && !released.count(name);
  };
  // Likewise the references the module held on the change channel.
  int32_t channelReferences = channelReferencesBeforeStep_;
  // And the references its objects held of their own.
  std::map<std::string, int32_t> objectReferences = objectServiceReferencesBeforeStep_;
  const std::string& channelName = harness_.Channel().Name();
  // Depth 0 calls are the host's own; only calls made from inside the module are checked.
  for (const CallRecord& call : log.Calls()) {
    if (call.depth == 0) continue;
    // A GetChangeChannel that handed out a channel gives the module one more reference.
    if (call.operation == "GetChangeChannel" && call.detail == "a channel") ++channelReferences;
    if (call.object == channelName) {
      if (call.operation == "Release") {
        --channelReferences;
      } else if (channelReferences <= 0) {
        return "the module called " + channelName + "." + call.operation +
               " holding no reference to it";
      }
    }
    // A service asked of the shell during the step is the asker's own.
    if (call.object == harness_.Shell().Name() && call.operation == "QueryInterface")
      if (const ServiceInfo* asked = FindService(FromText(call.detail.c_str())))
        ++objectReferences[asked->name];
    // From here on only calls on services are followed.
    if (!IsService(call.object)) continue;
    int32_t& own = objectReferences[call.object];
    // A call is allowed while the module's start-of-step hold is unreleased or its objects hold
    // references of their own.
    if (!held(call.object) && own <= 0)
      return "the module called " + call.object + "." + call.operation +
             ", a service it did not hold";
    // A Release first spends the module's hold and then the objects' own references. An AddRef
    // always adds to the objects' own.
    if (call.operation == "Release" && held(call.object))
      released.insert(call.object);
    else if (call.operation == "Release")
      --own;
    else if (call.operation == "AddRef")
      ++own;
  }
  // An object of the module may hold references of its own to a service until its end;
  // with none of them alive, only the module's own are left.
  for (RecordingObject* service : harness_.Shell().Services()) {
    // With module objects alive the count may exceed expected, since they can hold their own
    // references. With none alive it must be exact.
    const int32_t expected = Holds(service->Name()) ? 2 : 1;
    if (service->RefCount() < expected || (objects_.empty() && service->RefCount() != expected))
      return service->Name() + " holds " + std::to_string(service->RefCount()) +
             " references, expected " + std::to_string(expected) +
             (objects_.empty() ? " with nothing of the module alive" : " or more");
  }
  size_t registered = 0;
  // Each registered object counts once, to match the channel's listener count.
  for (const auto& [id, object] : objects_) registered += object.registered;
  const ChangeChannel& channel = harness_.Channel();
  const size_t listening = channel.Listening();
  if (listening != registered)
    return "the change channel has " + std::to_string(listening) + " listeners, expected " +
           std::to_string(registered);
  // Memory is compared only before clean-up, with nothing of the module alive. The first block
  // start-up did not leave is described.
  if (objects_.empty() && !cleanedUp_ && LiveMemory(harness_.Memory()) != startUpMemory_) {
    std::string first;
    for (const auto& [block, allocation] : harness_.Memory().Live())
      if (first.empty() && !startUpMemory_.count(block)) first = DescribeAllocation(allocation);
    return "with nothing of the module alive, the module holds " +
           std::to_string(harness_.Memory().Live().size()) + " host allocations, " +
           std::to_string(startUpMemory_.size()) + " after start-up" +
           (first.empty() ? "" : "; the first other: " + first);
  }
  return {};
}

std::string ConversationModel::CheckEnd() {
  // Heap damage is reported before any other end check.
  if (std::vector<std::string> damage = harness_.Memory().CheckHeap(); !damage.empty())
    return "the host's heap: " + damage.front();
  if (!objects_.empty()) return std::to_string(objects_.size()) + " objects of the module left";
  // Only the host's own reference may remain on the channel.
  if (harness_.Channel().RefCount() != 1)
    return "the change channel holds " + std::to_string(harness_.Channel().RefCount() - 1) +
           " references of the module at the end";
  // Blocks live after start-up or after clean-up may stay with the host; any other block is a
  // leak.
  std::set<void*> allowed = startUpMemory_;
  allowed.insert(cleanUpMemory_.begin(), cleanUpMemory_.end());
  for (void* block : LiveMemory(harness_.Memory()))
    if (!allowed.count(block))
      return "a host allocation of " + std::to_string(harness_.Memory().Live().at(block).size) +
             " bytes is left, neither start-up's nor clean-up's";
  return {};
}

}  // namespace hostsim
