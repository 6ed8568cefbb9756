// The host's whole conversation with the module: start-up, factories, one component
// plain and one aggregated under an outer object, every operation of its interfaces,
// its life from Initialize to Destroy, releases, clean-up twice and unload.
#include <algorithm>
#include <memory>

#include "hostsim/model/ConversationModel.h"
#include "hostsim/model/CreationModel.h"
#include "hostsim/model/LentObjects.h"
#include "hostsim/objects/OuterObject.h"
#include "hostsim/objects/Responder.h"
#include "tools/mchost/scenarios/Checks.h"
#include "tools/mchost/scenarios/ComponentState.h"
#include "tools/mchost/scenarios/ExpectedAnswers.h"
#include "tools/mchost/session/Component.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/Operations.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

// A refusal as the creation model says it: "0x80014002 (kErrNoInterface); result: null,
// released 1" for a result slot that held a reference.
std::string Refused(const hostsim::CreationRecord& record) {
  return record.DescribeAnswer() + "; result: " + record.heldSlot;
}

// The factory's own interfaces, and what it must not answer.
void CheckFactory(Session& session, void* factory) {
  void* unknown = nullptr;
  Answer<int32_t> answer =
      session.Query(factory, kIID_IMCUnknown, &unknown, "IMCClassFactory::QueryInterface");
  session.report().Check("factory-identity",
                         !answer.Threw() && answer.value == 0 && unknown && unknown != factory,
                         "the factory answers IID_IMCUnknown with a second pointer into itself",
                         DescribeCode(0) + ", another pointer",
                         CodeText(answer) + (unknown == factory ? ", the same pointer"
                                             : unknown          ? ", another pointer"
                                                                : ", nothing"));
  if (unknown == factory)
    session.ReleaseUnexpected(unknown);
  else if (unknown)
    session.CheckCount("factory-identity-release",
                       "a Release through it drops the factory's one count", 1,
                       session.Release(unknown, "Release(factory)"));

  HeldObject held("IMCUnknown");
  answer =
      session.Query(factory, kIID_IExDataExchanger, held.Slot(), "IMCClassFactory::QueryInterface");
  session.report().Compare("factory-refuses-interface",
                           "the factory refuses an interface it does not have, emptying the result",
                           Refused(hostsim::PredictQueryInterface(false)),
                           CodeText(answer) + "; result: " + held.State());
  session.ReleaseGiven(held);
}

// MCDllGetClassObject for an interface a factory does not have: nothing stays alive.
void CheckUnansweredFactoryInterface(Session& session) {
  HeldObject held("IMCUnknown");
  size_t live = session.host().Memory().Live().size();
  uint64_t allocations = session.host().Memory().Allocations();
  Answer<int32_t> answer =
      session.host().GetClassObject(session.ClassId(), kIID_IChangeListener, held.Slot());
  if (session.host().AllocationFailedSince(allocations))
    return;  // GetFactory's case, checked there
  std::string actual = CodeText(answer) + "; result: " + held.State() + "; objects left: " +
                       std::to_string(session.host().Memory().Live().size() - live);
  std::string expected = Refused(hostsim::PredictGetClassObject(true, false)) + "; objects left: 0";
  session.report().Compare("no-factory-for-interface",
                           "MCDllGetClassObject for an interface no factory has", expected, actual);
  session.ReleaseGiven(held);
}

// CreateInstance for an interface the component does not answer leaves nothing alive.
void CheckUnansweredComponentInterface(Session& session, void* factory) {
  void* object = nullptr;
  size_t live = session.host().Memory().Live().size();
  uint64_t allocations = session.host().Memory().Allocations();
  const Unanswered unanswered = UnansweredInterface(session);
  Answer<int32_t> answer =
      session.host().Call<int32_t>("IMCClassFactory::CreateInstance(" + unanswered.name + ")", [&] {
        return hostsim::CallSlot<int32_t>(factory, kCreateInstance, static_cast<void*>(nullptr),
                                          &unanswered.iid, &object);
      });
  if (session.host().AllocationFailedSince(allocations)) return;  // Create's case, checked there
  std::string actual =
      CodeText(answer) + "; result: " + (object ? "set" : "null") +
      "; objects left: " + std::to_string(session.host().Memory().Live().size() - live);
  std::string expected =
      hostsim::PredictCreateInstance(true, true, false, std::nullopt).DescribeAnswer() +
      "; result: null; objects left: 0";
  session.report().Compare("create-refuses-interface",
                           "CreateInstance for an interface the component does not answer",
                           expected, actual);
  if (object) session.ReleaseUnexpected(object);
}

// Every operation of the component's interfaces, each answer recorded in `record`; none
// may keep or drop a reference to the component, which the one check after them names.
void RunOperations(Session& session, const Faces& faces, void* component,
                   hostsim::ComponentExpectations& record) {
  std::vector<const Operation*> operations;
  for (const Operation& operation : ComponentOperations()) operations.push_back(&operation);
  session.Shuffle(operations);
  std::string changed;
  uint32_t before = session.References(component);
  for (const Operation* operation : operations) {
    void* face = faces.Of(static_cast<int>(operation->face));
    if (!face) continue;
    std::optional<hostsim::ExpectedAnswer> answered =
        RunOperation(session.host(), *operation, face, session.ExpectedAnswer(operation->name));
    if (answered) record.operations[operation->name] = *answered;
    uint32_t after = session.References(component);
    if (after != before)
      changed += (changed.empty() ? "" : ", ") + std::string(after > before ? "+" : "") +
                 std::to_string(static_cast<int64_t>(after) - before) +
                 " in host: " + session.host().LastHostCall();
    before = after;
  }
  session.report().Check("operations-keep-references", changed.empty(),
                         "the interface operations leave the component's references as they were",
                         "no change", changed.empty() ? "no change" : changed);
}

// The listener that the host's channel received acts on the whole component.
void CheckListener(Session& session, void* listener, void* object) {
  size_t mark = session.host().Mark();
  // What changed: an object of the host's own, lent for the call.
  auto data = std::make_unique<hostsim::RecordingObject>("IMCUnknown(changed)", 3);
  Answer<int32_t> changed = session.host().Call<int32_t>("IChangeListener::DataChanged", [&] {
    hostsim::CallSlot<void>(listener, kDataChanged, Channel(session).Raw(), 1u, data->Raw());
    return 0;
  });
  const hostsim::OutParameter lent = hostsim::LentOut("lent object", std::move(data));
  session.report().Compare(
      "datachanged-returns", "IChangeListener::DataChanged returns",
      "returned; lent object: " + lent.contract,
      (changed.Threw() ? "threw " + DescribeException(*changed.thrown) : "returned") +
          "; lent object: " + lent.actual);
  // What a component does on a change is its own; the accounts at the end hold it to
  // giving back what it takes.
  std::vector<std::string> calls = session.host().CallsSince(mark);
  if (!calls.empty()) {
    std::string list;
    for (const std::string& call : calls) list += (list.empty() ? "" : ", ") + call;
    session.report().Note("IChangeListener::DataChanged calls the host: " + list);
  }
  void* identity = nullptr;
  session.Query(listener, kIID_IMCUnknown, &identity,
                "IChangeListener::QueryInterface(IID_IMCUnknown)");
  session.report().Check("listener-identity", identity == object,
                         "the registered listener answers the component's identity",
                         "the component",
                         identity == object ? "the component"
                         : identity         ? "another object"
                                            : "nothing");
  if (identity) session.Release(identity, "Release(component)");
}

// Another component of the class, lent to the component as a host lends any object of its
// own: as what changed (to the component's listener, where it registered one) and as a
// source to import from. The component may ask it for interfaces and keep references of its
// own, to give back by its end; the host's own reference stays the host's. While it is lent
// the host holds a second reference, so that one of the host's given back shows in the
// count rather than as a component freed under the host. The host holds the lent component
// until the component's end (ReleaseLentComponent); null when the component did not leave
// it the host's reference.
void* LendAComponent(Session& session, void* factory, void* listener, void* module) {
  void* lent = session.Create(factory, nullptr, "the lent component");
  if (!lent) return nullptr;
  session.AddRef(lent, "AddRef(the lent component)");
  if (listener)
    session.host().Call<int32_t>("IChangeListener::DataChanged(the lent component)", [&] {
      hostsim::CallSlot<void>(listener, kDataChanged, Channel(session).Raw(), 1u, lent);
      return 0;
    });
  // What Import answers may depend on its source: it is not judged here.
  session.host().Call<int32_t>("I3DExModule::Import(the lent component)", [&] {
    return hostsim::CallSlot<int32_t>(module, kImport, lent, static_cast<void*>(nullptr));
  });
  // The host's references, less the one it holds while it lends the component.
  const uint32_t held = session.References(lent) - 1;
  session.report().Check(
      "lent-component-keeps-host-reference", held >= 1,
      "a component of the class lent as what changed and as a source to import from keeps the "
      "host's reference",
      "the host's reference kept",
      held >= 1 ? "the host's reference kept" : "references left: " + std::to_string(held));
  session.Release(lent, "Release(the lent component, once lent)");
  return held >= 1 ? lent : nullptr;
}

// The lent component once the component it was lent to has ended: the host's reference is
// its last, whatever references the component took on it.
void ReleaseLentComponent(Session& session, void* lent) {
  session.CheckCount({"last-release-{of}", "the lent component"},
                     "the last Release of the lent component, after the component's end", 0,
                     session.Release(lent, "Release(the lent component)"));
}

void PlainComponent(Session& session, void* factory, hostsim::ComponentExpectations& record) {
  CheckUnansweredComponentInterface(session, factory);
  void* object = session.Create(factory, nullptr, "the component");
  if (!object) return;
  session.CheckCanUnload(1, "while the host holds a component");
  void* lent = nullptr;
  Faces faces = QueryFaces(session, object, "the component");
  CheckExpectedInterfaces(session, object);
  RecordInterfaces(session, object, record);
  for (const auto& [iid, name] : {std::pair{&kIID_IChangeListener, "IID_IChangeListener"},
                                  std::pair{&kIID_IMCClassFactory, "IID_IMCClassFactory"}}) {
    // One its expectations say it answers is theirs to hold it to.
    if (hostsim::ComponentAnswers(session.Answers(), *iid)) continue;
    HeldObject held("IMCUnknown");
    Answer<int32_t> answer =
        session.Query(object, *iid, held.Slot(), std::string("QueryInterface(") + name + ")");
    std::string expected = Refused(hostsim::PredictQueryInterface(false));
    std::string actual = CodeText(answer) + "; result: " + held.State();
    session.report().Compare({"refuses-{interface}", name},
                             std::string("the component does not answer ") + name, expected,
                             actual);
    session.ReleaseGiven(held);
  }
  // Every interface answers the one identity, whether or not it is a pointer into the
  // component's own block (a tear-off need not be); the module's last, whose reference is
  // counted below.
  std::string others;
  for (const auto& [face, name] : {std::pair{faces.exchanger, "IExDataExchanger"},
                                   std::pair{faces.responder, "IMFExResponder"}}) {
    if (!face) continue;
    void* answered = nullptr;
    session.Query(face, kIID_IMCUnknown, &answered,
                  std::string(name) + "::QueryInterface(IID_IMCUnknown)");
    if (answered != object) others += std::string(others.empty() ? "" : ", ") + name;
    if (answered) session.Release(answered, "Release(component)");
  }
  void* identity = nullptr;
  if (faces.module)
    session.Query(faces.module, kIID_IMCUnknown, &identity,
                  "I3DExModule::QueryInterface(IID_IMCUnknown)");
  if (identity != object) others += std::string(others.empty() ? "" : ", ") + "I3DExModule";
  session.report().Check("interfaces-share-identity", others.empty(),
                         "each interface answers IID_IMCUnknown with the component's identity",
                         "the component",
                         others.empty() ? "the component" : "another pointer through " + others);
  if (identity)
    session.CheckCount("references-on-one-object", "references are counted on the one object", 4,
                       session.Release(identity, "Release(component)"));
  session.CheckCount("addref-counts", "AddRef on the component", 5,
                     session.AddRef(object, "AddRef(component)"));
  session.CheckCount("release-counts", "Release on the component", 4,
                     session.Release(object, "Release(component)"));

  if (faces.module) {
    void* listener = Initialize(session, faces.module, "the component");
    if (listener) {
      size_t mark = session.host().Mark();
      auto registration = RegistrationCalls(session);
      Answer<int32_t> again = session.host().Call<int32_t>("I3DExModule::Initialize(again)", [&] {
        return hostsim::CallSlot<int32_t>(faces.module, kInitialize, session.host().Shell().Raw());
      });
      CompareLifeAnswer(session, "second-initialize-answers", "a second Initialize answers",
                        hostsim::kInitializeName, again);
      session.CheckCalls("second-initialize-registers-nothing",
                         "a second Initialize registers nothing more", {}, mark, registration);
      CheckListener(session, listener, object);
    }
    lent = LendAComponent(session, factory, listener, faces.module);
    session.report().Group("state");
    CheckComponentState(session, faces);
    session.report().Group("operations");
    RunOperations(session, faces, object, record);
    session.report().Group("component");
    Destroy(session, faces.module, listener, "the component");
    Destroy(session, faces.module, nullptr, "the component again");
  } else {
    CheckComponentState(session, faces);
    RunOperations(session, faces, object, record);
  }
  ReleaseFaces(session, faces, "component");
  size_t live = session.host().Memory().Live().size();
  session.CheckCount({"last-release-{of}", "the component"}, "the last Release of the component", 0,
                     session.Release(object, "Release(component)"));
  size_t freed = live - session.host().Memory().Live().size();
  // The component's own memory, and whatever else it held in host memory.
  session.report().Check("release-frees-component", freed >= 1,
                         "the last Release gives the component's memory back to the host",
                         "allocations freed: " + kObjectFreed,
                         "allocations freed: " + FreedText(freed));
  if (lent) ReleaseLentComponent(session, lent);
}

// The component under the host's outer object: counts go to the outer object, and
// the component goes when the outer object answers a Release with 0xFFFFFFFF.
void AggregatedComponent(Session& session, void* factory) {
  hostsim::Responder responder;
  hostsim::OuterObject outer;
  outer.AnswerResponder(&responder);
  void* inner = session.Create(factory, outer.Raw(), "the component under an outer object");
  if (!inner) return;
  auto counts = [&outer] {
    return std::to_string(outer.AddRefs()) + " AddRef, " + std::to_string(outer.Releases()) +
           " Release";
  };
  session.report().Check(
      "aggregated-create-counts-outer", outer.AddRefs() == 1 && outer.Releases() == 1,
      "CreateInstance under an outer object calls its AddRef and Release once each",
      "1 AddRef, 1 Release", counts());

  void* identity = nullptr;
  session.Query(inner, kIID_IMCUnknown, &identity, "QueryInterface(IID_IMCUnknown), aggregated");
  session.report().Check(
      "aggregated-identity", identity == inner && outer.AddRefs() == 2,
      "the aggregated component answers IID_IMCUnknown itself, counting on the outer object",
      "itself; 2 AddRef, 1 Release",
      std::string(identity == inner ? "itself" : "another pointer") + "; " + counts());
  if (identity) session.Release(identity, "Release(aggregated component)");
  session.report().Check("aggregated-release-to-outer", outer.Releases() == 2,
                         "its Release goes to the outer object", "2 AddRef, 2 Release", counts());

  int queries = outer.QueryInterfaces();
  void* listener = nullptr;
  const Unanswered unanswered = UnansweredInterface(session);
  session.Query(inner, unanswered.iid, &listener,
                "QueryInterface(IID_" + unanswered.name + "), aggregated");
  session.report().Check(
      "aggregated-unanswered-to-outer", outer.QueryInterfaces() == queries + 1 && !listener,
      "an identifier it does not answer goes to the outer object", "asked: 1, given: nothing",
      "asked: " + std::to_string(outer.QueryInterfaces() - queries) +
          ", given: " + (listener ? "an interface" : "nothing"));

  void* face = nullptr;
  session.Query(inner, kIID_IMFExResponder, &face, "QueryInterface(IMFExResponder), aggregated");
  if (face) {
    CheckFirstResponder(session, face, responder);
    session.Release(face, "Release(aggregated component)");
  }

  size_t live = session.host().Memory().Live().size();
  outer.DestroyInnerOnRelease(true);
  Answer<uint32_t> last = session.Release(
      inner, "Release(aggregated component), the outer object answering 0xFFFFFFFF");
  std::string expected =
      DescribeCount(kReleaseDestroysInner) + "; allocations freed: " + kObjectFreed;
  std::string actual = CountText(last) + "; allocations freed: " +
                       FreedText(live - session.host().Memory().Live().size());
  session.report().Compare("outer-release-destroys",
                           "the outer object's 0xFFFFFFFF destroys the component", expected,
                           actual);
}

}  // namespace

void RunConversation(Session& session) {
  if (!session.Load()) return;
  if (session.StartUp()) {
    session.report().Group("factory");
    if (void* factory = session.GetFactory(session.ClassId(), "the component's class")) {
      session.CheckCanUnload(1, "while the host holds a factory");
      CheckFactory(session, factory);
      CheckUnansweredFactoryInterface(session);
      session.report().Group("component");
      hostsim::ComponentExpectations record;
      record.classId = session.ClassId();
      // What only the author can say is kept as the expectations say it: the parameters,
      // and the answers of Initialize and Destroy, which are not recorded.
      if (session.Answers()) {
        record.parameters = session.Answers()->parameters;
        for (const char* operation : {hostsim::kInitializeName, hostsim::kDestroyName})
          if (const hostsim::ExpectedAnswer* stated = session.ExpectedAnswer(operation))
            record.operations[operation] = *stated;
      }
      PlainComponent(session, factory, record);
      if (!session.host().Settings().writeExpectFile.empty()) WriteRecord(session, record);
      session.report().Group("aggregation");
      AggregatedComponent(session, factory);
      CheckAggregatedUnanswered(session, factory);
      session.report().Group("own-slot");
      CheckQueryIntoOwnSlot(session, factory);
      session.report().Group("unknown-classes");
      CheckUnknownClasses(session);
      session.report().Group("factory");
      session.CheckCount({"last-release-{of}", "the factory"}, "the last Release of the factory", 0,
                         session.Release(factory, "Release(factory)"));
    }
    session.report().Group("unload");
    session.CheckCanUnload(0, "once the host released everything", Session::kFollows);
    session.report().Group("lock-server");
    if (session.expect().Memory()) CheckLockServer(session);
  }
  session.CleanUp();
  session.Finish();
}

}  // namespace mchost
