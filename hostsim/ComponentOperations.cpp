/*
 * Maps each host face to its interface identifier, reduces the harness's answers to Outcomes, and
 * joins the three per-interface operation tables into one list.
 */
#include "hostsim/ComponentOperations.h"

#include "hostsim/ComponentIdentifiers.h"

namespace hostsim {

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

Outcome ResultOf(const Answer<int32_t>& answer) {
  return {ExpectedAnswer::Kind::kResult, answer.value, answer.thrown};
}

Outcome NothingOf(const Answer<int32_t>& answer) {
  return {ExpectedAnswer::Kind::kReturns, 0, answer.thrown};
}

const std::vector<Operation>& ComponentOperations() {
  // The function-local static builds the list once. Each table function runs a single time, its
  // entries are moved in, and every caller shares the result.
  static const std::vector<Operation> operations = [] {
    std::vector<Operation> all;
    for (auto table : {DataExchangerOperations, ResponderOperations, ModuleOperations})
      for (Operation& operation : table()) all.push_back(std::move(operation));
    return all;
  }();
  return operations;
}

std::optional<ExpectedAnswer> Answered(const Outcome& outcome) {
  return AnswerOf(outcome.kind, outcome.number, outcome.thrown);
}

}  // namespace hostsim
