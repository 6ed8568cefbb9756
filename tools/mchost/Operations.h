// The operations of a module component that answer without changing its life state.
// Each gives an answer of one kind (a value, a result code, or nothing), which the
// component's expectations name, and may show the host more: what it did with an
// out-parameter or the host's record, and the calls it made into the host. The framework's
// contract fixes that part for every component: the out-parameters and records always,
// the calls where it names them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/ComponentExpectations.h"
#include "tools/mchost/Host.h"

namespace mchost {

// The component's interfaces, as the host holds them.
enum class Face { kDataExchanger, kResponder, kModule };

struct Outcome {
  hostsim::ExpectedAnswer::Kind kind;
  int64_t number = 0;  // the value or the result code
  std::optional<CaughtException> thrown{};
  std::string details{};                     // "; result: null, released 1"
  std::string expectedDetails{};             // what the contract wants there
  std::vector<std::string> expectedCalls{};  // "object.operation", in order
};

struct Operation {
  Face face;
  const char* name;  // "IExDataExchanger::GetResID"
  std::function<Outcome(Host& host, void* object)> run;
};

// Every such operation of IExDataExchanger, IMFExResponder and I3DExModule.
const std::vector<Operation>& ComponentOperations();
// Those of one interface, one file each.
std::vector<Operation> DataExchangerOperations();
std::vector<Operation> ResponderOperations();
std::vector<Operation> ModuleOperations();

// What the module answered, in the form the expectations use; null when it threw an
// exception that no expectation can name.
std::optional<hostsim::ExpectedAnswer> Answered(const Outcome& outcome);

// Runs `operation` on `object` and reports it: a check against `expected`, with the
// contract's details, when given; otherwise a note of the answer, or a failure when it
// was a TMCException in place of an answer. Returns what it answered (see Answered).
std::optional<hostsim::ExpectedAnswer> RunOperation(Host& host, const Operation& operation,
                                                    void* object,
                                                    const hostsim::ExpectedAnswer* expected);

// Building blocks of the operation tables.
template <class R, class... A>
Answer<R> Invoke(Host& host, void* object, const char* name, int slot, A... args) {
  return host.Harness().CallSlot<R>(name, object, slot, args...);
}
template <class... A>
Answer<int32_t> InvokeVoid(Host& host, void* object, const char* name, int slot, A... args) {
  return host.Harness().CallVoidSlot(name, object, slot, args...);
}
// An answer of a value, of a result code, or of nothing.
template <class R>
Outcome ValueOf(const Answer<R>& answer) {
  return {hostsim::ExpectedAnswer::Kind::kValue, static_cast<int64_t>(answer.value), answer.thrown};
}
Outcome ResultOf(const Answer<int32_t>& answer);
Outcome NothingOf(const Answer<int32_t>& answer);

}  // namespace mchost
