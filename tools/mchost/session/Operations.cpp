#include "tools/mchost/session/Operations.h"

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
  Outcome outcome = hostsim::Run(operation, host.Harness(), object);
  // A foreign exception failed where it crossed; its answer has nothing more to tell.
  if (outcome.thrown && outcome.thrown->kind != CaughtException::Kind::kModule) return std::nullopt;
  std::string calls = CallsText(host.CallsSince(mark));
  hostsim::Judgement judgement = hostsim::Judge(outcome, expected);
  std::optional<hostsim::ExpectedAnswer> record = hostsim::Answered(outcome, true);
  if (!expected) {
    // Whatever the component answers, the contract wants an answer, not a TMCException,
    // and the out-parameters it fixes.
    if (outcome.thrown)
      host.Report().Check({"{operation}", operation.name}, false,
                          std::string(operation.name) + " answers the host", "an answer",
                          judgement.actual + calls);
    else if (!judgement.Holds())
      host.Report().Check({"{operation}", operation.name}, false, operation.name, judgement.want,
                          judgement.actual);
    else
      // Every out-parameter shown, as the record states them.
      host.Report().Note(std::string(operation.name) + " answered " +
                         hostsim::Judge(outcome, &*record).actual + calls);
    return record;
  }
  // The calls into the host are the component's own business, shown with a TMCException
  // where the expectations want one (or it came in place of an answer).
  const bool throwing = expected->kind == Kind::kThrows || outcome.thrown;
  host.Report().Check({"{operation}", operation.name}, judgement.Holds(), operation.name,
                      judgement.want + (throwing ? calls : ""),
                      judgement.actual + (throwing ? calls : ""));
  return record;
}

}  // namespace mchost
