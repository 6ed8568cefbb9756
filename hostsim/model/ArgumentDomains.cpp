/*
 * Turns each parameter's domain into concrete argument words, calls an operation by slot with
 * them, and reads back what the call left behind. DomainSignatures lists the operations and
 * ArgumentRows picks index rows into each parameter's DomainValues. CallWithArguments builds an
 * Arguments holder through Argument, dispatches on the word count through WithWords, then
 * Afterwards collects the out-parameters and releases what the module put into empty slots.
 * JudgeWithArguments weighs that Outcome against the expectations. DomainValues and Argument must
 * agree index by index: the text at index i describes the value Argument builds for i.
 */
#include "hostsim/model/ArgumentDomains.h"

#include <array>
#include <limits>
#include <memory>
#include <set>
#include <stdexcept>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/interface/ResultCodes.h"
#include "hostsim/loading/CaughtException.h"
#include "hostsim/model/LentComponent.h"
#include "hostsim/model/LentObjects.h"
#include "hostsim/model/OperationRecord.h"
#include "hostsim/objects/HeldObject.h"
#include "hostsim/objects/Responder.h"

namespace hostsim {
namespace {

// Every argument travels as one machine word: integers, flags, pointers and references
// alike, which both calling conventions of the host pass so (a register or an 8-byte stack
// slot of which the callee reads its type's part).
using Word = uintptr_t;

// Indexed by the row value for kInt, in the same order as kIntTexts, which is built from this
// array: index 0 passes 1, index 3 the minimum, index 4 the maximum.
constexpr std::array<int32_t, 5> kInts = {1, 0, -1, std::numeric_limits<int32_t>::min(),
                                          std::numeric_limits<int32_t>::max()};
// Indexed like kFlagTexts ("1", "0", "255"): 0xFF is a flag byte that is neither 0 nor 1.
constexpr std::array<uint8_t, 3> kFlags = {1, 0, 0xFF};

// A host object the module may ask nothing of but IMCUnknown's three operations: any other
// slot it calls is recorded as a violation.
constexpr int kLentSlots = 16;

// Spreads the words into that many arguments for the slot call. Only counts of 1, 2, 3 and 7 are
// handled, which matches every parameter count in DomainSignatures (seven is
// GetIndirectToolAction). A signature with any other count throws logic_error here, at call time.
template <class F>
Answer<int32_t> WithWords(const std::vector<Word>& w, F call) {
  switch (w.size()) {
    case 1:
      return call(w[0]);
    case 2:
      return call(w[0], w[1]);
    case 3:
      return call(w[0], w[1], w[2]);
    case 7:
      return call(w[0], w[1], w[2], w[3], w[4], w[5], w[6]);
    default:
      throw std::logic_error("no call shape for this many arguments");
  }
}

// What one call's arguments are made of, kept alive until the host has read them.
struct Arguments {
  // One word per parameter, in parameter order; Argument fills it and WithWords spreads it.
  std::vector<Word> words;
  // Slots holding a host object, and empty slots, by name.
  std::vector<std::pair<const char*, std::unique_ptr<HeldObject>>> held;
  // Each empty slot is a heap void* that starts null, so the address passed stays fixed while the
  // vector grows; Afterwards reads what the module stored there.
  std::vector<std::pair<const char*, std::unique_ptr<void*>>> empty;
  // Kept after the call so Afterwards can report the references each object was left with.
  std::vector<std::pair<const char*, std::unique_ptr<RecordingObject>>> lent;
  // Only components whose Raw() was non-null are kept; a null one is passed as 0 and not reported.
  std::vector<std::pair<const char*, std::unique_ptr<LentComponent>>> components;
  // The zero-filled 64-byte buffer passed for kData index 1.
  std::array<unsigned char, 64> data{};
  // Passed by address for kToolReference and read back after the call, so any change the module
  // makes shows in the out-parameters.
  int tool = 7;
  // Passed by address for kPoint: the record that DomainValues shows as (10, 20).
  std::array<int, 2> point{10, 20};
};

// Builds the word for one parameter from its domain index `value`, storing whatever it points at
// in `arguments` so that it outlives the call. For slots, index 0 is a slot holding a HeldObject,
// 1 an empty slot, and 2 (only kOptionalSlot has it) no slot.
Word Argument(Harness& harness, Arguments& arguments, const Parameter& parameter, size_t value) {
  switch (parameter.domain) {
    case Domain::kOptionalSlot:
    case Domain::kSlot:
      if (value == 0) {
        arguments.held.emplace_back(parameter.name, std::make_unique<HeldObject>(parameter.name));
        return reinterpret_cast<Word>(arguments.held.back().second->Slot());
      }
      if (value == 1) {
        arguments.empty.emplace_back(parameter.name, std::make_unique<void*>(nullptr));
        return reinterpret_cast<Word>(arguments.empty.back().second.get());
      }
      // Index 2 of kOptionalSlot: no slot at all, passed as a null pointer.
      return 0;
    case Domain::kLentSource:
      // Another component of the plug-in's class, or none when the host makes none.
      if (value == 3) {
        // Index 3 of kLentSource: a new component of the plug-in's class, asked for as IMCUnknown;
        // if it gives no object, the argument is 0 and nothing is kept.
        auto component = std::make_unique<LentComponent>(harness, kIID_IMCUnknown);
        const Word raw = reinterpret_cast<Word>(component->Raw());
        if (raw) arguments.components.emplace_back(parameter.name, std::move(component));
        return raw;
      }
      // Other kLentSource indices, 0 to 2, are read as they are for kLentObject.
      [[fallthrough]];
    case Domain::kLentObject:
    case Domain::kLentResponder: {
      // Index 0 is "none": no object is made and a null pointer is passed.
      if (value == 0) return 0;
      std::unique_ptr<RecordingObject> object;
      if (parameter.domain == Domain::kLentResponder)
        object = std::make_unique<Responder>();
      else
        object = std::make_unique<RecordingObject>(parameter.name, kLentSlots);
      // The host's freedoms in its answers: a refusal and counts of its own.
      if (value == 2) {
        // Index 1 keeps the object's default answers; only index 2 changes them.
        object->RefuseWith(kHostOwnRefusal);
        object->CountFrom(kHostCountBase);
      }
      // Raw is read before the move, because `object` is empty afterwards.
      const Word raw = reinterpret_cast<Word>(object->Raw());
      arguments.lent.emplace_back(parameter.name, std::move(object));
      return raw;
    }
    case Domain::kInt:
      // Sign-extended through intptr_t, so -1 and the minimum fill the whole word; the callee
      // reads only its 32-bit part.
      return static_cast<Word>(static_cast<intptr_t>(kInts[value]));
    case Domain::kFlag:
      return kFlags[value];
    case Domain::kData:
      // Index 0 passes a null pointer; index 1 passes the host's buffer.
      return value == 0 ? 0 : reinterpret_cast<Word>(arguments.data.data());
    case Domain::kToolReference:
      return reinterpret_cast<Word>(&arguments.tool);
    // kPoint breaks out to the return below, so every path of the function returns.
    case Domain::kPoint:
      break;
  }
  return reinterpret_cast<Word>(arguments.point.data());
}

// What the call left in the host's out-parameters and lent objects.
std::vector<OutParameter> Afterwards(Harness& harness, Arguments& arguments,
                                     const Signature& signature) {
  // Results come in groups: held slots, empty slots, lent objects, components, then tool
  // references, each group in argument order.
  std::vector<OutParameter> out;
  for (auto& [name, held] : arguments.held) out.push_back(HeldOut(harness, name, *held));
  for (auto& [name, slot] : arguments.empty) {
    // A reference the module left in an empty slot is released through the harness, as a host call
    // of its own, so that it is not left held.
    void* given = *slot;
    out.push_back({name, given ? "set" : "null"});
    if (given) harness.Release(given, std::string("Release(what ") + name + " was given)");
  }
  // Each lent object is passed by move to LentOut, which describes the references it was left
  // with.
  for (auto& [name, object] : arguments.lent) out.push_back(LentOut(name, std::move(object)));
  for (auto& [name, component] : arguments.components) {
    OutParameter lent = component->Out();
    // The component's report is renamed after the parameter, so the expectations can find it by
    // that name.
    lent.name = name;
    out.push_back(std::move(lent));
  }
  // The tool number is read back by parameter name; its domain has one value, so this readback is
  // the only thing that can differ.
  for (const Parameter& parameter : signature.parameters)
    if (parameter.domain == Domain::kToolReference)
      out.push_back({parameter.name, std::to_string(arguments.tool)});
  return out;
}

}  // namespace

// Each list is in the index order that Argument decodes. The lists are function statics built once
// and returned by reference, so callers may keep them. Single-entry lists (kTool, kPoints) mark
// parameters that rows never vary.
const std::vector<std::string>& DomainValues(Domain domain) {
  static const std::vector<std::string> kOptionalSlots = {"a slot holding a reference",
                                                          "an empty slot", "no slot"};
  static const std::vector<std::string> kSlots = {"a slot holding a reference", "an empty slot"};
  static const std::vector<std::string> kLent = {"none", "an object of the host's",
                                                 "an object of the host's with answers of its own"};
  static const std::vector<std::string> kLentSources = {
      "none", "an object of the host's", "an object of the host's with answers of its own",
      "a component of the plug-in's class"};
  static const std::vector<std::string> kLentResponders = {
      "none", "the host's responder", "the host's responder with answers of its own"};
  // Built from kInts, so the texts always match the numbers passed: "1", "0", "-1", then the
  // minimum and the maximum.
  static const std::vector<std::string> kIntTexts = [] {
    std::vector<std::string> texts;
    for (int32_t value : kInts) texts.push_back(std::to_string(value));
    return texts;
  }();
  static const std::vector<std::string> kFlagTexts = {"1", "0", "255"};
  static const std::vector<std::string> kDatas = {"none", "a buffer of the host's"};
  static const std::vector<std::string> kTool = {"7"};
  static const std::vector<std::string> kPoints = {"(10, 20)"};
  switch (domain) {
    case Domain::kOptionalSlot:
      return kOptionalSlots;
    case Domain::kSlot:
      return kSlots;
    case Domain::kLentObject:
      return kLent;
    case Domain::kLentSource:
      return kLentSources;
    case Domain::kLentResponder:
      return kLentResponders;
    case Domain::kInt:
      return kIntTexts;
    case Domain::kFlag:
      return kFlagTexts;
    case Domain::kData:
      return kDatas;
    case Domain::kToolReference:
      return kTool;
    case Domain::kPoint:
      break;
  }
  return kPoints;
}

// Seven known interface identifiers, then three that no object answers: IMCUnknown with one bit
// flipped, a value-initialized Guid and one parsed from fixed text, ten in all, built once.
const std::vector<Guid>& IdentifierDomain() {
  static const std::vector<Guid> identifiers = [] {
    std::vector<Guid> all = {kIID_IMCUnknown,     kIID_IMCClassFactory, kIID_IExDataExchanger,
                             kIID_IMFExResponder, kIID_I3DExModule,     kIID_IChangeListener,
                             kIID_IMFResponder};
    Guid nearUnknown = kIID_IMCUnknown;
    // Only the low bit of data4's last byte differs, so only a comparison of every byte tells it
    // apart from IMCUnknown.
    nearUnknown.data4[7] ^= 1;
    all.push_back(nearUnknown);
    all.push_back(Guid{});
    all.push_back(FromText("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    return all;
  }();
  return identifiers;
}

// Six entries: the class itself, three neighbours one bit away at bytes 0, 7 and 15 of its memory,
// a value-initialized Guid, and the class-factory interface identifier used as a class.
std::vector<std::pair<Guid, std::string>> ClassDomain(const Guid& componentClass) {
  std::vector<std::pair<Guid, std::string>> classes = {{componentClass, "the component's class"}};
  for (size_t byte : {size_t{0}, size_t{7}, size_t{15}}) {
    Guid near = componentClass;
    reinterpret_cast<uint8_t*>(&near)[byte] ^= 0x01;
    classes.emplace_back(near, "a class one bit away in byte " + std::to_string(byte));
  }
  classes.emplace_back(Guid{}, "the null class identifier");
  classes.emplace_back(kIID_IMCClassFactory, "IID_IMCClassFactory as a class");
  return classes;
}

// Built once. Each entry pairs a name with the face that owns the slot, says whether a result code
// or nothing comes back, and lists the parameters in call order; the count must be one that
// WithWords handles.
const std::vector<Signature>& DomainSignatures() {
  using enum Domain;
  constexpr auto kResult = ExpectedAnswer::Kind::kResult;
  constexpr auto kReturns = ExpectedAnswer::Kind::kReturns;
  constexpr Face R = Face::kResponder;
  constexpr Face M = Face::kModule;
  constexpr Face D = Face::kDataExchanger;
  static const std::vector<Signature> signatures = {
      {"IExDataExchanger::HandleEvent",
       D,
       kHandleEvent,
       kResult,
       {{"message", kInt}, {"source", kLentResponder}, {"data", kData}}},
      {"IExDataExchanger::SimpleHandleEvent",
       D,
       kSimpleHandleEvent,
       kResult,
       {{"message", kInt}, {"source", kLentResponder}, {"data", kData}}},
      {"IMFExResponder::Receive",
       R,
       kReceive,
       kResult,
       {{"message", kInt}, {"source", kLentResponder}, {"data", kData}}},
      {"IMFExResponder::SelfMenuAction", R, kSelfMenuAction, kResult, {{"command", kInt}}},
      {"IMFExResponder::SelfKeyDown", R, kSelfKeyDown, kResult, {{"event", kData}}},
      {"IMFExResponder::SelfKeyUp", R, kSelfKeyUp, kReturns, {{"event", kData}}},
      {"IMFExResponder::SelfToolAction",
       R,
       kSelfToolAction,
       kResult,
       {{"tool", kInt}, {"state", kInt}}},
      {"IMFExResponder::GetToolDropCandidate",
       R,
       kGetToolDropCandidate,
       kResult,
       {{"candidate", kOptionalSlot}, {"tool number", kInt}, {"toolbar part", kLentObject}}},
      {"IMFExResponder::GetIndirectToolAction",
       R,
       kGetIndirectToolAction,
       kResult,
       {{"action", kOptionalSlot},
        {"tool", kToolReference},
        {"responder", kOptionalSlot},
        {"part", kOptionalSlot},
        {"point", kPoint},
        {"modifiers", kInt},
        {"toolbar part", kLentObject}}},
      {"IMFExResponder::BecameFirstResponder",
       R,
       kBecameFirstResponder,
       kReturns,
       {{"flag", kFlag}}},
      {"I3DExModule::Import", M, kImport, kResult, {{"source", kLentSource}, {"data", kData}}},
      {"I3DExModule::BuildMenuBar", M, kBuildMenuBar, kResult, {{"menu bar", kLentObject}}},
      {"I3DExModule::SubModuleClosedMainWindow",
       M,
       kSubModuleClosedMainWindow,
       kResult,
       {{"sub-module", kLentObject}}},
      {"I3DExModule::SubModuleAboutToBeDestroyed",
       M,
       kSubModuleAboutToBeDestroyed,
       kResult,
       {{"sub-module", kLentObject}}},
      {"I3DExModule::SubModuleAboutToBeHydrated",
       M,
       kSubModuleAboutToBeHydrated,
       kResult,
       {{"sub-module", kLentObject}}},
      {"I3DExModule::AddTools",
       M,
       kAddTools,
       kReturns,
       {{"group", kInt}, {"tool group", kLentObject}}},
      {"I3DExModule::GetDefaultPropertiesClient",
       M,
       kGetDefaultPropertiesClient,
       kResult,
       {{"client", kSlot}}},
      {"I3DExModule::IsToolBarActive", M, kIsToolBarActive, kResult, {{"tool bar", kInt}}},
  };
  return signatures;
}

// Rows are kept in first-seen order, with duplicates dropped through `seen`. A signature with no
// parameters yields a single empty row.
std::vector<std::vector<size_t>> ArgumentRows(const Signature& signature) {
  const size_t count = signature.parameters.size();
  size_t widest = 1;
  for (const Parameter& parameter : signature.parameters)
    widest = std::max(widest, DomainValues(parameter.domain).size());
  std::vector<std::vector<size_t>> rows;
  std::set<std::vector<size_t>> seen;
  auto add = [&](std::vector<size_t> row) {
    if (seen.insert(row).second) rows.push_back(std::move(row));
  };
  // Example for GetToolDropCandidate (3, 5 and 3 values): widest is 5, and the diagonal gives
  // [0,0,0], [1,1,1], [2,2,2], [0,3,0], [1,4,1]. The single-parameter pass then adds seven more
  // ([0,3,0] is already there), for 12 rows.
  for (size_t k = 0; k < widest; ++k) {
    std::vector<size_t> row(count);
    for (size_t i = 0; i < count; ++i)
      row[i] = k % DomainValues(signature.parameters[i].domain).size();
    add(row);
  }
  for (size_t i = 0; i < count; ++i)
    for (size_t value = 1; value < DomainValues(signature.parameters[i].domain).size(); ++value) {
      std::vector<size_t> row(count, 0);
      row[i] = value;
      add(row);
    }
  return rows;
}

// Parameters whose domain has a single value never vary, so they are left out; kToolReference and
// kPoint never appear.
std::string DescribeRow(const Signature& signature, const std::vector<size_t>& row) {
  std::string text;
  for (size_t i = 0; i < row.size(); ++i) {
    const std::vector<std::string>& values = DomainValues(signature.parameters[i].domain);
    if (values.size() < 2) continue;
    text += (text.empty() ? "" : ", ") + std::string(signature.parameters[i].name) + ": " +
            values[row[i]];
  }
  return text;
}

// The record is taken first, so it covers argument building, the call and Afterwards' releases
// before Compare reads it. Example for a row of all zeros: `what` reads
// "IMFExResponder::SelfToolAction(tool: 1, state: 1)".
Outcome CallWithArguments(Harness& harness, void* face, const Signature& signature,
                          const std::vector<size_t>& row) {
  const OperationRecord record(harness);
  Arguments arguments;
  for (size_t i = 0; i < row.size(); ++i)
    arguments.words.push_back(Argument(harness, arguments, signature.parameters[i], row[i]));
  const std::string what = std::string(signature.name) + "(" + DescribeRow(signature, row) + ")";
  const uint64_t refusals = harness.Memory().Refusals();
  // kResult signatures return the slot's int32 code; kReturns ones call the slot as void and
  // answer 0 through CallVoidSlot.
  Outcome outcome = signature.kind == ExpectedAnswer::Kind::kResult
                        ? ResultOf(WithWords(arguments.words,
                                             [&](auto... words) {
                                               return harness.CallSlot<int32_t>(
                                                   what, face, signature.slot, words...);
                                             }))
                        : NothingOf(WithWords(arguments.words, [&](auto... words) {
                            return harness.CallVoidSlot(what, face, signature.slot, words...);
                          }));
  // True when the memory service refused anything during the call or its count is 1 or less;
  // JudgeWithArguments then applies no named out-parameter expectations.
  outcome.withoutMemory =
      harness.Memory().Refusals() != refusals || harness.Memory().RefCount() <= 1;
  outcome.out = Afterwards(harness, arguments, signature);
  const OperationRecord::Comparison comparison = record.Compare();
  outcome.recordWant = comparison.want;
  outcome.recordActual = comparison.actual;
  return outcome;
}

// With no expectation, an answer given without an exception is its own want, and anything else is
// judged against "an answer". A thrown call is judged on its answer and its record only.
Judgement JudgeWithArguments(const Outcome& outcome, const ExpectedAnswer* expected) {
  const std::optional<ExpectedAnswer> answered = Answered(outcome);
  const bool withLine = expected && expected->line;
  Judgement judgement;
  judgement.actual = answered ? DescribeAnswer(*answered, withLine)
                              : "threw " + DescribeException(*outcome.thrown);
  if (expected)
    judgement.want = DescribeAnswer(*expected, withLine);
  else
    judgement.want = answered && !outcome.thrown ? judgement.actual : "an answer";
  JudgeRecord(outcome, judgement);
  if (outcome.thrown) return judgement;
  for (const OutParameter& out : outcome.out) {
    const std::string* named =
        expected && !outcome.withoutMemory ? expected->Out(out.name) : nullptr;
    std::string want = named ? *named : out.contract;
    // A slot the host gave empty reads "null" or "set": what the expectations say of a
    // slot that held a reference says which.
    const bool emptySlot = out.actual == "null" || out.actual == "set";
    // Example: an expectation "overwritten, released" for a slot the host gave empty becomes
    // "set"; any other expectation containing ", released" becomes "null".
    if (named && emptySlot && named->find(", released") != std::string::npos)
      want = named->starts_with("overwritten") ? "set" : "null";
    // Out-parameters with neither an expectation nor a contract text are left out of both sides.
    if (want.empty()) continue;
    judgement.want += "; " + out.name + ": " + want;
    judgement.actual += "; " + out.name + ": " + out.actual;
  }
  return judgement;
}

}  // namespace hostsim
