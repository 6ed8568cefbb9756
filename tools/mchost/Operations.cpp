#include "tools/mchost/Operations.h"

#include "tools/mchost/ResultCodes.h"

namespace mchost {
namespace {

using Kind = hostsim::ExpectedAnswer::Kind;

std::string CallsText(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += (text.empty() ? "; calls the host: " : ", ") + call;
  return text;
}

// An expected answer as the host reads it; `withLine` whether a thrown line counts.
std::string AnswerText(const hostsim::ExpectedAnswer& answer, bool withLine) {
  switch (answer.kind) {
    case Kind::kValue:
      return std::to_string(answer.number);
    case Kind::kResult:
      return DescribeCode(static_cast<int32_t>(answer.number));
    case Kind::kReturns:
      return "returned";
    case Kind::kThrows:
      break;
  }
  std::string text = "threw TMCException " + DescribeCode(static_cast<int32_t>(answer.number));
  return withLine && answer.line ? text + ", line " + std::to_string(*answer.line) : text;
}

}  // namespace

Outcome ResultOf(const Answer<int32_t>& answer) {
  return {Kind::kResult, answer.value, answer.thrown};
}

Outcome NothingOf(const Answer<int32_t>& answer) {
  return {Kind::kReturns, 0, answer.thrown};
}

const std::vector<Operation>& ComponentOperations() {
  static const std::vector<Operation> operations = [] {
    std::vector<Operation> all;
    for (auto table : {DataExchangerOperations, ResponderOperations, ModuleOperations})
      for (Operation& operation : table()) all.push_back(std::move(operation));
    return all;
  }();
  return operations;
}

std::optional<hostsim::ExpectedAnswer> Answered(const Outcome& outcome) {
  return hostsim::AnswerOf(outcome.kind, outcome.number, outcome.thrown);
}

std::optional<hostsim::ExpectedAnswer> RunOperation(Host& host, const Operation& operation,
                                                    void* object,
                                                    const hostsim::ExpectedAnswer* expected) {
  size_t mark = host.Mark();
  Outcome outcome = operation.run(host, object);
  // A foreign exception failed where it crossed; its answer has nothing more to tell.
  if (outcome.thrown && outcome.thrown->kind != CaughtException::Kind::kModule) return std::nullopt;
  std::optional<hostsim::ExpectedAnswer> answered = Answered(outcome);
  std::string calls = CallsText(host.CallsSince(mark));
  if (!expected) {
    std::string actual = AnswerText(*answered, true) + outcome.details + calls;
    // Whatever the component answers, the contract wants an answer, not a TMCException.
    if (outcome.thrown)
      host.Report().Check(false, std::string(operation.name) + " answers the host", "an answer",
                          actual);
    else
      host.Report().Note(std::string(operation.name) + " answered " + actual);
    return answered;
  }
  bool withLine = expected->line.has_value();
  // What the module did with the host's out-parameters and records counts only when it
  // answered; a TMCException leaves them as they were. The calls into the host count
  // where the contract fixes them (giving back what an out-parameter held); elsewhere
  // they are the component's own business.
  bool answeredNormally = expected->kind != Kind::kThrows;
  std::string fixedCalls = outcome.expectedCalls.empty() ? std::string() : calls;
  std::string want =
      AnswerText(*expected, withLine) +
      (answeredNormally ? outcome.expectedDetails + CallsText(outcome.expectedCalls) : calls);
  std::string actual = AnswerText(*answered, withLine) +
                       (answeredNormally ? outcome.details + fixedCalls : calls);
  host.Report().Check(want == actual, operation.name, want, actual);
  return answered;
}

}  // namespace mchost
