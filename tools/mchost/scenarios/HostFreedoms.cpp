// A host that uses the freedoms the contract leaves it, where a well-behaved host never
// would: a shell and a change channel that answer codes of their own, result slots that
// already hold a reference, no slot at all where one may be null, a memory service that
// is there and refuses, an outer object with its own refusal code and counts, and a
// responder that throws, and an outer object whose callbacks throw. Each is met with what the
// contract says the module does.
#include "hostsim/model/CallbackThrows.h"
#include "hostsim/model/CreationModel.h"
#include "hostsim/objects/HeldObject.h"
#include "hostsim/objects/OuterObject.h"
#include "hostsim/objects/Responder.h"
#include "tools/mchost/scenarios/Checks.h"
#include "tools/mchost/session/Component.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

using hostsim::HeldObject;

// What the host saw of a creation into `held`, in the creation model's words.
std::string Recorded(const Answer<int32_t>& answer, const HeldObject& held, size_t made) {
  return CodeText(answer) + "; result: " + held.State() + "; objects made: " + std::to_string(made);
}

// How many object allocations the host holds now.
size_t Objects(Session& session) {
  return session.host().Memory().LiveCount(hostsim::MemoryService::Kind::kObject);
}

// A factory for the validated class asked into a slot that holds a reference, with host
// memory and while the memory service refuses: the slot's reference goes exactly when
// a factory comes, and a refusal leaves the slot as it was and nothing of the C library's.
void FactoryIntoHeldSlots(Session& session) {
  hostsim::MemoryService& memory = session.host().Memory();
  {
    HeldObject held("HeldSlot");
    memory.FailAllocation(1);
    const size_t objects = Objects(session);
    Answer<int32_t> answer =
        session.host().GetClassObject(session.ClassId(), kIID_IMCClassFactory, held.Slot());
    memory.FailAllocation(0);
    session.report().Compare(
        "factory-refused-memory-held-slot",
        "MCDllGetClassObject while the memory service refuses, into a slot that holds a "
        "reference",
        hostsim::PredictGetClassObject(false, true).Describe(),
        Recorded(answer, held, Objects(session) - objects));
    session.ReleaseGiven(held);
  }
  HeldObject held("HeldSlot");
  Answer<int32_t> answer =
      session.host().GetClassObject(session.ClassId(), kIID_IMCClassFactory, held.Slot());
  session.report().Compare("factory-into-held-slot",
                           "MCDllGetClassObject into a slot that holds a reference",
                           hostsim::PredictGetClassObject(true, true).Describe(),
                           Recorded(answer, held, held.Replacement() ? 1 : 0));
  session.ReleaseGiven(held);
}

// CreateInstance into a slot that holds a reference, while the memory service refuses and
// with memory: as for the factory.
void ComponentIntoHeldSlots(Session& session, void* factory) {
  hostsim::MemoryService& memory = session.host().Memory();
  for (bool refusing : {true, false}) {
    HeldObject held("HeldSlot");
    if (refusing) memory.FailAllocation(1);
    const size_t objects = Objects(session);
    Answer<int32_t> answer = session.host().Harness().CreateInstance(
        factory, nullptr, kIID_IMCUnknown, held.Slot(),
        std::string("IMCClassFactory::CreateInstance, into a held slot") +
            (refusing ? ", no memory" : ""));
    memory.FailAllocation(0);
    session.report().Compare(
        {"create-into-held-slot-{memory}", refusing ? "refused" : "served"},
        std::string("CreateInstance ") + (refusing ? "while the memory service refuses, " : "") +
            "into a slot that holds a reference",
        hostsim::PredictCreateInstance(true, !refusing, true, std::nullopt).Describe(),
        Recorded(answer, held,
                 refusing ? Objects(session) - objects : held.Replacement() != nullptr));
    session.ReleaseGiven(held);
  }
}

// The responder's operations with no slot where the contract lets a slot be null: each
// returns, as it does with a slot.
void NullSlots(Session& session, void* factory) {
  void* object = session.Create(factory, nullptr, "the component for null slots");
  if (!object) return;
  void* responder = nullptr;
  session.Query(object, kIID_IMFExResponder, &responder, "QueryInterface(IMFExResponder)");
  if (responder) {
    void* const none = nullptr;
    Answer<int32_t> drop =
        session.host().Harness().CallSlot<int32_t>("IMFExResponder::GetToolDropCandidate(no slot)",
                                                   responder, kGetToolDropCandidate, none, 1, none);
    int tool = 7;
    const int point[2] = {10, 20};
    Answer<int32_t> indirect = session.host().Harness().CallSlot<int32_t>(
        "IMFExResponder::GetIndirectToolAction(no slots)", responder, kGetIndirectToolAction, none,
        &tool, none, none, point, 1, none);
    auto returned = [](const Answer<int32_t>& answer) {
      return !answer.Threw() || answer.thrown->kind == CaughtException::Kind::kModule;
    };
    session.report().Check(
        "responder-null-out-parameters", returned(drop) && returned(indirect),
        "the responder's out-parameters may be null: each operation returns", "returned, returned",
        CodeText(drop) + ", " + CodeText(indirect) + "; tool: " + std::to_string(tool));
    session.Release(responder, "Release(IMFExResponder)");
  }
  session.Release(object, "Release(the component for null slots)");
}

// The component under an outer object whose answers are the host's own: its counts, its
// refusal and a responder that throws all come back to the host unchanged.
void OuterAnswers(Session& session, void* factory) {
  hostsim::Responder responder;
  hostsim::OuterObject outer;
  outer.AnswerResponder(&responder);
  outer.RefuseWith(kHostOwnRefusal);
  outer.CountFrom(kHostCountBase);
  void* inner =
      session.Create(factory, outer.Raw(), "the component under a host's own outer object");
  if (!inner) return;

  Answer<uint32_t> added = session.AddRef(inner, "AddRef(aggregated component)");
  session.CheckCount("aggregated-addref-answers-outer",
                     "an aggregated AddRef answers what the outer object's AddRef answered",
                     outer.LastCount(), added);
  Answer<uint32_t> released = session.Release(inner, "Release(aggregated component)");
  session.CheckCount("aggregated-release-answers-outer",
                     "an aggregated Release answers what the outer object's Release answered",
                     outer.LastCount(), released);

  {
    HeldObject held("HeldSlot");
    const size_t asked = outer.SlotsOnEntry().size();
    const Unanswered unanswered = UnansweredInterface(session);
    Answer<int32_t> answer =
        session.Query(inner, unanswered.iid, held.Slot(),
                      "QueryInterface(IID_" + unanswered.name + "), aggregated");
    const bool reached = outer.SlotsOnEntry().size() == asked + 1;
    const std::string slot = !reached                                    ? "not asked"
                             : outer.SlotsOnEntry().back() == held.Raw() ? "as the host left it"
                             : outer.SlotsOnEntry().back()               ? "changed"
                                                                         : "emptied";
    session.report().Compare(
        "outer-refusal-passed-on",
        "an identifier it does not answer goes to the outer object with the slot untouched, "
        "and the outer object's refusal comes back",
        DescribeCode(kHostOwnRefusal) +
            "; slot at the outer object: as the host left it; "
            "the slot's reference released 0 times",
        CodeText(answer) + "; slot at the outer object: " + slot +
            "; the slot's reference released " + std::to_string(held.Releases()) + " times");
  }

  void* face = nullptr;
  session.Query(inner, kIID_IMFExResponder, &face, "QueryInterface(IMFExResponder), aggregated");
  if (face) {
    responder.ThrowFrom(hostsim::Responder::kNotify);
    Answer<int32_t> answer = session.host().Harness().CallVoidSlot(
        "IMFExResponder::BecameFirstResponder(1), the responder throws", face,
        kBecameFirstResponder, uint8_t{1});
    responder.ThrowFrom(hostsim::Responder::kNotify, false);
    const bool passed = answer.Threw() && answer.thrown->kind == CaughtException::Kind::kHost;
    session.report().Compare(
        "responder-exception-through",
        "BecameFirstResponder lets the responder's exception through and gives its reference "
        "back",
        "threw the host's own exception; references held: 0",
        std::string(passed           ? "threw the host's own exception"
                    : answer.Threw() ? "threw " + DescribeException(*answer.thrown)
                                     : "returned") +
            "; references held: " + std::to_string(responder.RefCount() - 1));
    session.Release(face, "Release(aggregated component)");
  }

  const size_t objects = Objects(session);
  void* refused = nullptr;
  const Unanswered unanswered = UnansweredInterface(session);
  Answer<int32_t> create =
      session.host().Harness().CreateInstance(factory, outer.Raw(), unanswered.iid, &refused,
                                              "IMCClassFactory::CreateInstance(" + unanswered.name +
                                                  "), under the host's own outer object");
  session.report().Compare(
      "aggregated-create-outer-refusal",
      "CreateInstance under an outer object that refuses with its own code passes it on",
      DescribeCode(kHostOwnRefusal) + "; objects left: 0",
      CodeText(create) + "; objects left: " + std::to_string(Objects(session) - objects));
  if (refused) session.ReleaseUnexpected(refused);

  outer.DestroyInnerOnRelease(true);
  session.CheckCount("outer-release-destroys",
                     "the outer object's 0xFFFFFFFF destroys the component it counts for",
                     kReleaseDestroysInner,
                     session.Release(inner,
                                     "Release(aggregated component), the outer object "
                                     "answering 0xFFFFFFFF"));
}

// Initialize and Destroy with a change channel that answers a code of its own, which the
// module does not read.
void ChannelAnswers(Session& session, void* factory) {
  Channel(session).AnswerWith(kHostOwnRefusal);
  void* object = session.Create(factory, nullptr, "the component with the host's own channel");
  if (!object) return;
  Faces faces = QueryFaces(session, object, "the component with the host's own channel");
  if (faces.module) {
    void* listener = Initialize(session, faces.module, "the component with the host's own channel");
    Destroy(session, faces.module, listener, "the component with the host's own channel");
  }
  ReleaseFaces(session, faces, "component");
  session.Release(object, "Release(the component with the host's own channel)");
  Channel(session).AnswerWith(hostsim::kHostNoError);
}

// Each host callback of the component's life failing by the host's exception, on a
// component of its own: the exception comes back through the operation unchanged (the
// component's last Release ends it all the same), and the component's end gives back
// every reference it took on the change channel.
void CallbackThrows(Session& session, void* factory) {
  for (const hostsim::CallbackThrow& callback : hostsim::ComponentCallbackThrows()) {
    const std::string name = std::string("the component whose host ") + callback.name + " throws";
    const size_t objects = Objects(session);
    const int32_t channel = Channel(session).RefCount();
    void* object = session.Create(factory, nullptr, name);
    if (!object) return;
    void* module = nullptr;
    session.Query(object, kIID_I3DExModule, &module, "QueryInterface(I3DExModule), " + name);
    std::string ended = "not asked: no I3DExModule";
    hostsim::Harness& harness = session.host().Harness();
    hostsim::RecordingObject& thrower =
        std::string(callback.object) == Channel(session).Name()
            ? static_cast<hostsim::RecordingObject&>(Channel(session))
            : session.host().Shell().Service(callback.object);
    if (module) {
      if (callback.initializedFirst)
        harness.CallSlot<int32_t>("I3DExModule::Initialize, " + name, module, kInitialize,
                                  session.host().Shell().Raw());
      if (callback.slot != kRelease) {
        thrower.ThrowFrom(callback.operation);
        const std::string operation =
            callback.slot == kInitialize ? "I3DExModule::Initialize" : "I3DExModule::Destroy";
        const Answer<int32_t> answer =
            callback.slot == kInitialize
                ? harness.CallSlot<int32_t>(operation + ", " + callback.name + " throws", module,
                                            kInitialize, session.host().Shell().Raw())
                : harness.CallSlot<int32_t>(operation + ", " + callback.name + " throws", module,
                                            kDestroy);
        thrower.ThrowFrom(callback.operation, false);
        ended = hostsim::DescribeCallbackEnding(
            callback, answer.Threw() && answer.thrown->kind == CaughtException::Kind::kHost, false,
            CodeText(answer));
      }
      session.Release(module, "Release(I3DExModule), " + name);
    }
    if (module && callback.slot == kRelease) {
      thrower.ThrowFrom(callback.operation);
      const Answer<uint32_t> last =
          session.Release(object, "Release(" + name + "), " + callback.name + " throws");
      thrower.ThrowFrom(callback.operation, false);
      ended = hostsim::DescribeCallbackEnding(
          callback, last.Threw() && last.thrown->kind == CaughtException::Kind::kHost,
          !last.Threw() && last.value == 0, CountText(last));
    } else {
      session.Release(object, "Release(" + name + ")");
    }
    session.report().Compare(
        {"callback-throws-{for}", callback.name},
        std::string("the host's ") + callback.name +
            (callback.slot == kRelease ? " throws: the component ends all the same"
                                       : " throws: the exception passes back") +
            ", and the component's end gives back what it took",
        hostsim::PredictCallbackThrow(callback),
        hostsim::DescribeCallbackThrow(ended, Channel(session).RefCount() - channel,
                                       Objects(session) - objects));
  }
}

// Each callback of an aggregated component's outer object failing by the host's
// exception, on a component of its own (made under the throwing outer object, where its
// creation is the call): the exception comes back through the host's call unchanged, no
// reference is left taken on the outer object or its responder, and no object is left
// once the host let go of what it holds.
void OuterThrows(Session& session, void* factory) {
  using Call = hostsim::OuterThrow::Call;
  for (const hostsim::OuterThrow& callback : hostsim::OuterCallbackThrows()) {
    const std::string name =
        std::string("the component whose outer object's ") + callback.name + " throws";
    const bool creating =
        callback.call == Call::kCreateAnswered || callback.call == Call::kCreateForwarded;
    hostsim::Responder responder;
    hostsim::OuterObject outer;
    outer.AnswerResponder(&responder);
    const size_t objects = Objects(session);
    void* inner = creating ? nullptr : session.Create(factory, outer.Raw(), name);
    if (!creating && !inner) return;
    void* face = nullptr;
    if (callback.call == Call::kBecameFirstResponder)
      session.Query(inner, kIID_IMFExResponder, &face, "QueryInterface(IMFExResponder), " + name);
    const int32_t references = outer.RefCount() + responder.RefCount();
    hostsim::Harness& harness = session.host().Harness();
    const std::string what = "the outer object's " + std::string(callback.name) + " throws";
    // An interface the component answers itself, and one it leaves to its outer object.
    const bool ownInterface =
        callback.call == Call::kQueryAnswered || callback.call == Call::kCreateAnswered;
    const hostsim::Guid& iid =
        ownInterface ? kIID_IExDataExchanger : UnansweredInterface(session).iid;
    void* slot = nullptr;
    std::optional<CaughtException> thrown;
    std::string answered = "returned";
    hostsim::RecordingObject& thrower =
        callback.responder ? static_cast<hostsim::RecordingObject&>(responder) : outer;
    thrower.ThrowFrom(callback.operation);
    switch (callback.call) {
      case Call::kAddRef:
      case Call::kRelease: {
        const Answer<uint32_t> count = callback.call == Call::kAddRef
                                           ? session.AddRef(inner, "AddRef, " + what)
                                           : session.Release(inner, "Release, " + what);
        thrown = count.thrown;
        answered = CountText(count);
        break;
      }
      case Call::kQueryAnswered:
      case Call::kQueryForwarded:
      case Call::kCreateAnswered:
      case Call::kCreateForwarded: {
        const Answer<int32_t> code =
            creating ? harness.CreateInstance(factory, outer.Raw(), iid, &slot,
                                              "IMCClassFactory::CreateInstance, " + what)
                     : session.Query(inner, iid, &slot, "QueryInterface, " + what);
        thrown = code.thrown;
        answered = CodeText(code);
        break;
      }
      case Call::kBecameFirstResponder:
        if (face)
          thrown = harness
                       .CallVoidSlot("IMFExResponder::BecameFirstResponder(1), " + what, face,
                                     kBecameFirstResponder, uint8_t{1})
                       .thrown;
        break;
    }
    thrower.ThrowFrom(callback.operation, false);
    const int32_t referencesLeft = outer.RefCount() + responder.RefCount() - references;
    // A slot the exception left is not the host's to read.
    if (face) session.Release(face, "Release(IMFExResponder), " + name);
    if (inner) {
      outer.DestroyInnerOnRelease(true);
      session.Release(inner, "Release(" + name + ")");
    }
    const std::string ended = thrown && thrown->kind == CaughtException::Kind::kHost
                                  ? "threw the host's own exception"
                              : thrown ? "threw " + DescribeException(*thrown)
                                       : answered;
    session.report().Compare(
        {"outer-throws-{for}", callback.name},
        "the outer object's " + std::string(callback.name) +
            " throws: the exception passes back, no reference is left taken on the outer "
            "object or its responder, and no object is left",
        hostsim::PredictOuterThrow(),
        hostsim::DescribeOuterThrow(ended, referencesLeft, Objects(session) - objects));
  }
}

}  // namespace

void RunHostFreedoms(Session& session) {
  if (!session.Load()) return;
  // Every service comes with an answer that is not 0: the module reads the slot.
  session.host().Shell().AnswerGivenWith(kHostOddSuccess);
  if (session.StartUp() && session.expect().Memory()) {
    session.report().Group("slots");
    FactoryIntoHeldSlots(session);
    if (void* factory = session.GetFactory(session.ClassId(), "the component's class")) {
      ComponentIntoHeldSlots(session, factory);
      session.report().Group("null-slots");
      NullSlots(session, factory);
      session.report().Group("outer-answers");
      OuterAnswers(session, factory);
      session.report().Group("channel-answers");
      ChannelAnswers(session, factory);
      session.report().Group("outer-throws");
      OuterThrows(session, factory);
      // The channel's callbacks, where the host's set-up hands one out.
      if (session.expect().ChangeChannel(session.host().Settings().faults)) {
        session.report().Group("callback-throws");
        CallbackThrows(session, factory);
      }
      session.Release(factory, "Release(factory)");
    }
    session.CheckCanUnload(0, "once the host released everything", Session::kFollows);
  }
  session.CleanUp();
  session.Finish();
}

}  // namespace mchost
