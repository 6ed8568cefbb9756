// Every operation of the component in each state of its life that a host may call it in:
// made and not yet initialised, active, deactivated, dehydrated, and destroyed (where the
// host may still call it before its last Release, and initialise it again). A component
// in each state is a fresh one, brought there as a host brings it. Each operation is held
// to the contract alone, since what a component answers may depend on its state: an
// answer (a TMCException only where the expectations say it throws), the out-parameters
// the contract fixes, and no memory written outside its block or after it was freed (the
// debug heap is checked after each operation, so the finding names it). A second fresh
// component in each state is ended there, destroyed and released without leaving it. Leaks
// and blocks freed twice are the accounts' at the end, each named by the host call that
// took the memory.
#include <string_view>

#include "tools/mchost/session/Component.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/Operations.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

using Kind = hostsim::ExpectedAnswer::Kind;

// The operations that move the component from one state to another, by slot.
struct Transition {
  const char* operation;  // "I3DExModule::Activate", as the expectations name it
  int slot;
};
constexpr Transition kActivating{"I3DExModule::Activate", kActivate};
constexpr Transition kDeactivating{"I3DExModule::Deactivate", kDeactivate};
constexpr Transition kDehydrating{"I3DExModule::Dehydrate", kDehydrate};
constexpr Transition kHydrating{"I3DExModule::Hydrate", kHydrate};

struct LifeState {
  const char* group;              // the checks' group: "after-deactivate"
  const char* name;               // "after Deactivate"
  bool initialized;               // Initialize comes first
  std::vector<Transition> after;  // then these, in order
  bool destroyed;                 // and Destroy last
};

const std::vector<LifeState>& LifeStates() {
  static const std::vector<LifeState> states = {
      {"before-initialize", "before Initialize", false, {}, false},
      {"active", "active", true, {kActivating}, false},
      {"after-deactivate", "after Deactivate", true, {kActivating, kDeactivating}, false},
      {"after-dehydrate",
       "after Dehydrate",
       true,
       {kActivating, kDeactivating, kDehydrating},
       false},
      {"after-destroy", "after Destroy", true, {kActivating, kDeactivating}, true},
  };
  return states;
}

bool IsTransition(const Operation& operation) {
  for (const Transition& transition : {kActivating, kDeactivating, kDehydrating, kHydrating})
    if (std::string_view(operation.name) == transition.operation) return true;
  return false;
}

// A transition, held to the expectations where they state its answer.
void Move(Session& session, void* module, const Transition& transition, const std::string& name) {
  Answer<int32_t> answer = session.host().Harness().CallSlot<int32_t>(
      std::string(transition.operation) + "(" + name + ")", module, transition.slot);
  hostsim::Outcome outcome = hostsim::ResultOf(answer);
  const hostsim::ExpectedAnswer* expected = session.ExpectedAnswer(transition.operation);
  hostsim::Judgement judgement = hostsim::Judge(outcome, expected);
  session.report().Check({"moves-{operation}", transition.operation},
                         judgement.Holds() && (expected || !outcome.thrown),
                         name + ": " + transition.operation + " answers", judgement.want,
                         judgement.actual);
}

// How `operation` answered against the contract: empty when it kept it.
std::string Broken(Session& session, const Operation& operation, const hostsim::Outcome& outcome) {
  if (outcome.thrown) {
    // A foreign exception failed where it crossed; a TMCException only where documented.
    if (outcome.thrown->kind != CaughtException::Kind::kModule) return {};
    const hostsim::ExpectedAnswer* expected = session.ExpectedAnswer(operation.name);
    if (expected && expected->kind == Kind::kThrows && expected->number == outcome.thrown->code)
      return {};
    return std::string(operation.name) + " threw " + DescribeException(*outcome.thrown);
  }
  hostsim::Judgement judgement = hostsim::Judge(outcome, nullptr);
  if (judgement.Holds()) return {};
  return std::string(operation.name) + ": expected " + judgement.want + ", actual " +
         judgement.actual;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "; ") + item;
  return text;
}

// A fresh component, brought to `state` as a host brings it: null `object` when none was
// made.
struct Brought {
  void* object = nullptr;
  Faces faces;
  void* listener = nullptr;  // registered by Initialize, null when none was
};

Brought Bring(Session& session, void* factory, const LifeState& state, const std::string& name) {
  Brought brought;
  brought.object = session.Create(factory, nullptr, name);
  if (!brought.object) return brought;
  brought.faces = QueryFaces(session, brought.object, name);
  if (void* module = brought.faces.module) {
    if (state.initialized) brought.listener = Initialize(session, module, name);
    for (const Transition& transition : state.after) Move(session, module, transition, name);
    if (state.destroyed) Destroy(session, module, brought.listener, name);
  }
  return brought;
}

// The host's references of `brought` given back, the last Release checked.
void ReleaseBrought(Session& session, Brought& brought, const std::string& name) {
  ReleaseFaces(session, brought.faces, name);
  session.CheckCount({"last-release-{of}", name}, "the last Release of " + name, 0,
                     session.Release(brought.object, "Release(" + name + ")"));
}

// A fresh component in `state` ended there, as a host ends a component whatever state it
// is in (a document closed while the tool is active): destroyed where it was initialised
// and not yet destroyed, and released, without a move out of the state first. What its
// end frees twice or leaves is the accounts' to name.
void EndInState(Session& session, void* factory, const LifeState& state) {
  const std::string name = std::string("the component ended ") + state.name;
  Brought brought = Bring(session, factory, state, name);
  if (!brought.object) return;
  if (brought.faces.module && state.initialized && !state.destroyed)
    Destroy(session, brought.faces.module, brought.listener, name);
  ReleaseBrought(session, brought, name);
}

// Every operation on a fresh component in `state`, then its end.
void InState(Session& session, void* factory, const LifeState& state) {
  session.report().Group(state.group);
  const std::string name = std::string("the component ") + state.name;
  Brought brought = Bring(session, factory, state, name);
  if (!brought.object) return;
  Faces& faces = brought.faces;
  void*& listener = brought.listener;

  // The operations that leave the state alone first, then those that move it, each once.
  std::vector<const Operation*> operations;
  for (const Operation& operation : ComponentOperations())
    if (!IsTransition(operation)) operations.push_back(&operation);
  session.Shuffle(operations);
  for (const Operation& operation : ComponentOperations())
    if (IsTransition(operation)) operations.push_back(&operation);
  std::vector<std::string> broken, damage;
  size_t called = 0;
  for (const Operation* operation : operations) {
    void* face = faces.Of(static_cast<int>(operation->face));
    if (!face) continue;
    ++called;
    hostsim::Outcome outcome = hostsim::Run(*operation, session.host().Harness(), face);
    if (std::string text = Broken(session, *operation, outcome); !text.empty())
      broken.push_back(text);
    for (const std::string& finding : session.host().Memory().CheckHeap())
      damage.push_back(std::string(operation->name) + ": " + finding);
  }
  const std::string answered = "an answer from each of " + std::to_string(called);
  session.report().Check("every-operation-answers", broken.empty(),
                         std::string("every operation ") + state.name +
                             " answers the host, with the out-parameters the contract fixes",
                         answered, broken.empty() ? answered : Joined(broken));
  session.report().Check("no-operation-damages-memory", damage.empty(),
                         std::string("no operation ") + state.name +
                             " writes memory outside its block or after it was freed",
                         "none", damage.empty() ? "none" : Joined(damage));

  if (faces.module && state.destroyed) {
    // A destroyed component may be initialised again, and destroyed again.
    listener = Initialize(session, faces.module, name + ", initialised again");
    Destroy(session, faces.module, listener, name + ", initialised again");
  } else if (faces.module && listener) {
    Destroy(session, faces.module, listener, name);
  }
  ReleaseBrought(session, brought, name);
  EndInState(session, factory, state);
}

}  // namespace

void RunLifeStates(Session& session) {
  if (!session.Load()) return;
  if (session.StartUp()) {
    session.report().Group("factory");
    if (void* factory = session.GetFactory(session.ClassId(), "the component's class")) {
      for (const LifeState& state : LifeStates()) InState(session, factory, state);
      session.report().Group("factory");
      session.CheckCount({"last-release-{of}", "the factory"}, "the last Release of the factory", 0,
                         session.Release(factory, "Release(factory)"));
    }
  }
  session.CleanUp();
  session.Finish();
}

}  // namespace mchost
