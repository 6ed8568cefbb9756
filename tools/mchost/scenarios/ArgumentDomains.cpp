// Every entry point and operation called with arguments drawn from each parameter's
// domain (hostsim/ArgumentDomains): identifiers the module knows and some it does not,
// result slots empty, holding a reference of the host's, or left out where the contract
// allows, with and without an outer object and memory, host objects lent for the call,
// numbers at their boundaries. The creation model says what each creation must give, and
// the component's operations are held to the contract (their answers may depend on their
// arguments); each operation is one check over all its rows, and a failing check shows
// the first row that broke.
#include "hostsim/model/ArgumentDomains.h"

#include <memory>
#include <vector>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/model/ConversationModel.h"
#include "hostsim/model/CreationModel.h"
#include "hostsim/model/StartUpModel.h"
#include "hostsim/objects/HeldObject.h"
#include "hostsim/objects/OuterObject.h"
#include "hostsim/objects/Responder.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"
#include "tools/mchost/session/Session.h"

namespace mchost {
namespace {

using hostsim::CreationRecord;
using hostsim::HeldObject;

// One check over many rows: it holds when every row came as wanted, and otherwise shows
// the first row that did not.
class RowCheck {
 public:
  void Add(const std::string& row, const std::string& want, const std::string& actual) {
    ++rows_;
    if (failed_ || want == actual) return;
    failed_ = true;
    want_ = row + ": " + want;
    actual_ = row + ": " + actual;
  }
  void Report(Session& session, const catalog::CheckKey& key, const std::string& what) const {
    session.report().Compare(key, what, Want(), Actual());
  }

 private:
  std::string All() const { return std::to_string(rows_) + " argument rows as wanted"; }
  std::string Want() const { return failed_ ? want_ : All(); }
  std::string Actual() const { return failed_ ? actual_ : All(); }

  size_t rows_ = 0;
  bool failed_ = false;
  std::string want_, actual_;
};

// A result slot of the host's: holding a reference of its own, or empty.
class ResultSlot {
 public:
  explicit ResultSlot(bool holding) {
    if (holding) held_ = std::make_unique<HeldObject>(kHeld);
  }
  // The host object whose reference the slot holds, as the call log names it; empty when
  // the slot is empty.
  std::string Object() const { return held_ ? kHeld : ""; }
  void** Slot() { return held_ ? held_->Slot() : &empty_; }
  const char* Name() const { return held_ ? "a slot holding a reference" : "an empty slot"; }
  // What came in the slot that the host did not place there, or null.
  void* Given() const { return held_ ? held_->Replacement() : empty_; }
  // As the creation model describes a slot afterwards; what the module stored there must
  // be its own object, never one of the host's.
  std::string State() const {
    std::string state = held_ ? held_->State() : empty_ ? "set" : "null";
    if (void* given = Given(); given && hostsim::RecordingObject::IsHostObject(given))
      state += ", a host object";
    return state;
  }
  std::string Wanted(const CreationRecord& record) const {
    if (record.heldSlot.empty()) return "the outer object's";
    if (held_) return record.heldSlot;
    return record.heldSlot.starts_with("overwritten") ? "set" : "null";
  }

 private:
  static constexpr const char* kHeld = "HeldSlot";
  std::unique_ptr<HeldObject> held_;
  void* empty_ = nullptr;
};

// "; calls: HeldSlot.Release" for the calls since `mark` on the host objects of the call
// itself (`slot`'s object and `outer`), as the creation model names them.
std::string CallsOnTheCallsObjects(Session& session, size_t mark, const std::string& slot,
                                   const std::string& outer = {}) {
  std::vector<std::string> calls;
  for (const std::string& call : session.host().CallsSince(mark))
    if ((!slot.empty() && call.starts_with(slot + ".")) ||
        (!outer.empty() && call.starts_with(outer + ".")))
      calls.push_back(call);
  return "; calls: " + hostsim::DescribeCalls(calls);
}
std::string PredictedCalls(const CreationRecord& record, const std::string& slot,
                           const std::string& outer, bool created) {
  return "; calls: " + hostsim::DescribeCalls(record.CallsOnTheCallsObjects(slot, outer, created));
}

const std::vector<bool> kSlotDomain = {true, false};

std::string Row(const std::string& first, const hostsim::Guid& iid, const ResultSlot& slot) {
  return first + ", " + hostsim::IdentifierName(iid) + ", " + slot.Name();
}

size_t Objects(Session& session) {
  return session.host().Memory().LiveCount(hostsim::MemoryService::Kind::kObject);
}

// A factory the host was given: its last Release must free it, leaving nothing alive.
std::string GiveBackFactory(Session& session, void* factory) {
  const Answer<uint32_t> last = session.Release(factory, "Release(the factory given)");
  return "; last Release: " + CountText(last) +
         "; MCDllCanUnloadNow: " + NumberText(session.host().CanUnloadNow());
}

void GetClassObjectDomains(Session& session) {
  RowCheck check;
  const std::string freed = "; last Release: " + DescribeCount(0) + "; MCDllCanUnloadNow: 0";
  auto call = [&](const hostsim::Guid& classId, const std::string& className,
                  const hostsim::Guid& iid, bool holding, bool memory) {
    ResultSlot slot(holding);
    session.host().Memory().FailAll(!memory);
    const size_t objects = Objects(session);
    const uint64_t allocations = session.host().Memory().Allocations();
    const size_t mark = session.host().Mark();
    const Answer<int32_t> answer = session.host().GetClassObject(classId, iid, slot.Slot());
    session.host().Memory().FailAll(false);
    const CreationRecord record = hostsim::PredictGetClassObject(
        memory && !session.host().AllocationFailedSince(allocations),
        iid == hostsim::kIID_IMCUnknown || iid == hostsim::kIID_IMCClassFactory);
    std::string actual = CodeText(answer) + "; result: " + slot.State() +
                         CallsOnTheCallsObjects(session, mark, slot.Object());
    std::string want = record.DescribeAnswer() + "; result: " + slot.Wanted(record) +
                       PredictedCalls(record, slot.Object(), "", true);
    if (void* given = slot.Given())
      actual += GiveBackFactory(session, given);
    else
      actual += "; objects left: " + std::to_string(Objects(session) - objects);
    want += record.made ? freed : "; objects left: 0";
    check.Add(Row(className + (memory ? "" : ", no memory"), iid, slot), want, actual);
  };
  for (const auto& [classId, className] : hostsim::ClassDomain(session.ClassId()))
    for (const hostsim::Guid& iid : hostsim::IdentifierDomain())
      for (bool holding : kSlotDomain) call(classId, className, iid, holding, true);
  for (bool holding : kSlotDomain)
    call(session.ClassId(), "the component's class", hostsim::kIID_IMCClassFactory, holding, false);
  check.Report(session, "domains-get-class-object",
               "MCDllGetClassObject with every class, identifier and result slot of their domains");
}

void FactoryQueryDomains(Session& session, void* factory) {
  RowCheck check;
  for (const hostsim::Guid& iid : hostsim::IdentifierDomain())
    for (bool holding : kSlotDomain) {
      ResultSlot slot(holding);
      const size_t mark = session.host().Mark();
      const Answer<int32_t> answer =
          session.Query(factory, iid, slot.Slot(), "IMCClassFactory::QueryInterface(domain)");
      const CreationRecord record = hostsim::PredictQueryInterface(
          iid == hostsim::kIID_IMCUnknown || iid == hostsim::kIID_IMCClassFactory);
      check.Add(Row("the factory", iid, slot),
                record.DescribeAnswer() + "; result: " + slot.Wanted(record) +
                    PredictedCalls(record, slot.Object(), "", false),
                CodeText(answer) + "; result: " + slot.State() +
                    CallsOnTheCallsObjects(session, mark, slot.Object()));
      if (void* given = slot.Given()) session.Release(given, "Release(what the slot was given)");
    }
  check.Report(session, "domains-factory-query",
               "the factory's QueryInterface with every identifier and result slot");
}

void LockServerDomain(Session& session, void* factory) {
  RowCheck check;
  const uint32_t references = session.References(factory);
  for (uint8_t lock : {uint8_t{1}, uint8_t{0}, uint8_t{0xFF}}) {
    const Answer<int32_t> answer = session.host().Harness().CallSlot<int32_t>(
        "IMCClassFactory::LockServer(" + std::to_string(lock) + ")", factory, kLockServer, lock);
    check.Add("LockServer(" + std::to_string(lock) + ")",
              DescribeCode(kNoErr) + "; references: " + std::to_string(references),
              CodeText(answer) + "; references: " + std::to_string(session.References(factory)));
  }
  check.Report(session, "domains-lock-server",
               "LockServer with every flag answers 0 and changes no count");
}

// The component made by one row of CreateInstance, given back as the host may: under an
// outer object that answers that it goes, or by its last Release.
std::string GiveBackComponent(Session& session, void* given, hostsim::OuterObject* outer) {
  if (outer) outer->DestroyInnerOnRelease(true);
  const Answer<uint32_t> last = session.Release(given, "Release(the component given)");
  if (outer) outer->DestroyInnerOnRelease(false);
  return "; last Release: " + CountText(last);
}

void CreateInstanceDomains(Session& session, void* factory) {
  void* otherFactory = nullptr;
  const auto classes = hostsim::ClassDomain(session.ClassId());
  session.host().GetClassObject(classes[1].first, kIID_IMCClassFactory, &otherFactory);
  RowCheck check;
  auto call = [&](bool ownClass, bool withOuter, const hostsim::Guid& iid, bool holding,
                  bool memory) {
    ResultSlot slot(holding);
    hostsim::OuterObject outer;
    outer.RefuseWith(kHostOwnRefusal);
    session.host().Memory().FailAll(!memory);
    const size_t objects = Objects(session);
    const uint64_t allocations = session.host().Memory().Allocations();
    const size_t mark = session.host().Mark();
    const Answer<int32_t> answer = session.host().Harness().CreateInstance(
        ownClass ? factory : otherFactory, withOuter ? outer.Raw() : nullptr, iid, slot.Slot(),
        "IMCClassFactory::CreateInstance(domain)");
    session.host().Memory().FailAll(false);
    // Only the component's own block, its first, decides.
    const bool refused = !memory || session.host().Memory().LastRefused() == allocations + 1;
    const CreationRecord record = hostsim::PredictCreateInstance(
        ownClass, !refused, hostsim::ComponentAnswers(session.Answers(), iid),
        withOuter ? std::optional<int32_t>(kHostOwnRefusal) : std::nullopt);
    const std::string outerName = withOuter ? outer.Name() : "";
    std::string actual = CodeText(answer) + "; result: " +
                         (record.heldSlot.empty() ? slot.Wanted(record) : slot.State()) +
                         CallsOnTheCallsObjects(session, mark, slot.Object(), outerName);
    std::string want = record.DescribeAnswer() + "; result: " + slot.Wanted(record) +
                       PredictedCalls(record, slot.Object(), outerName, true);
    if (void* given = slot.Given()) {
      actual += GiveBackComponent(session, given, withOuter ? &outer : nullptr);
      want += "; last Release: " + DescribeCount(withOuter ? kReleaseDestroysInner : 0);
    } else {
      actual += "; objects left: " + std::to_string(Objects(session) - objects);
      want += "; objects left: 0";
    }
    check.Add(Row(std::string(ownClass ? "the component's factory" : "another class's factory") +
                      (withOuter ? ", an outer object" : ", no outer object") +
                      (memory ? "" : ", no memory"),
                  iid, slot),
              want, actual);
  };
  for (bool ownClass : {true, false}) {
    if (!ownClass && !otherFactory) continue;
    for (bool withOuter : {false, true})
      for (const hostsim::Guid& iid : hostsim::IdentifierDomain())
        for (bool holding : kSlotDomain) call(ownClass, withOuter, iid, holding, true);
  }
  for (bool holding : kSlotDomain) call(true, false, hostsim::kIID_IMCUnknown, holding, false);
  if (otherFactory) session.Release(otherFactory, "Release(the other class's factory)");
  check.Report(session, "domains-create",
               "CreateInstance with every class, outer object, identifier and result slot");
}

void ComponentQueryDomains(Session& session, void* object) {
  RowCheck check;
  for (const hostsim::Guid& iid : hostsim::IdentifierDomain())
    for (bool holding : kSlotDomain) {
      ResultSlot slot(holding);
      const size_t mark = session.host().Mark();
      const Answer<int32_t> answer =
          session.Query(object, iid, slot.Slot(), "the component's QueryInterface(domain)");
      const CreationRecord record =
          hostsim::PredictQueryInterface(hostsim::ComponentAnswers(session.Answers(), iid));
      check.Add(Row("the component", iid, slot),
                record.DescribeAnswer() + "; result: " + slot.Wanted(record) +
                    PredictedCalls(record, slot.Object(), "", false),
                CodeText(answer) + "; result: " + slot.State() +
                    CallsOnTheCallsObjects(session, mark, slot.Object()));
      if (void* given = slot.Given()) session.Release(given, "Release(what the slot was given)");
    }
  check.Report(session, "domains-component-query",
               "the component's QueryInterface with every identifier and result slot");
}

// The component under an outer object that answers some identifiers itself, with a
// success code, a refusal and counts of its own: what the component does not answer goes
// to the outer object with the slot as the host left it, and the outer object's answer,
// what it left in the slot and the one reference it gave come back unchanged.
void AggregatedQueryDomains(Session& session, void* factory) {
  hostsim::Responder responder;
  hostsim::OuterObject outer;
  outer.AnswerResponder(&responder);
  // An identifier nothing of the module answers, answered by the outer object as itself.
  const hostsim::Guid& outerOwn = hostsim::IdentifierDomain().back();
  outer.AnswerAs(outerOwn);
  outer.SucceedWith(kHostOddSuccess);
  outer.RefuseWith(kHostOwnRefusal);
  outer.CountFrom(kHostCountBase);
  void* inner =
      session.Create(factory, outer.Raw(), "the component under an outer object that answers");
  if (!inner) return;
  RowCheck check;
  const auto references = [&] { return outer.RefCount() + responder.RefCount(); };
  for (const hostsim::Guid& iid : hostsim::IdentifierDomain())
    for (bool holding : kSlotDomain) {
      ResultSlot slot(holding);
      void* const onEntry = *slot.Slot();
      const size_t asked = outer.SlotsOnEntry().size();
      const int32_t before = references();
      const size_t mark = session.host().Mark();
      const Answer<int32_t> answer = session.Query(
          inner, iid, slot.Slot(), "the component's QueryInterface under an answering outer");
      const bool answered = hostsim::ComponentAnswers(session.Answers(), iid);
      const bool outerAnswers = iid == kIID_IMFResponder || iid == outerOwn;
      const CreationRecord record = hostsim::PredictAggregatedQueryInterface(
          answered, outerAnswers ? kHostOddSuccess : kHostOwnRefusal);
      const bool forwarded = outer.SlotsOnEntry().size() > asked;
      // What the outer object left, untouched since: its answer and the host's slot.
      const bool outersAnswer = forwarded && *slot.Slot() == outer.LastAnswer() &&
                                (!holding || slot.State().find("released 0") != std::string::npos);
      std::string actual =
          CodeText(answer) + "; result: " + (outersAnswer ? "the outer object's" : slot.State());
      if (forwarded)
        actual += std::string("; forwarded: ") + (outer.SlotsOnEntry().back() == onEntry
                                                      ? "the slot as the host left it"
                                                      : "a slot changed");
      const bool given = answered || outerAnswers;
      actual += CallsOnTheCallsObjects(session, mark, slot.Object(), outer.Name()) +
                "; references given: " + std::to_string(references() - before);
      std::string want = record.DescribeAnswer() + "; result: " + slot.Wanted(record) +
                         (answered ? "" : "; forwarded: the slot as the host left it") +
                         PredictedCalls(record, slot.Object(), outer.Name(), false) +
                         "; references given: " + (given ? "1" : "0");
      check.Add(Row("the aggregated component", iid, slot), want, actual);
      // The host gives back what it was given: the component's through it, its own
      // object's straight.
      if (void* got = *slot.Slot(); got && got != onEntry) {
        if (hostsim::RecordingObject::IsHostObject(got))
          hostsim::CallSlot<uint32_t>(got, kRelease);
        else
          session.Release(got, "Release(what the slot was given)");
      }
    }
  outer.DestroyInnerOnRelease(true);
  session.Release(inner, "Release(the component under an answering outer object)");
  check.Report(session, "domains-aggregated-query",
               "the aggregated component's QueryInterface with every identifier and result slot, "
               "the outer object answering what it does not");
}

void OperationDomains(Session& session, void* object) {
  for (const hostsim::Signature& signature : hostsim::DomainSignatures()) {
    void* face = nullptr;
    session.Query(
        object, hostsim::FaceIdentifier(signature.face), &face,
        "QueryInterface(" + hostsim::IdentifierName(hostsim::FaceIdentifier(signature.face)) + ")");
    if (!face) continue;
    RowCheck check;
    for (const std::vector<size_t>& row : hostsim::ArgumentRows(signature)) {
      const hostsim::Outcome outcome =
          hostsim::CallWithArguments(session.host().Harness(), face, signature, row);
      // The expectations record the answer to the conversation's arguments only, and an
      // author's operation may answer by its arguments: each row is held to the contract,
      // and a throw is taken only from an operation the expectations say throws.
      const hostsim::ExpectedAnswer* recorded = session.ExpectedAnswer(signature.name);
      const bool recordedThrow =
          recorded && recorded->kind == hostsim::ExpectedAnswer::Kind::kThrows;
      const hostsim::Judgement judgement = hostsim::JudgeWithArguments(
          outcome, recordedThrow && outcome.thrown ? recorded : nullptr);
      check.Add(hostsim::DescribeRow(signature, row), judgement.want, judgement.actual);
    }
    check.Report(session, {"domains-{operation}", signature.name},
                 std::string(signature.name) + " with every argument of its domains");
    session.Release(face, "Release(the operation's interface)");
  }
}

using Hosts = std::vector<std::unique_ptr<hostsim::Harness>>;

// MCDllInit with each shell of its domain, each in a module loaded afresh, and the
// clean-up after it: the answer, the services held, none after clean-up, and nothing the
// host's objects or its heap noticed. Each row's host goes into `hosts`, which the caller
// keeps to the scenario's end, so that no two blocks of the scenario share an address.
void StartUpDomain(Session& session, Hosts& hosts) {
  RowCheck check;
  for (const hostsim::ShellChoice& choice : hostsim::ShellDomain()) {
    hostsim::Harness& harness = *hosts.emplace_back(std::make_unique<hostsim::Harness>());
    if (!harness.Load(session.host().Settings().plugin).Loaded()) return;
    uintptr_t indices[2] = {0, 0};
    hostsim::Choose(choice, harness.Shell(), indices);
    const size_t violations = hostsim::CallLog::Get().Violations().size();
    const Answer<int32_t> init = harness.Init(harness.Shell().Raw());
    const bool hostException = init.Threw() && init.thrown->kind == CaughtException::Kind::kHost;
    std::string actual =
        (hostException ? "threw the host's own exception" : CodeText(init)) +
        "; held: " + hostsim::DescribeServices(hostsim::ServicesHeld(harness.Shell()));
    session.NoteLiveMemory(harness.Memory(), kStartUpBlocks);
    harness.CleanUp();
    actual +=
        "; after clean-up: " + hostsim::DescribeServices(hostsim::ServicesHeld(harness.Shell()));
    harness.Unload();
    for (const std::string& damage : harness.Memory().CheckHeap()) actual += "; heap: " + damage;
    const auto& noticed = hostsim::CallLog::Get().Violations();
    if (noticed.size() > violations) actual += "; the host noticed: " + noticed[violations];
    check.Add(choice.name, hostsim::PredictStartUp(choice).Describe() + "; after clean-up: none",
              actual);
  }
  check.Report(session, "mcdllinit-each-shell",
               "MCDllInit with each shell of its domain, and the clean-up after it");
}

}  // namespace

void RunArgumentDomains(Session& session) {
  // Each start-up in a module of its own, before the scenario's module is loaded.
  session.report().Group("start-up");
  Hosts hosts;
  StartUpDomain(session, hosts);
  if (!session.Load()) return;
  if (session.StartUp() && session.expect().Memory()) {
    session.report().Group("entry-points");
    GetClassObjectDomains(session);
    if (void* factory = session.GetFactory(session.ClassId(), "the component's class")) {
      session.report().Group("factory");
      FactoryQueryDomains(session, factory);
      LockServerDomain(session, factory);
      CreateInstanceDomains(session, factory);
      session.report().Group("component");
      if (void* object = session.Create(factory, nullptr, "the component for argument domains")) {
        ComponentQueryDomains(session, object);
        OperationDomains(session, object);
        session.Release(object, "Release(the component for argument domains)");
      }
      AggregatedQueryDomains(session, factory);
      session.Release(factory, "Release(factory)");
    }
    session.CheckCanUnload(0, "once the host released everything", Session::kFollows);
  }
  session.CleanUp();
  session.Finish();
}

}  // namespace mchost
