/*
 * Drives one randomised conversation between a host and the module, each step read from four bytes
 * (step[0] to step[3]) that pick an action and its variations. Every action is carried out through
 * harness_, predicted from the ConversationModel model_ and the creation predictions, and reported
 * as a failure string whenever the two disagree. model_ books the objects and the host's held
 * references; described_ names the current action for messages; channelOffered_ and channelThrows_
 * remember how the 3D utilities hand out the change channel; answers_ remembers first answers.
 * StartUp runs MCDllInit and Step runs each later action, each followed by a check of the books.
 * Finish gives everything back, asks MCDllCanUnloadNow and cleans up.
 */
#include "hostsim/model/HostOperations.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ResultCodes.h"
#include "hostsim/interface/ServiceTable.h"
#include "hostsim/model/ArgumentDomains.h"
#include "hostsim/model/ComponentOperations.h"
#include "hostsim/model/CreationModel.h"
#include "hostsim/model/RaisedExceptions.h"
#include "hostsim/model/StartUpModel.h"
#include "hostsim/objects/CallLog.h"
#include "hostsim/objects/HeldObject.h"
#include "hostsim/objects/ThreadRecord.h"

namespace hostsim {
namespace {

using namespace result_codes;

// The identifiers the host asks for: those of their domain.
const Guid& Askable(uint8_t choice) {
  // The modulo lets any byte pick an identifier; with a domain of 5, choice 7 picks index 2.
  return IdentifierDomain()[choice % IdentifierDomain().size()];
}

// What CreateInstance asks for three times in four, indexed by the upper bits of step[3].
const std::array<const Guid*, 4> kComponentInterfaces = {&kIID_IMCUnknown, &kIID_IExDataExchanger,
                                                         &kIID_IMFExResponder, &kIID_I3DExModule};

// Overloaded so that Expect and Text describe result codes and reference counts each in their own
// way.
std::string Shown(int32_t code) {
  return DescribeCode(code);
}
std::string Shown(uint32_t count) {
  return DescribeCount(count);
}

template <class T>
std::string Text(const Answer<T>& answer) {
  // Either the exception, prefixed "threw", or the value described by its type.
  return answer.Threw() ? "threw " + DescribeException(*answer.thrown) : Shown(answer.value);
}

// Whether the module let the host's own exception pass back: one that a host object threw
// during the call (any may, from any operation), which the module may not swallow.
bool PassedBack(const std::optional<CaughtException>& thrown) {
  return thrown && thrown->kind == CaughtException::Kind::kHost;
}

template <class T>
std::optional<std::string> Expect(const std::string& what, const Answer<T>& answer, T expected) {
  // A match needs both no exception and the exact value; any exception fails even if value happens
  // to be equal.
  if (!answer.Threw() && answer.value == expected) return std::nullopt;
  return what + ": expected " + Shown(expected) + ", actual " + Text(answer);
}

}  // namespace

HostOperations::HostOperations(Harness& harness, ConversationModel& model)
    : harness_(harness), model_(model) {}

template <class Accepted>
std::optional<size_t> HostOperations::PickHeld(uint8_t choice, Accepted accepted) {
  // Collects the indices of the held references the predicate accepts, then picks one by choice
  // modulo their number; for 3 candidates, choice 7 picks candidates[1]. An empty result tells
  // callers to skip the action.
  std::vector<size_t> candidates;
  const std::vector<HeldReference>& held = model_.Held();
  for (size_t i = 0; i < held.size(); ++i)
    if (accepted(held[i], model_.Object(held[i].object))) candidates.push_back(i);
  if (candidates.empty()) return std::nullopt;
  return candidates[choice % candidates.size()];
}

void HostOperations::DropHeld(size_t index) {
  std::vector<HeldReference>& held = model_.Held();
  // Erasing shifts every later entry down by one, so indices taken before the erase no longer
  // point to the same reference.
  held.erase(held.begin() + static_cast<std::ptrdiff_t>(index));
}

// `objects` is the live object-block count taken before the call. After the object goes, the count
// must drop below it: with 3 before, 3 or more afterwards means the block stayed. The check
// applies only while the model has memory.
HostOperations::Failure HostOperations::Gone(int object, size_t objects, const std::string& why) {
  model_.Forget(object);
  // Its own block at least: an object gives back the blocks it owns with it.
  if (model_.HasMemory() && harness_.Memory().LiveCount(MemoryService::Kind::kObject) >= objects)
    return described_ + ": " + why + ", and the object was not freed";
  return std::nullopt;
}

template <class T>
HostOperations::Failure HostOperations::Threw(const Answer<T>& answer) const {
  // Returns no failure when nothing was thrown, so callers can chain it before checking values.
  if (!answer.Threw()) return std::nullopt;
  return described_ + " threw " + DescribeException(*answer.thrown);
}

std::optional<std::string> HostOperations::StartUp(const uint8_t* step) {
  // step[1] picks the service that the refusal or throwing scenarios target.
  const ServiceInfo& service = kServiceTable[step[1] % kServiceTable.size()];
  // The look-ups of the image and 3D services are guarded: those after the 21 safe ones.
  const bool guarded = step[1] % kServiceTable.size() >= 21;
  Shell& shell = harness_.Shell();
  void* shellObject = shell.Raw();
  Answer<int32_t> answer;
  // 0 to 3 draw a whole shell from the shell domain; 4 passes a null shell; 5 has the shell refuse
  // the service; 6 has its look-up throw; 7 withholds the change channel.
  const int choice = step[0] % 8;
  switch (choice) {
    case 4:
      described_ = "start-up with a null shell";
      shellObject = nullptr;
      break;
    case 5:
      described_ = std::string("start-up; the shell refuses ") + service.name;
      shell.Refuse(service.name);
      break;
    case 6:
      described_ = std::string("start-up; the look-up of ") + service.name + " throws";
      shell.ThrowOn(service.name);
      break;
    case 7:
      described_ = "start-up; the 3D utilities hand out no change channel";
      channelOffered_ = false;
      shell.ThreeD().SetChangeChannel(nullptr);
      break;
    default:
      described_ = "start-up";
  }
  // The shell may answer a code of its own while it hands out each service: the module
  // reads the slot, not the answer.
  if (step[2] % 2) shell.AnswerGivenWith(kHostOddSuccess);
  // Or be any shell of its domain, which the start-up model judges.
  const ShellChoice* drawn = choice < 4 ? &ShellDomain()[step[3] % ShellDomain().size()] : nullptr;
  // Index storage filled by Choose for a drawn shell.
  uintptr_t indices[2] = {0, 0};
  if (drawn) {
    described_ = "start-up with " + drawn->name;
    Choose(*drawn, shell, indices);
  }
  answer = harness_.Init(shellObject);
  // The shell's odd answer, index addresses and throwing service are switched back off right after
  // MCDllInit, so later steps meet a plain shell.
  shell.AnswerGivenWith(kHostNoError);
  shell.SMP().SetIndexAddresses(nullptr, nullptr);
  if (drawn && !drawn->throwingService.empty())
    shell.Service(drawn->throwingService).ThrowFrom(drawn->throwingOperation, false);
  // Booked before any comparison, so the books are kept even when start-up fails.
  model_.Started();
  if (drawn) {
    // For a drawn shell, the whole start-up is compared as one text: the answer, or the host's
    // exception, together with the services the module holds.
    const std::string expected = PredictStartUp(*drawn).Describe();
    const bool hostException =
        answer.Threw() && answer.thrown->kind == CaughtException::Kind::kHost;
    const std::string actual = (hostException ? "threw the host's own exception" : Text(answer)) +
                               "; held: " + DescribeServices(ServicesHeld(shell));
    if (actual != expected) return "MCDllInit: expected " + expected + ", actual " + actual;
    const std::string books = model_.CheckBooks();
    return books.empty() ? std::nullopt : std::optional("after " + described_ + ": " + books);
  }
  // An unguarded look-up that throws must let the host's exception reach the caller unchanged.
  if (choice == 6 && !guarded) {
    if (answer.Threw() && answer.thrown->kind == CaughtException::Kind::kHost) return std::nullopt;
    return "MCDllInit: expected the host's own exception to pass back, actual " + Text(answer);
  }
  // A guarded look-up that throws is swallowed and answered with 1; e.g. choice 6 with service
  // index 22 (22 >= 21) expects 1, while every other case expects kNoErr.
  const int32_t expected = choice == 6 ? 1 : kNoErr;
  if (auto failure = Expect("MCDllInit", answer, expected)) return failure;
  // A refused or throwing service never reached the module, so holding it means a reference was
  // taken from nowhere.
  if ((choice == 5 || choice == 6) && model_.Holds(service.name))
    return std::string("the module holds ") + service.name + ", which the shell did not give";
  const std::string books = model_.CheckBooks();
  return books.empty() ? std::nullopt : std::optional("after " + described_ + ": " + books);
}

std::optional<std::string> HostOperations::Step(const uint8_t* step) {
  // Opens the step in the model before the action, so the books checked afterwards cover only this
  // step.
  model_.BeginStep();
  Failure failure;
  // Creation is drawn more often than release, so that the host holds objects to work
  // with; each life of the module is short enough to keep the books small.
  switch (step[0] % 16) {
    case 0:
    case 1:
    case 2:
      failure = GetClassObject(step);
      break;
    case 3:
    case 4:
    case 5:
      failure = CreateInstance(step);
      break;
    case 6:
    case 7:
      failure = QueryInterface(step);
      break;
    case 8:
      failure = AddRef(step);
      break;
    case 9:
      failure = Release(step);
      break;
    case 10:
      failure = step[1] % 2 ? Release(step) : DestroyAggregated(step);
      break;
    case 11:
    case 12:
    case 13:
      failure = ComponentOperation(step);
      break;
    case 14:
      switch (step[1] % 4) {
        case 0:
          failure = LockServer(step);
          break;
        case 1:
          failure = CanUnloadNow(step);
          break;
        case 2:
          failure = FailAllocation(step);
          break;
        default:
          failure = OfferChangeChannel(step);
      }
      break;
    default:
      failure = step[1] < 8 ? CleanUp(step) : CanUnloadNow(step);
  }
  if (failure) return failure;
  // The books are checked only after an action that passed, so one step reports one failure at
  // most.
  if (std::string books = model_.CheckBooks(); !books.empty())
    return "after " + described_ + ": " + books;
  return std::nullopt;
}

bool HostOperations::WantsUnload(const uint8_t* step) const {
  // Only after clean-up; such a step would otherwise go to CanUnloadNow in Step, since step[1] >=
  // 128 is never below 8.
  return model_.IsCleanedUp() && step[0] % 16 == 15 && step[1] >= 128;
}

HostOperations::Failure HostOperations::GetClassObject(const uint8_t* step) {
  // By step[1] % 4: 2 XORs one byte of the class with an odd value, which can never be zero, so
  // the class always differs; e.g. step[3] = 4 XORs with 5. 3 asks for the null identifier;
  // anything else asks for the component's own class.
  Guid classId = model_.ComponentClass();
  std::string className = "the component's class";
  if (step[1] % 4 == 2) {
    reinterpret_cast<uint8_t*>(&classId)[step[2] % 16] ^= static_cast<uint8_t>(step[3] | 1);
    className = "a class one byte away";
  } else if (step[1] % 4 == 3) {
    classId = Guid{};
    className = "MCGUID_NULL";
  }
  // Mostly the factory's interface, as hosts ask.
  const Guid& iid = step[3] % 4 ? kIID_IMCClassFactory : Askable(step[3] >> 2);
  described_ = "MCDllGetClassObject(" + className + ", " + IdentifierName(iid) + ")";
  ModelObject factory;
  factory.factory = true;
  // Only the exact component class gives a factory that creates components; the creation model
  // lets any class get a factory.
  factory.createsComponents = classId == model_.ComponentClass();

  HeldObject slot("ResultSlot");
  // Snapshots from before the call, used to tell whether the factory's block came and whether an
  // unmade factory left a block behind.
  const uint64_t allocations = harness_.Memory().Allocations();
  const size_t objects = harness_.Memory().LiveCount(MemoryService::Kind::kObject);
  const Answer<int32_t> answer = harness_.GetClassObject(classId, iid, slot.Slot());
  const bool memory = model_.HasMemory() && !model_.AllocationFailedSince(allocations);
  const CreationRecord record = PredictGetClassObject(memory, model_.Answers(factory, iid));
  if (!record.Answers(answer.thrown, answer.value))
    return described_ + ": expected " + record.DescribeAnswer() + ", actual " + Text(answer);
  if (slot.State() != record.heldSlot)
    return described_ + ": the result slot " + slot.State() + ", expected " + record.heldSlot;
  // With no factory handed out, every block the call allocated must already be given back.
  if (!record.made) {
    if (harness_.Memory().LiveCount(MemoryService::Kind::kObject) != objects)
      return described_ + ": a factory that was not handed out is not freed";
    return std::nullopt;
  }
  void* raw = *slot.Slot();
  if (!raw) return described_ + ": the result slot holds no factory";
  // The factory is booked, with one held reference in the slot, before its identity is checked.
  const int id = model_.AddObject(factory);
  model_.Hold(id, iid, raw);
  const std::string identity = model_.CheckIdentity(id, iid, raw);
  return identity.empty() ? std::nullopt : std::optional(described_ + ": " + identity);
}

HostOperations::Failure HostOperations::CreateInstance(const uint8_t* step) {
  const auto index = PickHeld(
      step[1], [](const HeldReference&, const ModelObject& object) { return object.factory; });
  if (!index) {
    described_ = "CreateInstance: the host holds no factory";
    return std::nullopt;
  }
  // Copied rather than referenced, because Hold or DropHeld may change the vector of held
  // references.
  const HeldReference factoryHeld = model_.Held()[*index];
  const bool createsComponents = model_.Object(factoryHeld.object).createsComponents;
  // Mostly an interface of the component, as hosts ask.
  const Guid* iid = step[3] % 4 ? kComponentInterfaces[(step[3] >> 2) % kComponentInterfaces.size()]
                                : &Askable(step[3] >> 2);
  ModelOuter* outer = nullptr;
  // Half the time (step[2] % 4 of 2 or 3) an outer object is made; its three flags come from bits
  // of step[2].
  if (step[2] % 4 >= 2) {
    outer = &model_.NewOuter(step[2] % 4 == 3, (step[2] >> 2) % 2, (step[2] >> 3) % 2);
    // An aggregated object asked for an interface that only its outer object answers
    // would be left with no reference that reaches it: the host never asks so.
    if (outer->responder && *iid == kIID_IMFResponder) iid = &kIID_IMCUnknown;
  }
  described_ = std::string("IMCClassFactory::CreateInstance(") +
               (outer ? outer->responder ? "an outer object with a responder" : "an outer object"
                      : "no outer object") +
               ", " + IdentifierName(*iid) + ")" +
               (createsComponents ? "" : " on a factory of another class");

  HeldObject slot("ResultSlot");
  const uint64_t allocations = harness_.Memory().Allocations();
  // Read before the call; it is the allocation number the model has set to fail.
  const uint64_t failing = model_.FailingAllocation();
  const size_t objects = harness_.Memory().LiveCount(MemoryService::Kind::kObject);
  const Answer<int32_t> answer = harness_.CreateInstance(
      factoryHeld.raw, outer ? outer->object->Raw() : nullptr, *iid, slot.Slot());
  // Only the component's own block decides: what else it allocates, and how it copes
  // without, is its own.
  const bool failed = model_.AllocationFailedSince(allocations);
  // Refused means no memory at all, or the first allocation of this call was the one that failed,
  // which is the component's own block. With allocations = 10 and failing = 11 the component is
  // refused; a failure at 12 or later only leaves it deprived.
  const bool refused = !model_.HasMemory() || (failed && failing == allocations + 1);
  ModelObject component;
  component.outer = outer;
  // A deprived component is later judged without its stated expectations (see CheckAnswer).
  component.deprived = failed;
  const CreationRecord record =
      PredictCreateInstance(createsComponents, !refused, model_.Answers(component, *iid),
                            outer ? std::optional<int32_t>(outer->refusal) : std::nullopt);
  if (!record.Answers(answer.thrown, answer.value))
    return described_ + ": expected " + record.DescribeAnswer() + ", actual " + Text(answer);
  // The host's outer object leaves a slot it refuses null.
  const std::string heldSlot = record.heldSlot.empty() ? "null, released 0" : record.heldSlot;
  if (slot.State() != heldSlot)
    return described_ + ": the result slot " + slot.State() + ", expected " + heldSlot;
  if (!record.made) {
    if (harness_.Memory().LiveCount(MemoryService::Kind::kObject) != objects)
      return described_ + ": the component that was not handed out is not freed";
    // The component that goes at once holds no reference to its outer object.
    if (outer && (outer->object->AddRefs() != 0 || outer->object->Releases() != 0))
      return described_ + ": the outer object saw " + std::to_string(outer->object->AddRefs()) +
             " AddRef and " + std::to_string(outer->object->Releases()) + " Release, expected none";
    return std::nullopt;
  }
  void* raw = *slot.Slot();
  if (!raw) return described_ + ": the result slot holds no component";
  // A new aggregated component counts its new reference on the outer object and gives its creation
  // reference back through it, so each appears exactly once.
  if (outer && (outer->object->AddRefs() != 1 || outer->object->Releases() != 1))
    return described_ + ": the outer object saw " + std::to_string(outer->object->AddRefs()) +
           " AddRef and " + std::to_string(outer->object->Releases()) +
           " Release, expected one each";
  const int id = model_.AddObject(component);
  model_.Hold(id, *iid, raw);
  const std::string identity = model_.CheckIdentity(id, *iid, raw);
  return identity.empty() ? std::nullopt : std::optional(described_ + ": " + identity);
}

HostOperations::Failure HostOperations::QueryInterface(const uint8_t* step) {
  // Any held reference may be queried, factory or component.
  const auto index =
      PickHeld(step[1], [](const HeldReference&, const ModelObject&) { return true; });
  if (!index) {
    described_ = "QueryInterface: the host holds nothing";
    return std::nullopt;
  }
  const HeldReference held = model_.Held()[*index];
  const ModelObject& object = model_.Object(held.object);
  const Guid& iid = Askable(step[2]);
  const bool answered = model_.Answers(object, iid);
  // An aggregated object hands what it does not answer to the outer object without
  // emptying the slot first, and the host's outer object overwrites a slot: the host
  // asks such identifiers into a fresh slot only.
  const bool ownSlot = step[3] % 2 == 1 && (answered || !object.outer);
  described_ = std::string(object.factory ? "factory" : "component") + "->QueryInterface(" +
               IdentifierName(iid) +
               (ownSlot ? ", into the slot that holds it)" : ", into a fresh slot)");

  // What it answers itself it counts on its outer object, what not it asks of it: either
  // may fail by the host's exception.
  if (object.outer && !ownSlot && (step[3] >> 2) % 4 == 3)
    return OuterThrows(*object.outer->object, answered ? "AddRef" : "QueryInterface", held, &iid);

  // A fresh slot may come holding a reference of the host's, which goes back exactly when
  // the slot lets it go; the outer object's own answers may overwrite it.
  std::optional<HeldObject> sentinel;
  // Bit 1 of step[3] makes the fresh slot start with a host reference, which PredictQueryInterface
  // says must be given back by an answer or a refusal.
  if (!ownSlot && (step[3] >> 1) % 2 && (answered || !object.outer)) {
    sentinel.emplace("QuerySlot");
    // Inserted before the closing parenthesis of described_.
    described_.insert(described_.size() - 1, " holding a reference");
  }
  // The held pointer itself when asking into its own slot, the host's reference when a sentinel is
  // used, and null otherwise.
  void* slot = ownSlot ? held.raw : sentinel ? sentinel->Raw() : nullptr;
  const size_t objects = harness_.Memory().LiveCount(MemoryService::Kind::kObject);
  const Answer<int32_t> answer = harness_.QueryInterface(held.raw, iid, &slot);
  if (auto failure = Threw(answer)) return failure;
  if (sentinel) {
    const CreationRecord record = PredictQueryInterface(answered);
    *sentinel->Slot() = slot;
    if (sentinel->State() != record.heldSlot)
      return described_ + ": the result slot " + sentinel->State() + ", expected " +
             record.heldSlot;
  }
  if (answered) {
    if (auto failure = Expect(described_, answer, kNoErr)) return failure;
    if (!slot) return described_ + ": answered 0 with a null interface";
    const std::string identity = model_.CheckIdentity(held.object, iid, slot);
    if (!identity.empty()) return described_ + ": " + identity;
    // In its own slot the old reference was handed over to the answer, so the held entry is
    // replaced rather than added.
    if (ownSlot)
      model_.Held()[*index] = {held.object, iid, slot};
    else
      model_.Hold(held.object, iid, slot);
    return std::nullopt;
  }
  if (object.outer) {
    // The outer object's own responder answers kIID_IMFResponder with the host's success code.
    if (object.outer->responder && iid == kIID_IMFResponder) {
      if (auto failure = Expect(described_, answer, kHostNoError)) return failure;
      if (slot != object.outer->responder->Raw())
        return described_ + ": not the outer object's responder";
      // The host's own responder: the host gives its reference back at once.
      hostsim::CallSlot<uint32_t>(slot, kRelease);
      return std::nullopt;
    }
    if (auto failure = Expect(described_, answer, object.outer->refusal)) return failure;
    return slot ? std::optional(described_ + ": the slot holds an answer") : std::nullopt;
  }
  if (auto failure = Expect(described_, answer, kErrNoInterface)) return failure;
  if (slot) return described_ + ": the slot is not emptied";
  // A refusal into its own slot gave its reference back and emptied it, so the entry goes; if no
  // other reference remains, the object must be freed.
  if (ownSlot) {
    DropHeld(*index);
    if (model_.HeldOn(held.object) == 0)
      return Gone(held.object, objects, "the slot held the last reference");
  }
  return std::nullopt;
}

HostOperations::Failure HostOperations::AddRef(const uint8_t* step) {
  const auto index =
      PickHeld(step[1], [](const HeldReference&, const ModelObject&) { return true; });
  if (!index) {
    described_ = "AddRef: the host holds nothing";
    return std::nullopt;
  }
  const HeldReference held = model_.Held()[*index];
  const ModelObject& object = model_.Object(held.object);
  described_ = std::string(object.factory ? "factory" : "component") + "->AddRef()";
  // For an aggregated component, step[2] % 8 == 7 makes the outer object's AddRef throw.
  if (object.outer && step[2] % 8 == 7) return OuterThrows(*object.outer->object, "AddRef", held);
  // An aggregated object's count is its outer object's.
  const uint32_t expected = object.outer ? object.outer->Count(object.outer->object->RefCount() + 1)
                                         : model_.HeldOn(held.object) + 1;
  const Answer<uint32_t> answer = harness_.AddRef(held.raw);
  if (auto failure = Expect(described_, answer, expected)) return failure;
  // Each AddRef books one more held entry with the same pointer and interface.
  model_.Hold(held.object, held.iid, held.raw);
  return std::nullopt;
}

HostOperations::Failure HostOperations::Release(const uint8_t* step) {
  // The last reference to an aggregated object goes with its outer object (see
  // DestroyAggregated).
  const auto index =
      PickHeld(step[1], [this](const HeldReference& held, const ModelObject& object) {
        // An aggregated component is released only while another reference to it remains; the last
        // one goes through DestroyAggregated.
        return !object.outer || model_.HeldOn(held.object) > 1;
      });
  if (!index) {
    described_ = "Release: the host holds nothing it may give back";
    return std::nullopt;
  }
  const HeldReference held = model_.Held()[*index];
  if (ModelOuter* outer = model_.Object(held.object).outer; outer && step[2] % 8 == 7) {
    described_ = "component->Release()";
    return OuterThrows(*outer->object, "Release", held);
  }
  return ReleaseHeld(*index);
}

HostOperations::Failure HostOperations::ReleaseHeld(size_t index) {
  const HeldReference held = model_.Held()[index];
  const ModelObject& object = model_.Object(held.object);
  described_ = std::string(object.factory ? "factory" : "component") + "->Release()";
  // One fewer than now: with one reference held, 0 is expected and the object must be freed.
  const uint32_t expected = object.outer ? object.outer->Count(object.outer->object->RefCount() - 1)
                                         : model_.HeldOn(held.object) - 1;
  const size_t objects = harness_.Memory().LiveCount(MemoryService::Kind::kObject);
  const Answer<uint32_t> answer = harness_.Release(held.raw);
  if (auto failure = Expect(described_, answer, expected)) return failure;
  DropHeld(index);
  // An aggregated component is not checked for freeing here, since its last reference never goes
  // through this path.
  if (expected == 0 && !object.outer) return Gone(held.object, objects, "the last reference went");
  return std::nullopt;
}

HostOperations::Failure HostOperations::OuterThrows(OuterObject& outer, const char* operation,
                                                    const HeldReference& held, const Guid* iid) {
  described_ += std::string(", the outer object's ") + operation + " throwing";
  // The outer object's count must be the same after the exception as before it.
  const int32_t references = outer.RefCount();
  void* slot = nullptr;
  // The throw is switched off right after the call, so later steps meet an outer object that
  // answers normally.
  outer.ThrowFrom(operation);
  // With no identifier, AddRef or Release is sent by the operation's name; with one,
  // QueryInterface is sent and only its exception is kept, with 0 as the value.
  const Answer<uint32_t> answer =
      !iid ? std::string(operation) == "AddRef" ? harness_.AddRef(held.raw)
                                                : harness_.Release(held.raw)
           : Answer<uint32_t>{0, harness_.QueryInterface(held.raw, *iid, &slot).thrown};
  outer.ThrowFrom(operation, false);
  // The host's references, and the slot's, stay as they were: the slot is not read.
  if (!answer.Threw() || answer.thrown->kind != CaughtException::Kind::kHost)
    return described_ + ": expected the host's own exception to pass back, actual " +
           (answer.Threw() ? Text(answer) : "an answer");
  if (outer.RefCount() != references)
    return described_ + ": the outer object holds " +
           std::to_string(outer.RefCount() - references) + " references more than before";
  return std::nullopt;
}

HostOperations::Failure HostOperations::DestroyAggregated(const uint8_t* step) {
  const auto index = PickHeld(step[1], [](const HeldReference&, const ModelObject& object) {
    return object.outer != nullptr;
  });
  if (!index) {
    described_ = "the host holds no aggregated component";
    return std::nullopt;
  }
  return DestroyAggregatedHeld(*index);
}

HostOperations::Failure HostOperations::DestroyAggregatedHeld(size_t index) {
  const HeldReference held = model_.Held()[index];
  OuterObject& outer = *model_.Object(held.object).outer->object;
  described_ = "component->Release(), the outer object answering that the component goes";
  const size_t objects = harness_.Memory().LiveCount(MemoryService::Kind::kObject);
  // The outer object takes a host reference and answers this Release as one that destroys the
  // inner component; the switch is turned off right after.
  outer.AddHostReference();
  outer.DestroyInnerOnRelease(true);
  const Answer<uint32_t> answer = harness_.Release(held.raw);
  outer.DestroyInnerOnRelease(false);
  // The module must pass the outer object's answer through unchanged.
  if (auto failure = Expect(described_, answer, kReleaseDestroysInner)) return failure;
  return Gone(held.object, objects, "the outer object let it go");
}

HostOperations::Failure HostOperations::ComponentOperation(const uint8_t* step) {
  // Component interfaces only; kIID_IMCUnknown offers no component operation.
  const auto index = PickHeld(step[1], [](const HeldReference& held, const ModelObject& object) {
    return !object.factory && !(held.iid == kIID_IMCUnknown);
  });
  if (!index) {
    described_ = "a component operation: the host holds no interface of a component";
    return std::nullopt;
  }
  const HeldReference held = model_.Held()[*index];
  // The channel's AddListener or RemoveListener may fail by the host's exception.
  if (held.iid == kIID_I3DExModule && step[2] % 8 == 0)
    return Initialize(held.object, held.raw, step[3] % 4 == 1);
  if (held.iid == kIID_I3DExModule && step[2] % 8 == 1)
    return Destroy(held.object, held.raw, step[3] % 4 == 1);
  if (held.iid == kIID_IMFExResponder && step[2] % 8 == 0)
    return BecameFirstResponder(held.object, held.raw, step[3] % 2, (step[3] >> 1) % 2,
                                (step[3] >> 2) % 4 == 3);
  if (held.iid == kIID_I3DExModule && step[2] % 8 >= 2 && step[2] % 8 <= 3)
    return InLifeState(held.object, held.raw, step[2] >> 3, step[3]);
  std::vector<const Operation*> offered;
  for (const Operation& operation : ComponentOperations())
    if (FaceIdentifier(operation.face) == held.iid) offered.push_back(&operation);
  if (offered.empty()) {
    described_ = "a component operation: none through " + IdentifierName(held.iid);
    return std::nullopt;
  }
  // step[3] picks among the held interface's operations by modulo.
  const Operation& operation = *offered[step[3] % offered.size()];
  described_ = operation.name;
  return CheckAnswer(model_.Object(held.object), operation.name,
                     Run(operation, harness_, held.raw));
}

HostOperations::Failure HostOperations::InLifeState(int id, void* module, uint8_t state,
                                                    uint8_t operation) {
  // The operations that move the component from one state of its life to another.
  static constexpr std::array<const char*, 4> kMoves = {
      "I3DExModule::Activate", "I3DExModule::Deactivate", "I3DExModule::Dehydrate",
      "I3DExModule::Hydrate"};
  // The upper bits of step[2] pick the move by modulo: 0 Activate, 1 Deactivate, 2 Dehydrate, 3
  // Hydrate.
  const char* move = kMoves[state % kMoves.size()];
  const Operation* moving = nullptr;
  for (const Operation& candidate : ComponentOperations())
    if (std::string_view(candidate.name) == move) moving = &candidate;
  described_ = move;
  if (Failure failure = CheckAnswer(model_.Object(id), move, Run(*moving, harness_, module)))
    return failure;
  // Then any operation of an interface of the component the host holds, in that state: a
  // pointer it gave back may have gone with its reference (a tear-off).
  const ModelObject& object = model_.Object(id);
  // Pairs each operation with the pointer of a held reference to this object for that operation's
  // interface.
  std::vector<std::pair<const Operation*, void*>> offered;
  for (const Operation& candidate : ComponentOperations()) {
    const auto held = std::find_if(
        model_.Held().begin(), model_.Held().end(), [&](const HeldReference& reference) {
          return reference.object == id && reference.iid == FaceIdentifier(candidate.face);
        });
    if (held != model_.Held().end()) offered.push_back({&candidate, held->raw});
  }
  // step[3] picks the pair by modulo.
  const auto [next, face] = offered[operation % offered.size()];
  described_ = std::string(move) + ", then " + next->name;
  Failure failure = CheckAnswer(object, next->name, Run(*next, harness_, face));
  // Memory the move gave back and the operation wrote is noticed now, where it happened.
  harness_.Memory().CheckHeap();
  return failure;
}

HostOperations::Failure HostOperations::Initialize(int id, void* face, bool addThrows) {
  ModelObject& object = model_.Object(id);
  ChangeChannel& channel = harness_.Channel();
  // A component that has neither registered nor kept a channel, and whose module holds the 3D
  // utilities, will ask for the channel now.
  const bool fresh = !object.registered && !object.holdsChannel && model_.Holds("I3DShUtilities");
  // AddListener can be reached only when the component is fresh and the channel is handed out
  // without the hand-out throwing.
  addThrows = addThrows && fresh && channelOffered_ && !channelThrows_;
  described_ = std::string("I3DExModule::Initialize") +
               (addThrows ? ", the channel's AddListener throwing" : "");
  const int32_t references = channel.RefCount();
  const size_t listening = channel.Listening();
  // Set only for this call and cleared right after it.
  channel.ThrowFrom("AddListener", addThrows);
  const Answer<int32_t> answer =
      harness_.CallSlot<int32_t>(described_, face, kInitialize, harness_.Shell().Raw());
  channel.ThrowFrom("AddListener", false);
  // The model follows what the channel saw: a new listener means it registered; a channel
  // reference gained without registering means it holds the channel.
  if (PassedBack(answer.thrown)) {
    // A host call threw (AddListener, the channel's hand-out, one of the component's own):
    // registered only if it got that far; a channel it was handed and kept unregistered,
    // it holds.
    if (channel.Listening() > listening) {
      object.registered = true;
      object.holdsChannel = false;
    } else if (!object.registered && channel.RefCount() > references) {
      object.holdsChannel = true;
    }
    return std::nullopt;
  }
  // A throwing AddListener, or a throwing hand-out for a fresh component, must reach the host as
  // its own exception.
  if (addThrows || (fresh && channelThrows_))
    return described_ + (addThrows ? "" : ", GetChangeChannel throwing") +
           ": expected the host's own exception to pass back, actual " + Text(answer);
  // Success is expected when the component is already registered or holding the channel, or when
  // the utilities and the channel are both there.
  if (object.registered || object.holdsChannel ||
      (model_.Holds("I3DShUtilities") && channelOffered_)) {
    if (auto failure = CheckSuccess(object, kInitializeName, answer)) return failure;
    // A module that holds the channel unregistered answers without registering, as one
    // registered does, or registers now.
    if (!object.holdsChannel || channel.Listening() > listening) {
      object.registered = true;
      object.holdsChannel = false;
    }
    return std::nullopt;
  }
  // With no change channel available, the only accepted outcome is the kRaisedNoChangeChannel
  // exception.
  if (IsRaised(answer.thrown, kRaisedNoChangeChannel)) return std::nullopt;
  return described_ + " without a change channel: expected " +
         DescribeRaised(kRaisedNoChangeChannel) + ", actual " + Text(answer);
}

HostOperations::Failure HostOperations::Destroy(int id, void* face, bool removeThrows) {
  ModelObject& object = model_.Object(id);
  ChangeChannel& channel = harness_.Channel();
  // RemoveListener can be reached only when the component registered or holds the channel.
  removeThrows = removeThrows && (object.registered || object.holdsChannel);
  described_ = std::string("I3DExModule::Destroy") +
               (removeThrows ? ", the channel's RemoveListener throwing" : "");
  const int32_t references = channel.RefCount();
  const size_t listening = channel.Listening();
  channel.ThrowFrom("RemoveListener", removeThrows);
  const Answer<int32_t> answer = harness_.CallSlot<int32_t>(described_, face, kDestroy);
  channel.ThrowFrom("RemoveListener", false);
  if (PassedBack(answer.thrown)) {
    // A host call threw (RemoveListener, one of the component's own): unregistered only if
    // it got that far; a channel not registered stays held, or was given back.
    if (channel.Listening() < listening) object.registered = false;
    if (!object.registered)
      object.holdsChannel = channel.RefCount() == references &&
                            (object.holdsChannel || channel.Listening() < listening);
    return std::nullopt;
  }
  if (auto failure = CheckSuccess(object, kDestroyName, answer)) return failure;
  // A successful Destroy leaves the component neither registered nor holding the channel.
  object.registered = false;
  object.holdsChannel = false;
  return std::nullopt;
}

HostOperations::Failure HostOperations::BecameFirstResponder(int id, void* face, uint8_t flag,
                                                             bool throwing, bool outerThrows) {
  const ModelOuter* outer = model_.Object(id).outer;
  Responder* responder = outer ? outer->responder.get() : nullptr;
  if (outer && outerThrows) {
    // The outer object fails the look-up of its responder: nothing is told, nothing kept.
    described_ = "IMFExResponder::BecameFirstResponder(" + std::to_string(flag) +
                 "), the outer object's QueryInterface throws";
    OuterObject& object = *outer->object;
    // The outer object's and its responder's counts are summed, so a reference moved between them
    // is not counted as a change.
    const int32_t references = object.RefCount() + (responder ? responder->RefCount() : 0);
    // Records the calls made on this thread during the call, to show whether the component reached
    // the outer object.
    const ThreadRecord record;
    object.ThrowFrom("QueryInterface");
    const Answer<int32_t> answer =
        harness_.CallVoidSlot(described_, face, kBecameFirstResponder, flag);
    object.ThrowFrom("QueryInterface", false);
    // A component that does not ask its outer object meets no exception.
    const auto& touched = record.Entries();
    // If no recorded entry is on the outer object, the component never asked it, so it only must
    // not throw.
    if (std::none_of(touched.begin(), touched.end(),
                     [&](const ThreadRecord::Entry& entry) { return entry.object == &object; }))
      return Threw(answer);
    if (!answer.Threw() || answer.thrown->kind != CaughtException::Kind::kHost)
      return described_ + ": expected the host's own exception to pass back, actual " +
             Text(answer);
    if (object.RefCount() + (responder ? responder->RefCount() : 0) != references)
      return described_ + ": the outer object and its responder hold other references than before";
    return std::nullopt;
  }
  // The responder can throw only if the outer object has one.
  throwing = throwing && responder;
  described_ = "IMFExResponder::BecameFirstResponder(" + std::to_string(flag) + ")" +
               (throwing ? ", the responder throws" : "");
  const size_t notified = responder ? responder->Notifications().size() : 0;
  const int32_t references = responder ? responder->RefCount() : 0;
  if (throwing) responder->ThrowFrom(Responder::kNotify);
  const Answer<int32_t> answer =
      harness_.CallVoidSlot(described_, face, kBecameFirstResponder, flag);
  if (throwing) responder->ThrowFrom(Responder::kNotify, false);
  if (throwing) {
    // The responder's exception passes back to the host, its reference given back.
    if (!answer.Threw() || answer.thrown->kind != CaughtException::Kind::kHost)
      return described_ + ": expected the host's own exception to pass back, actual " +
             Text(answer);
  } else if (auto failure = Threw(answer)) {
    return failure;
  }
  if (!responder) return std::nullopt;
  // Exactly one notification is added, and it carries the flag passed in.
  if (responder->Notifications().size() != notified + 1 ||
      responder->Notifications().back() != flag)
    return described_ + ": the outer object's responder was not told " + std::to_string(flag);
  if (responder->RefCount() != references)
    return described_ + ": the responder holds " +
           std::to_string(responder->RefCount() - references) + " references more than before";
  return std::nullopt;
}

HostOperations::Failure HostOperations::CheckAnswer(const ModelObject& object,
                                                    const std::string& name,
                                                    const Outcome& outcome) {
  const std::optional<ExpectedAnswer> answered = Answered(outcome);
  // The host's exception passed back: what the operation did to the host's objects until
  // then is still held to the contract.
  if (PassedBack(outcome.thrown))
    return outcome.recordWant == outcome.recordActual
               ? std::nullopt
               : std::optional(name + ": expected " + outcome.recordWant + ", actual " +
                               outcome.recordActual);
  if (!answered) return Threw(Answer<int32_t>{0, outcome.thrown});
  // A deprived component, short of memory after creation, is judged by the contract alone.
  const ExpectedAnswer* expected = object.deprived ? nullptr : model_.Expected(name);
  // The expectations say what the component answers registered, as the conversation asks
  // it; before Initialize and after Destroy its answers are its own, as in life-states,
  // held to the contract alone: a TMCException only where the expectations say it throws.
  if (!object.registered && !object.deprived) {
    const Judgement judgement = Judge(outcome, nullptr);
    if (!judgement.Holds())
      return name + ": expected " + judgement.want + ", actual " + judgement.actual;
    // An exception is accepted only when the expectations state a throw with this same code.
    const bool stated = expected && expected->kind == ExpectedAnswer::Kind::kThrows &&
                        outcome.thrown && expected->number == outcome.thrown->code;
    if (outcome.thrown && !stated) return Threw(Answer<int32_t>{0, outcome.thrown});
    return std::nullopt;
  }
  const Judgement judgement = Judge(outcome, expected);
  if (!judgement.Holds())
    return name + ": expected " + judgement.want + ", actual " + judgement.actual;
  if (expected || object.deprived) return std::nullopt;
  // Without the component's expectations: an answer, the contract's out-parameters, and
  // the same answer every time.
  if (outcome.thrown) return Threw(Answer<int32_t>{0, outcome.thrown});
  // The first answer of each operation name is kept; a later different one fails, e.g. GetResID
  // answering 5 and then 7.
  const auto [first, added] = answers_.emplace(name, *answered);
  if (added || first->second == *answered) return std::nullopt;
  return name + ": answered " + DescribeAnswer(*answered, true) + ", and " +
         DescribeAnswer(first->second, true) + " before";
}

HostOperations::Failure HostOperations::CheckSuccess(const ModelObject& object,
                                                     const std::string& name,
                                                     const Answer<int32_t>& answer) {
  // A deprived component is judged without its expectations, as in CheckAnswer.
  const Judgement judgement =
      JudgeSuccess(ResultOf(answer), object.deprived ? nullptr : model_.Expected(name));
  if (judgement.Holds()) return std::nullopt;
  return described_ + ": expected " + judgement.want + ", actual " + judgement.actual;
}

HostOperations::Failure HostOperations::LockServer(const uint8_t* step) {
  // Only a reference held through the factory interface offers LockServer.
  const auto index = PickHeld(step[2], [](const HeldReference& held, const ModelObject& object) {
    return object.factory && held.iid == kIID_IMCClassFactory;
  });
  if (!index) {
    described_ = "LockServer: the host holds no factory interface";
    return std::nullopt;
  }
  // The parity of step[3] picks lock (1) or unlock (0).
  const uint8_t lock = step[3] % 2;
  described_ = "IMCClassFactory::LockServer(" + std::to_string(lock) + ")";
  return Expect(
      described_,
      harness_.CallSlot<int32_t>(described_, model_.Held()[*index].raw, kLockServer, lock), kNoErr);
}

HostOperations::Failure HostOperations::CanUnloadNow(const uint8_t*) {
  described_ = "MCDllCanUnloadNow()";
  // 1 is expected while the model still books any object, and 0 when none remain.
  return Expect(described_, harness_.CanUnloadNow(), model_.ObjectCount() > 0 ? 1 : 0);
}

HostOperations::Failure HostOperations::CleanUp(const uint8_t* step) {
  // Half the time the host gives back everything first, as the plain conversation does:
  // the module then holds what start-up left it and no more.
  const bool released = step && !model_.IsCleanedUp() && step[2] % 2 == 0;
  if (released) {
    if (auto failure = ReleaseAll()) return failure;
    if (std::string books = model_.CheckBooks(); !books.empty())
      return "the host released everything: " + books;
  }
  described_ = model_.IsCleanedUp() ? "MCDllCleanUp(), once more"
               : released           ? "everything released, MCDllCleanUp()"
                                    : "MCDllCleanUp()";
  const Answer<int32_t> answer = harness_.CleanUp();
  if (auto failure = Expect(described_, answer, kNoErr)) return failure;
  // Booked only the first time; a repeated clean-up must still answer kNoErr.
  if (!model_.IsCleanedUp()) model_.CleanedUp();
  return std::nullopt;
}

HostOperations::Failure HostOperations::FailAllocation(const uint8_t* step) {
  // The failing allocation is 1 to 3 allocations from now.
  const uint64_t n = 1 + step[2] % 3;
  described_ = "the host's allocation " + std::to_string(n) + " from now fails";
  model_.FailAllocation(n);
  return std::nullopt;
}

HostOperations::Failure HostOperations::OfferChangeChannel(const uint8_t* step) {
  // The channel is handed out three times in four.
  channelOffered_ = step[2] % 4 != 0;
  // The channel may answer codes of its own, which the module does not read.
  const bool ownAnswers = (step[2] >> 2) % 2;
  harness_.Channel().AnswerWith(ownAnswers ? kHostOwnRefusal : kHostNoError);
  // Or fail the hand-out by the host's own exception.
  channelThrows_ = channelOffered_ && (step[2] >> 3) % 4 == 0;
  described_ = std::string(channelThrows_    ? "the 3D utilities' GetChangeChannel throws"
                           : channelOffered_ ? "the 3D utilities hand out the change channel"
                                             : "the 3D utilities hand out no change channel") +
               (ownAnswers ? ", which answers a code of its own" : "");
  // Only the utilities are changed here; what the module does with them shows in the next
  // Initialize or start-up.
  harness_.Shell().ThreeD().SetChangeChannel(channelOffered_ ? &harness_.Channel() : nullptr);
  harness_.Shell().ThreeD().ThrowFrom("GetChangeChannel", channelThrows_);
  return std::nullopt;
}

HostOperations::Failure HostOperations::ReleaseAll() {
  // Releasing from the back keeps DropHeld from shifting any entry still to be released.
  while (!model_.Held().empty()) {
    const size_t last = model_.Held().size() - 1;
    const HeldReference held = model_.Held()[last];
    // The last reference to an aggregated component goes through its outer object, which Release
    // never picks.
    const bool aggregatedLast = model_.Object(held.object).outer && model_.HeldOn(held.object) == 1;
    if (auto failure = aggregatedLast ? DestroyAggregatedHeld(last) : ReleaseHeld(last))
      return failure;
  }
  return std::nullopt;
}

std::optional<std::string> HostOperations::Finish() {
  model_.BeginStep();
  // Everything is released first, so that MCDllCanUnloadNow must answer 0 and clean-up starts from
  // what start-up left.
  if (auto failure = ReleaseAll()) return "at the end, " + *failure;
  // With everything released and before its clean-up, the module holds what start-up
  // left it and no more, as in the plain conversation.
  if (std::string books = model_.CheckBooks(); !books.empty())
    return "at the end, everything released: " + books;
  if (auto failure = CanUnloadNow(nullptr)) return "at the end, " + *failure;
  if (auto failure = CleanUp(nullptr)) return "at the end, " + *failure;
  if (std::string books = model_.CheckBooks(); !books.empty()) return "at the end: " + books;
  if (std::string end = model_.CheckEnd(); !end.empty()) return "at the end: " + end;
  return std::nullopt;
}

}  // namespace hostsim
