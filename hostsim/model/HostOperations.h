// The generator of host operations: everything a host may do with a plug-in, chosen by
// the bytes of a conversation (see ConversationSteps.h), made through the harness and
// held against the model. Each operation checks the module's answer and the host's
// books; a difference is the conversation's failure.
//
// What the host may do: ask MCDllGetClassObject for a factory of a known or an unknown
// class; create components plain or under an outer object whose answers it chooses;
// ask any interface into a fresh slot or into the slot that holds the object; add and
// give back references (never more than it holds); call the components' operations,
// Initialize, Destroy and BecameFirstResponder among them; LockServer; ask
// MCDllCanUnloadNow; clean up while objects live; make its N-th allocation fail; hand
// out a change channel or none, or fail its hand-out, its AddListener in Initialize or its
// RemoveListener in Destroy by exception; and at start-up give a
// null shell, refuse a service, throw at a look-up, or be any shell of its domain
// (StartUpModel).
//
// And the freedoms a host has in each: result slots that hold a reference of its own; a
// shell that answers a code of its own while it hands out each service; a change channel
// with answers of its own; outer objects that refuse with a code of their own and count
// from a base of their own, and whose AddRef, Release or QueryInterface throws; responders
// that throw from NotifyFirstResponder.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "hostsim/loading/Harness.h"
#include "hostsim/model/ComponentOperations.h"
#include "hostsim/model/ConversationModel.h"

namespace hostsim {

class HostOperations {
 public:
  HostOperations(Harness& harness, ConversationModel& model);

  // Starts the module as the start-up step's bytes choose.
  std::optional<std::string> StartUp(const uint8_t* step);
  // One step; its failure, if the module or the host's books disagree with the model.
  std::optional<std::string> Step(const uint8_t* step);
  // Whether the step has the host unload the module, which it may once the module is
  // cleaned up: the conversation then goes on with a new start-up.
  bool WantsUnload(const uint8_t* step) const;
  // Gives back every reference the host holds, asks MCDllCanUnloadNow and cleans up,
  // then checks the books of the end.
  std::optional<std::string> Finish();
  // What the last start-up or step did, for a person to read.
  const std::string& Described() const { return described_; }

 private:
  using Failure = std::optional<std::string>;

  Failure GetClassObject(const uint8_t* step);
  Failure CreateInstance(const uint8_t* step);
  Failure QueryInterface(const uint8_t* step);
  Failure AddRef(const uint8_t* step);
  Failure Release(const uint8_t* step);
  Failure ReleaseHeld(size_t index);
  Failure DestroyAggregated(const uint8_t* step);
  // The release of an aggregated object's reference whose outer object answers that
  // the object goes.
  Failure DestroyAggregatedHeld(size_t index);
  Failure ComponentOperation(const uint8_t* step);
  Failure LockServer(const uint8_t* step);
  Failure CanUnloadNow(const uint8_t* step);
  // MCDllCleanUp; `step` may have the host give back every reference first. Null (at the
  // end) cleans up only.
  Failure CleanUp(const uint8_t* step);
  // Gives back every reference the host holds, the last of an aggregated component's
  // through its outer object.
  Failure ReleaseAll();
  Failure FailAllocation(const uint8_t* step);
  Failure OfferChangeChannel(const uint8_t* step);

  // The component operations with a contract of their own; with `addThrows` the channel's
  // AddListener throws the host's exception, with `removeThrows` its RemoveListener.
  Failure Initialize(int object, void* face, bool addThrows);
  Failure Destroy(int object, void* face, bool removeThrows);
  // With `throwing`, an aggregated component's responder throws the host's exception;
  // with `outerThrows`, its outer object's QueryInterface does.
  Failure BecameFirstResponder(int object, void* face, uint8_t flag, bool throwing,
                               bool outerThrows);
  // The host calls the held reference's AddRef or Release (`iid` null), or its
  // QueryInterface for `iid` into a fresh slot, while its outer object fails `operation`
  // by the host's exception: the exception passes back, and no reference is left taken
  // on the outer object.
  Failure OuterThrows(OuterObject& outer, const char* operation, const HeldReference& held,
                      const Guid* iid = nullptr);
  // One of the operations that move the component's life on (`state` chooses: Activate,
  // Deactivate, Dehydrate, Hydrate), then, in the state it leaves, any operation
  // (`operation` chooses) of an interface the component answered before.
  Failure InLifeState(int object, void* module, uint8_t state, uint8_t operation);
  // Any other: the answer the component's expectations name; without them, or for a
  // component made while the host refused it memory, an answer (not an exception) with
  // the contract's details, the same every time where there are no expectations.
  Failure CheckAnswer(const ModelObject& object, const std::string& name, const Outcome& outcome);
  // Initialize's or Destroy's `answer` (`name` as the expectations name it): as the
  // expectations state it, else, or for a component made while the host refused it
  // memory, any success code (JudgeSuccess).
  Failure CheckSuccess(const ModelObject& object, const std::string& name,
                       const Answer<int32_t>& answer);

  // The index of a held reference chosen by `choice`, limited to those `accepted`;
  // none when no reference qualifies.
  template <class Accepted>
  std::optional<size_t> PickHeld(uint8_t choice, Accepted accepted);
  // Gives back a held reference the host no longer has (the slot was emptied).
  void DropHeld(size_t index);
  // The last reference to `object` went (`why`): the model forgets it, and its memory
  // must be back with the host, which held `objects` object blocks before the step.
  Failure Gone(int object, size_t objects, const std::string& why);
  // The answer of a call that must not throw, or the failure that it threw.
  template <class T>
  Failure Threw(const Answer<T>& answer) const;

  Harness& harness_;
  ConversationModel& model_;
  bool channelOffered_ = true;
  bool channelThrows_ = false;                     // the 3D utilities' GetChangeChannel throws
  std::map<std::string, ExpectedAnswer> answers_;  // the first answer of each other operation
  std::string described_;
};

}  // namespace hostsim
