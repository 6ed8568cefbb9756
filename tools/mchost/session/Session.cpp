/*
 * Drives one scenario against the loaded module and reports a check for each step. StartUp calls
 * MCDllInit and checks the call order and the service references it holds. GetFactory, Create and
 * the reference helpers serve the component steps. CleanUp calls MCDllCleanUp twice, and Finish
 * unloads the module and checks what is left. Three members carry state from step to step: `kept_`
 * holds blocks that stay with the host, so Finish does not count them as leaks; `keptByObjects_`
 * holds the references that still-living objects had before clean-up; `memoryGone_` makes later
 * creation expect no memory. Each comparison of calls takes a mark before its host call and reads
 * the calls since.
 */
#include "tools/mchost/session/Session.h"

#include <algorithm>
#include <map>

#include "hostsim/model/CreationModel.h"
#include "hostsim/model/LentObjects.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/Operations.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

// For {64, 48} this gives "2 allocations of 64, 48 bytes"; its callers pass it only non-empty
// lists.
std::string Sizes(const std::vector<uint32_t>& sizes) {
  std::string text;
  for (uint32_t size : sizes) text += (text.empty() ? "" : ", ") + std::to_string(size);
  return std::to_string(sizes.size()) + " allocations of " + text + " bytes";
}

// "2 allocations of 64, 48 bytes still held: 64 bytes from host: CreateInstance(...), ...":
// each allocation named by the host call during which the module made it.
std::string Leaks(const std::vector<hostsim::MemoryService::Allocation>& allocations) {
  std::vector<uint32_t> sizes;
  std::string sites;
  for (const hostsim::MemoryService::Allocation& allocation : allocations) {
    sizes.push_back(allocation.size);
    // Maps the allocation's recorded call to the host call it was made during; null means the
    // module allocated outside any host call.
    const hostsim::CallRecord* during = hostsim::CallLog::Get().HostCallOf(allocation.call);
    sites += std::string(sites.empty() ? "" : ", ") + std::to_string(allocation.size) +
             " bytes from " + (during ? "host: " + during->operation : "outside any host call");
  }
  return Sizes(sizes) + " still held: " + sites;
}

// "taken during host: I3DExModule::Initialize(the component)" for each reference still held.
std::string TakenDuring(const std::vector<size_t>& calls) {
  std::string text;
  for (size_t call : calls) {
    const hostsim::CallRecord* during = hostsim::CallLog::Get().HostCallOf(call);
    text += std::string(text.empty() ? "taken during " : ", ") +
            (during ? "host: " + during->operation : "no host call");
  }
  return text;
}

// Gives "none" for an empty list, so a passing check still has text for its actual value.
std::string Join(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : "; ") + item;
  return text.empty() ? "none" : text;
}

}  // namespace

// The class identifier comes from the settings when one is given, otherwise kCLSID_Modeler; a seed
// that is not given starts the generator at 0.
Session::Session(Host& host)
    : host_(host),
      expect_(ExpectationsFor(host.Settings().faults)),
      classId_(host.Settings().classId.empty()
                   ? kCLSID_Modeler
                   : hostsim::FromText(host.Settings().classId.c_str())),
      random_(host.Settings().seed.value_or(0)) {
  // Set before the expectations file is read, which is read for the same classId_.
  host.Harness().SetComponentClass(classId_);
  // The parent checked the file before starting any child.
  if (!host.Settings().expectFile.empty())
    answers_ = hostsim::ReadExpectations(host.Settings().expectFile, classId_);
}

bool Session::Load() {
  return host_.Load(false);
}

// MCDllCanUnloadNow must already answer 0 before MCDllInit is called.
bool Session::StartUp() {
  report().Group("start-up");
  CheckCanUnload(0, "right after load");
  // Marked before MCDllInit, so CheckCalls compares only the calls that start-up makes.
  size_t mark = host_.Mark();
  Answer<int32_t> init = host_.Init();
  // The faults on the command line choose one of three outcomes: 0, 1 for a failed extension
  // start-up, or the host's own exception passed through unchanged.
  switch (expect_.init) {
    case Expectations::Init::kSucceeds:
      report().Check("mcdllinit-answers", !init.Threw() && init.value == 0, "MCDllInit answers",
                     DescribeCode(0), CodeText(init));
      break;
    case Expectations::Init::kReturnsOne:
      report().Check("mcdllinit-fails-start-up", !init.Threw() && init.value == 1,
                     "MCDllInit answers a failed extension start-up", DescribeCode(1),
                     CodeText(init));
      break;
    case Expectations::Init::kLetsHostExceptionThrough:
      report().Check("mcdllinit-lets-host-exception-through",
                     init.Threw() && init.thrown->kind == CaughtException::Kind::kHost,
                     "MCDllInit lets the host's exception from its first look-ups through",
                     "threw the host's own exception", CodeText(init));
      break;
  }
  CheckCalls("calls-in-order", "start-up calls the host in the documented order",
             expect_.startUpCalls, mark);

  std::vector<std::string> wrong;
  for (hostsim::RecordingObject* service : host_.Shell().Services()) {
    // One reference is the shell's own, so a count of 2 means start-up kept 1. It must keep
    // exactly 1 on the services the expectations name and 0 on every other.
    int held = service->RefCount() - 1;
    if (held != (expect_.Holds(service->Name()) ? 1 : 0))
      wrong.push_back(service->Name() + " " + std::to_string(held));
  }
  report().Check("holds-each-service", wrong.empty(),
                 "start-up holds one reference on each service it was given", "one each",
                 wrong.empty() ? "one each" : Join(wrong));
  // Blocks still live after start-up are kept, so Finish does not report them as leaks.
  KeepLiveMemory(kStartUpBlocks);
  CheckCanUnload(0, "after start-up");
  // Returns whether the expectations wanted MCDllInit to succeed, not whether it did; the checks
  // above report what it actually answered.
  return expect_.init == Expectations::Init::kSucceeds;
}

void Session::CleanUp() {
  report().Group("clean-up");
  // An object of the module alive now (in object memory of the host's) may hold service
  // references of its own, beyond those start-up took.
  keptByObjects_.clear();
  // Only object memory that start-up did not keep counts as a living object here.
  const bool objectsAlive = std::ranges::any_of(host_.Memory().Live(), [this](const auto& live) {
    return live.second.kind == hostsim::MemoryService::Kind::kObject && !kept_.count(live.first);
  });
  for (hostsim::RecordingObject* service : host_.Shell().Services()) {
    // The references left after the shell's own and start-up's expected one. For example, a count
    // of 4 on a service start-up holds gives own 2. It is recorded only while objects are alive,
    // since those objects may still hold the references.
    const int32_t own = service->RefCount() - 1 - (expect_.Holds(service->Name()) ? 1 : 0);
    if (objectsAlive && own > 0) keptByObjects_[service->Name()] = own;
  }
  size_t mark = host_.Mark();
  // Compared with DescribeCode(0) as text, so a thrown exception fails the check as well.
  Answer<int32_t> answer = host_.CleanUp();
  report().Compare("mcdllcleanup-answers", "MCDllCleanUp answers", DescribeCode(0),
                   CodeText(answer));
  CheckCalls("calls-in-order", "clean-up releases the services in the documented order",
             expect_.cleanUpCalls, mark);
  // After clean-up, GetFactory and Create expect the answers given without host memory.
  memoryGone_ = true;

  std::vector<std::string> held;
  for (hostsim::RecordingObject* service : host_.Shell().Services()) {
    auto kept = keptByObjects_.find(service->Name());
    // After clean-up, a service may keep only the references that living objects held before it;
    // any other count is named with its count.
    if (service->RefCount() - 1 != (kept == keptByObjects_.end() ? 0 : kept->second))
      held.push_back(service->Name() + " " + std::to_string(service->RefCount() - 1));
  }
  report().Check("services-given-back", held.empty(), "clean-up gives back every service reference",
                 "none held", Join(held));

  // A second MCDllCleanUp must answer 0 and make no host call, as the empty expected list
  // requires.
  mark = host_.Mark();
  answer = host_.CleanUp();
  report().Compare("second-mcdllcleanup-answers", "a second MCDllCleanUp answers", DescribeCode(0),
                   CodeText(answer));
  CheckCalls("second-mcdllcleanup-calls-nothing", "a second MCDllCleanUp calls nothing in the host",
             {}, mark);
}

// insert(...).second is true only on the first sight of a block, so each block is kept and noted
// once.
void Session::KeepLiveMemory(const std::string& why) {
  std::vector<uint32_t> sizes;
  for (const auto& [memory, allocation] : host_.Memory().Live())
    if (kept_.insert(memory).second) sizes.push_back(allocation.size);
  if (!sizes.empty()) report().Note(Sizes(sizes) + kStaysWithHost + why);
}

// Notes the live blocks of the given memory service without keeping them, so they stay subject to
// Finish's accounting of that service.
void Session::NoteLiveMemory(const hostsim::MemoryService& memory, const std::string& why) {
  std::vector<uint32_t> sizes;
  for (const auto& [block, allocation] : memory.Live()) sizes.push_back(allocation.size);
  if (!sizes.empty()) report().Note(Sizes(sizes) + kStaysWithHost + why);
}

void Session::Finish() {
  report().Group("accounts");
  // Marked before Unload so that only the calls made while unloading are compared.
  size_t mark = host_.Mark();
  host_.Unload();
  CheckCalls("unloading-calls-nothing", "unloading calls nothing in the host", {}, mark);

  // Live memory that was not kept, grouped by kind so that blocks and object memory each get their
  // own leak check.
  std::map<hostsim::MemoryService::Kind, std::vector<hostsim::MemoryService::Allocation>> leaked;
  for (const auto& [memory, allocation] : host_.Memory().Live())
    if (!kept_.count(memory)) leaked[allocation.kind].push_back(allocation);
  const struct {
    hostsim::MemoryService::Kind kind;
    catalog::CheckKey key;
    const char* what;
  } kinds[] = {
      {hostsim::MemoryService::Kind::kBlock, "memory-blocks-freed", "every memory block is freed"},
      {hostsim::MemoryService::Kind::kObject, "object-memory-freed", "all object memory is freed"},
  };
  // CheckFollowing: after an earlier failure, a leak is reported as its consequence.
  for (const auto& [kind, key, what] : kinds) {
    auto found = leaked.find(kind);
    report().CheckFollowing(key, found == leaked.end(), what, "none held",
                            found == leaked.end() ? "none held" : Leaks(found->second));
  }

  // Minus the channel's own reference, so 0 means the module gave back every reference it took.
  int channel = host_.Channel().RefCount() - 1;
  report().CheckFollowing("change-channel-given-back", channel == 0,
                          "every change-channel reference is given back", "none held",
                          channel == 0 ? "none held"
                                       : std::to_string(channel) + " held, " +
                                             TakenDuring(host_.Channel().Unreturned()));
  std::string lent;
  // Each lent object still held is named with its count and the host calls during which the
  // references were taken.
  for (const hostsim::RecordingObject* object : hostsim::LentObjectsStillHeld())
    lent += (lent.empty() ? "" : "; ") + object->Name() + ": " +
            std::to_string(object->RefCount() - 1) + " held, " + TakenDuring(object->Unreturned());
  report().CheckFollowing("lent-objects-given-back", lent.empty(),
                          "every reference kept on an object the host lent is given back",
                          "none held", lent.empty() ? "none held" : lent);
  // Each one that crossed was a failure where it crossed.
  if (host_.ForeignExceptions() == 0)
    report().Check("no-foreign-exception", true,
                   "no exception of a type the host does not know reached the host", "none",
                   "none");

  // What the host's objects noticed, by kind: the memory service's own findings each
  // get a check, everything else one check.
  host_.Memory().CheckHeap();
  // Each violation goes to the first list whose prefix it starts with; the rest go to others,
  // which get a single check.
  std::vector<std::string> doubleFrees, unknownFrees, overruns, usesAfterFree, offThread, others;
  for (const std::string& violation : hostsim::CallLog::Get().Violations())
    (violation.starts_with("double free")             ? doubleFrees
     : violation.starts_with("free of unknown")       ? unknownFrees
     : violation.starts_with("guard zone")            ? overruns
     : violation.starts_with("use after free")        ? usesAfterFree
     : violation.starts_with(hostsim::kOffHostThread) ? offThread
                                                      : others)
        .push_back(violation);
  report().CheckFollowing("no-double-free", doubleFrees.empty(), "no memory is freed twice", "none",
                          Join(doubleFrees));
  report().Check("no-foreign-free", unknownFrees.empty(),
                 "no memory is freed that the host did not give", "none", Join(unknownFrees));
  report().Check("no-overrun", overruns.empty(), "no memory is written outside its block", "none",
                 Join(overruns));
  report().CheckFollowing("no-write-after-free", usesAfterFree.empty(),
                          "no memory is written after it is freed", "none", Join(usesAfterFree));
  report().Check("memory-on-host-threads", offThread.empty(),
                 "host memory is taken and given back only on the threads the host calls on",
                 "none", Join(offThread));
  report().Check("no-other-violation", others.empty(),
                 "the host's objects saw no other contract violation", "none", Join(others));
}

void* Session::GetFactory(const hostsim::Guid& classId, const std::string& name) {
  void* factory = nullptr;
  // The allocation count before the call lets AllocationFailedSince see a refusal made during it.
  uint64_t allocations = host_.Memory().Allocations();
  Answer<int32_t> answer = host_.GetClassObject(classId, kIID_IMCClassFactory, &factory);
  std::string actual = CodeText(answer) + (factory ? ", a factory" : ", no factory");
  // Memory counts as given only when the expectations give it, clean-up has not run, and no
  // allocation was refused during this call.
  const bool memory = expect_.Memory() && !memoryGone_ && !host_.AllocationFailedSince(allocations);
  if (!memory) {
    // Without memory the check compares the answer with the predicted one and requires that no
    // factory is returned.
    const hostsim::CreationRecord record = hostsim::PredictGetClassObject(false, true);
    report().Check({"factory-without-memory-{for}", name},
                   record.Answers(answer.thrown, answer.value) && !factory,
                   "MCDllGetClassObject without host memory for the factory of " + name,
                   record.DescribeAnswer() + ", no factory", actual);
    return nullptr;
  }
  // Success needs both code 0 and a non-null factory; returning null lets the caller skip the
  // component steps.
  bool ok = !answer.Threw() && answer.value == 0 && factory;
  report().Check({"factory-for-{for}", name}, ok, "MCDllGetClassObject gives a factory for " + name,
                 DescribeCode(0) + ", a factory", actual);
  return ok ? factory : nullptr;
}

void* Session::Create(void* factory, void* outer, const std::string& name) {
  void* object = nullptr;
  // Allocations are counted from here, so allocations + 1 is the first one the call makes.
  uint64_t allocations = host_.Memory().Allocations();
  Answer<int32_t> answer =
      host_.Call<int32_t>("IMCClassFactory::CreateInstance(" + name + ")", [&] {
        return hostsim::CallSlot<int32_t>(factory, kCreateInstance, outer, &kIID_IMCUnknown,
                                          &object);
      });
  std::string actual = CodeText(answer) + (object ? ", an object" : ", no object");
  // Without host memory for the component's own block, the call's first, no component
  // can be made; a later block refused is the component's to do without or to fail on.
  const uint64_t refused = host_.Memory().LastRefused();
  // For example, with allocations 10, a refusal at 11 is the component's first block, so no object
  // could be made. A refusal at 13 still counts as memory when an object came back. A last refusal
  // at 10 or below came before this call.
  const bool memory = expect_.Memory() && !memoryGone_ && refused != allocations + 1 &&
                      (refused <= allocations || object);
  if (!memory) {
    const hostsim::CreationRecord record =
        hostsim::PredictCreateInstance(true, false, true, std::nullopt);
    report().Check({"create-without-memory-{for}", name},
                   record.Answers(answer.thrown, answer.value) && !object,
                   "CreateInstance without host memory for " + name,
                   record.DescribeAnswer() + ", no object", actual);
    return nullptr;
  }
  bool ok = !answer.Threw() && answer.value == 0 && object;
  report().Check({"create-{for}", name}, ok, "CreateInstance makes " + name,
                 DescribeCode(0) + ", an object", actual);
  if (!ok) return nullptr;
  // Checked only when not aggregated; with an outer object the count is not checked.
  if (!outer) {
    uint32_t count = References(object);
    report().Check({"create-gives-only-reference-{for}", name}, count == 1,
                   "CreateInstance gives the host the only reference to " + name, "1 reference",
                   std::to_string(count) + " references");
  }
  return object;
}

// AddRef then Release leave the count unchanged, and Release answers the count afterwards. For
// example, 1 becomes 2 and then 1 again, so 1 is returned.
uint32_t Session::References(void* object) {
  hostsim::CallSlot<uint32_t>(object, kAddRef);
  return hostsim::CallSlot<uint32_t>(object, kRelease);
}

Answer<int32_t> Session::Query(void* object, const hostsim::Guid& iid, void** result,
                               const std::string& what) {
  return host_.Harness().QueryInterface(object, iid, result, what);
}

Answer<uint32_t> Session::AddRef(void* object, const std::string& what) {
  return host_.Harness().AddRef(object, what);
}

Answer<uint32_t> Session::Release(void* object, const std::string& what) {
  return host_.Harness().Release(object, what);
}

// Compared as text, so an answer that threw never equals the number expected.
void Session::CheckCanUnload(int32_t expected, const std::string& when, Following following) {
  std::string actual = NumberText(host_.CanUnloadNow());
  bool ok = actual == std::to_string(expected);
  catalog::CheckKey key{"mcdllcanunloadnow-{when}", when};
  if (following == kFollows)
    report().CheckFollowing(key, ok, "MCDllCanUnloadNow " + when, std::to_string(expected), actual);
  else
    report().Check(key, ok, "MCDllCanUnloadNow " + when, std::to_string(expected), actual);
}

void Session::CheckCount(const catalog::CheckKey& key, const std::string& what, uint32_t expected,
                         const Answer<uint32_t>& answer) {
  report().Compare(key, what, DescribeCount(expected), CountText(answer));
}

void Session::ReleaseUnexpected(void* object) {
  host_.Harness().Release(object, "Release(an object the host did not expect)");
}

// Releases only when the held object gives back a replacement; otherwise nothing is called.
void Session::ReleaseGiven(const HeldObject& held) {
  if (void* given = held.Replacement()) ReleaseUnexpected(given);
}

void Session::CheckCalls(const catalog::CheckKey& key, const std::string& what,
                         const std::vector<std::string>& expected, size_t mark,
                         const std::function<bool(const std::string&)>& counts) {
  // Forwards the comparison's texts unchanged, so a passing check shows an empty expected text
  // beside its count of calls.
  CallsCompared compared = CompareCalls(expected, mark, counts);
  report().Check(key, compared.ok, what, compared.expected, compared.actual);
}

Session::CallsCompared Session::CompareCalls(
    const std::vector<std::string>& expected, size_t mark,
    const std::function<bool(const std::string&)>& counts) {
  std::vector<std::string> actual = host_.CallsSince(mark);
  // `counts` keeps only the calls the check cares about; with none given, every call since the
  // mark is compared.
  if (counts) std::erase_if(actual, [&counts](const std::string& call) { return !counts(call); });
  if (actual == expected)
    return {true, "",
            expected.empty() ? "no call" : std::to_string(expected.size()) + " calls in order"};
  // Finds the first call that differs. For expected [a, b] and actual [a], this reports "call 2:
  // b" against "call 2: none".
  size_t i = 0;
  while (i < expected.size() && i < actual.size() && expected[i] == actual[i]) ++i;
  auto at = [i](const std::vector<std::string>& calls) {
    return "call " + std::to_string(i + 1) + ": " + (i < calls.size() ? calls[i] : "none");
  };
  return {false, at(expected), at(actual)};
}

}  // namespace mchost
