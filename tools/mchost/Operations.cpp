#include "tools/mchost/Operations.h"

namespace mchost {
namespace {

using Kind = hostsim::ExpectedAnswer::Kind;

std::string CallsText(const std::vector<std::string>& calls) {
  std::string text;
  for (const std::string& call : calls) text += (text.empty() ? "; calls the host: " : ", ") + call;
  return text;
}

}  // namespace

std::optional<hostsim::ExpectedAnswer> RunOperation(Host& host, const Operation& operation,
                                                    void* object,
                                                    const hostsim::ExpectedAnswer* expected) {
  size_t mark = host.Mark();
  Outcome outcome = operation.run(host.Harness(), object);
  // A foreign exception failed where it crossed; its answer has nothing more to tell.
  if (outcome.thrown && outcome.thrown->kind != CaughtException::Kind::kModule) return std::nullopt;
  std::optional<hostsim::ExpectedAnswer> answered = hostsim::Answered(outcome);
  std::string calls = CallsText(host.CallsSince(mark));
  if (!expected) {
    std::string actual = hostsim::DescribeAnswer(*answered, true) + outcome.details + calls;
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
      hostsim::DescribeAnswer(*expected, withLine) +
      (answeredNormally ? outcome.expectedDetails + CallsText(outcome.expectedCalls) : calls);
  std::string actual = hostsim::DescribeAnswer(*answered, withLine) +
                       (answeredNormally ? outcome.details + fixedCalls : calls);
  host.Report().Check(want == actual, operation.name, want, actual);
  return answered;
}

}  // namespace mchost
