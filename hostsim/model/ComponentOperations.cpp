/*
 * Runs the component operations that leave its life state alone and turns what each did into a
 * want/actual pair. Run surrounds one operation with an OperationRecord made before and compared
 * after, plus a look at the memory service, so the Outcome carries the answer, the record
 * comparison and whether the component went without memory. Judge builds its pair in two stages:
 * JudgeAnswer covers the answer and out-parameters, then JudgeRecord appends the record where it
 * differs. JudgeSuccess narrows that to a success code when nothing is stated.
 */
#include "hostsim/model/ComponentOperations.h"

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ResultCodes.h"
#include "hostsim/model/OperationRecord.h"

namespace hostsim {

// kModule breaks so that the one return after the switch gives I3DExModule's identifier, and every
// path returns.
const Guid& FaceIdentifier(Face face) {
  switch (face) {
    case Face::kDataExchanger:
      return kIID_IExDataExchanger;
    case Face::kResponder:
      return kIID_IMFExResponder;
    case Face::kModule:
      break;
  }
  return kIID_I3DExModule;
}

Outcome Run(const Operation& operation, Harness& harness, void* object) {
  // Both the refusal count and the record are taken before the call, so that afterwards they show
  // only what this operation did.
  const uint64_t refusals = harness.Memory().Refusals();
  const OperationRecord record(harness);
  Outcome outcome = operation.run(harness, object);
  const OperationRecord::Comparison comparison = record.Compare();
  outcome.recordWant = comparison.want;
  outcome.recordActual = comparison.actual;
  // The host's own reference to its memory service is the one left when the module
  // holds none.
  outcome.withoutMemory =
      harness.Memory().Refusals() != refusals || harness.Memory().RefCount() <= 1;
  return outcome;
}

Outcome ResultOf(const Answer<int32_t>& answer) {
  return {ExpectedAnswer::Kind::kResult, answer.value, answer.thrown};
}

Outcome NothingOf(const Answer<int32_t>& answer) {
  return {ExpectedAnswer::Kind::kReturns, 0, answer.thrown};
}

const std::vector<Operation>& ComponentOperations() {
  // Built once, on the first call. Each table function returns a fresh vector whose operations are
  // moved in, in the order data exchanger, responder, module.
  static const std::vector<Operation> operations = [] {
    std::vector<Operation> all;
    for (auto table : {DataExchangerOperations, ResponderOperations, ModuleOperations})
      for (Operation& operation : table()) all.push_back(std::move(operation));
    return all;
  }();
  return operations;
}

std::optional<ExpectedAnswer> Answered(const Outcome& outcome, bool withOut) {
  std::optional<ExpectedAnswer> answer = AnswerOf(outcome.kind, outcome.number, outcome.thrown);
  // Out-parameters are copied only with withOut and no exception, matching JudgeAnswer, which
  // leaves them out after a throw.
  if (answer && withOut && !outcome.thrown)
    for (const OutParameter& out : outcome.out) answer->out[out.name] = out.actual;
  return answer;
}

namespace {

// The answer and the out-parameters.
Judgement JudgeAnswer(const Outcome& outcome, const ExpectedAnswer* expected) {
  // Without withOut, the answer carries no out-parameters; they are added one by one below.
  std::optional<ExpectedAnswer> answered = Answered(outcome);
  const bool withLine = expected && expected->line;
  Judgement judgement{expected ? DescribeAnswer(*expected, withLine) : std::string(),
                      answered ? DescribeAnswer(*answered, withLine) : std::string()};
  // With no expectation the answer itself is not judged: want copies actual, so only
  // out-parameters and records can differ.
  if (!expected) judgement.want = judgement.actual;
  // Without the memory its work needs, an operation may report that it failed: an error
  // code stands in for the result the expectations state.
  if (outcome.withoutMemory && expected && answered && !outcome.thrown &&
      expected->kind == ExpectedAnswer::Kind::kResult &&
      answered->kind == ExpectedAnswer::Kind::kResult &&
      !IsSuccess(static_cast<int32_t>(outcome.number)))
    judgement.want = judgement.actual;
  // A missing answer, a thrown exception or an expected throw ends the judgement here, with no
  // out-parameters compared.
  if (!answered || outcome.thrown || (expected && expected->kind == ExpectedAnswer::Kind::kThrows))
    return judgement;
  // A value the expectations name wins over the contract's. Without memory only the contract
  // counts, since what the expectations state may not be left.
  for (const OutParameter& out : outcome.out) {
    const std::string* named =
        expected && !outcome.withoutMemory ? expected->Out(out.name) : nullptr;
    if (!named && out.contract.empty()) continue;
    judgement.want += "; " + out.name + ": " + (named ? *named : out.contract);
    judgement.actual += "; " + out.name + ": " + out.actual;
  }
  // Stated out-parameters missing from the outcome are reported as "none" only when there is an
  // expectation and the component had memory.
  if (!expected || outcome.withoutMemory) return judgement;
  // Stated, but not shown this time (a Clone that made no copy has none to compare).
  for (const auto& [name, content] : expected->out) {
    bool shown = false;
    for (const OutParameter& out : outcome.out) shown = shown || out.name == name;
    if (shown) continue;
    judgement.want += "; " + name + ": " + content;
    judgement.actual += "; " + name + ": none";
  }
  return judgement;
}

}  // namespace

// Records that agree add nothing, so a kept contract never lengthens the judgement.
void JudgeRecord(const Outcome& outcome, Judgement& judgement) {
  if (outcome.recordWant == outcome.recordActual) return;
  judgement.want += "; " + outcome.recordWant;
  judgement.actual += "; " + outcome.recordActual;
}

Judgement Judge(const Outcome& outcome, const ExpectedAnswer* expected) {
  Judgement judgement = JudgeAnswer(outcome, expected);
  JudgeRecord(outcome, judgement);
  return judgement;
}

Judgement JudgeSuccess(const Outcome& outcome, const ExpectedAnswer* expected) {
  Judgement judgement = Judge(outcome, expected);
  // A stated expectation stands as Judge made it. Otherwise a success code with no throw passes.
  // Anything else, e.g. result 0x80014001, gets want "a success code" against the described
  // result.
  if (expected || (!outcome.thrown && IsSuccess(static_cast<int32_t>(outcome.number))))
    return judgement;
  judgement.want = "a success code";
  // After a throw, actual is replaced by the exception's description.
  if (outcome.thrown) judgement.actual = "threw " + DescribeException(*outcome.thrown);
  return judgement;
}

OutParameter HeldOut(Harness& harness, const char* name, HeldObject& held) {
  // The contract field comes from held.Consistent(). The module's replacement is released here
  // under a descriptive name, so the harness's log shows whose object went back.
  OutParameter out{name, held.State(), held.Consistent()};
  if (void* given = held.Replacement())
    harness.Release(given, std::string("Release(what ") + name + " was given)");
  return out;
}

}  // namespace hostsim
