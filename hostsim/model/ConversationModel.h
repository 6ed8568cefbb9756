// What the host can see of its conversation with a plug-in, kept as the conversation
// goes, and what the module must answer next by the framework's contract.
//
// The books: the module's objects alive (factories and components), the references the
// host holds on each, with the interface each one is; which components are aggregated
// under which outer object (the host's, with the answers the host chose for it); which
// are registered on the change channel; the services the module holds since start-up;
// the host memory the module held at start-up and at clean-up; the host's allocation
// that is to fail. Checks of the host's side compare these books with what the host's
// objects recorded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostsim/interface/RawObject.h"
#include "hostsim/interface/ResultCodes.h"
#include "hostsim/loading/Harness.h"
#include "hostsim/model/ComponentExpectations.h"
#include "hostsim/objects/OuterObject.h"
#include "hostsim/objects/Responder.h"

namespace hostsim {

// An outer object of the host with the answers the host chose for it.
struct ModelOuter {
  std::unique_ptr<Responder> responder;  // what it answers IID_IMFResponder with, or none
  std::unique_ptr<OuterObject> object;
  int32_t refusal = kHostNoInterface;  // the code it refuses an identifier with
  uint32_t countBase = 0;              // what its AddRef and Release add to its count
  // What its AddRef or Release answers with `references` held on it.
  uint32_t Count(int32_t references) const { return countBase + static_cast<uint32_t>(references); }
};

struct ModelObject {
  bool factory = false;
  bool createsComponents = false;  // a factory for the component's class
  ModelOuter* outer = nullptr;     // the controlling object of an aggregated component
  bool registered = false;         // on the change channel
  // Made while the host refused it memory: how it copes without (a block it does without)
  // is its own, so that its answers are held to the contract alone.
  bool deprived = false;
  // Holds the change channel unregistered: the channel's AddListener threw, and the module
  // kept the channel it was handed.
  bool holdsChannel = false;
  // The pointer IID_IMCUnknown was first answered with, its identity, which it answers
  // every time; its other interfaces may come in a new pointer each time (tear-offs).
  void* identity = nullptr;
};

// One reference the host holds: on which object, as which interface, at which address.
struct HeldReference {
  int object;
  Guid iid;
  void* raw;
};

// Whether a component answers `iid` itself: as its expectations say, or by the
// framework's contract where they do not (built on the module base: IID_IMCUnknown and its
// three interfaces, never IID_IChangeListener).
bool ComponentAnswers(const ComponentExpectations* expectations, const Guid& iid);

class ConversationModel {
 public:
  // `expectations`, when given, are the component's: the identifiers it answers and
  // refuses and its operations' answers, where they name them.
  ConversationModel(Harness& harness, const Guid& componentClass,
                    const ComponentExpectations* expectations);

  const Guid& ComponentClass() const { return componentClass_; }

  // Start-up: what the module took from the shell (the services whose count it raised)
  // and the memory it held afterwards.
  void Started();
  // Clean-up: the module holds no service any more; the memory it held now stays with
  // the host.
  void CleanedUp();
  bool IsCleanedUp() const { return cleanedUp_; }
  // Whether the module holds the service `name` of the host.
  bool Holds(const std::string& name) const { return services_.count(name) > 0; }

  // The module's allocations: whether the host's memory service is the module's, and
  // the host's allocation that is to fail (counted from the next one, from 1).
  bool HasMemory() const { return !cleanedUp_ && Holds("IShMemoryUtilities"); }
  void FailAllocation(uint64_t n);
  // Whether the allocation set to fail was asked for since the count `allocations`
  // (the memory service's Allocations()); it then fails no more.
  // The absolute number of the allocation that is to fail, 0 for none.
  uint64_t FailingAllocation() const { return failAt_; }
  bool AllocationFailedSince(uint64_t allocations);

  // Objects and the references the host holds.
  int AddObject(ModelObject object);
  ModelObject& Object(int id) { return objects_.at(id); }
  bool Alive(int id) const { return objects_.count(id) > 0; }
  size_t ObjectCount() const { return objects_.size(); }
  void Forget(int id);
  void Hold(int object, const Guid& iid, void* raw) { held_.push_back({object, iid, raw}); }
  std::vector<HeldReference>& Held() { return held_; }
  // The references held on `object`.
  uint32_t HeldOn(int object) const;
  // A new outer object, answering IID_IMFResponder with a responder of its own when
  // `withResponder`, refusing with a code of the host's own when `ownRefusal`, and
  // counting from a base of its own when `ownCount`.
  ModelOuter& NewOuter(bool withResponder, bool ownRefusal = false, bool ownCount = false);

  // Whether a component (or a factory) answers `iid` itself: a factory IID_IMCUnknown and
  // IID_IMCClassFactory; a component as ComponentAnswers says.
  bool Answers(const ModelObject& object, const Guid& iid) const;
  // What the component's expectations say `operation` answers; null when they do not.
  const ExpectedAnswer* Expected(const std::string& operation) const {
    return expectations_ ? expectations_->Find(operation) : nullptr;
  }
  // Checks that `object` answered `iid` with `raw` as the contract allows: IID_IMCUnknown
  // with the same pointer as every time before. An empty answer when it did.
  std::string CheckIdentity(int object, const Guid& iid, void* raw);

  // A step begins: the host's record of calls starts afresh.
  void BeginStep();
  // The host's books against the model, after a step: nothing a host object noticed
  // (double frees, unexpected slots, releases too many), no call into a service that
  // the module did not hold or had released, the services' counts, the change
  // channel's registrations and, while nothing of the module lives before clean-up,
  // the module's memory back to what start-up left. An empty answer when all agree.
  std::string CheckBooks() const;
  // The same at the end of the conversation, after every reference went back and the
  // module was cleaned up: nothing of it alive, every channel reference back, and every
  // byte back but what start-up and clean-up left with the host.
  std::string CheckEnd();

 private:
  Harness& harness_;
  const Guid componentClass_;
  const ComponentExpectations* expectations_;
  std::set<std::string> services_;  // the services the module holds
  std::set<std::string> servicesBeforeStep_;
  // References to each service that objects of the module held of their own (taken from
  // the shell in an operation, kept until they give them back), when the step began.
  std::map<std::string, int32_t> objectServiceReferencesBeforeStep_;
  int32_t channelReferencesBeforeStep_ = 0;  // the module's, when the step began
  bool cleanedUp_ = false;
  std::set<void*> startUpMemory_;
  std::set<void*> cleanUpMemory_;
  uint64_t failAt_ = 0;  // absolute allocation number that fails, 0 for none
  int nextObject_ = 0;
  std::map<int, ModelObject> objects_;
  std::vector<HeldReference> held_;
  std::vector<std::unique_ptr<ModelOuter>> outers_;
};

}  // namespace hostsim
