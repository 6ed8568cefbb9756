// The operations of a module component that answer without changing its life state,
// which a host may call at any time. Each gives an answer of one kind (a value, a
// result code, or nothing), which the component's expectations name, and may show the
// host more: what it did with an out-parameter or the host's record, and the calls it
// made into the host. The framework's contract fixes that part for every component: the
// out-parameters and records always, the calls where it names them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/CaughtException.h"
#include "hostsim/ComponentExpectations.h"
#include "hostsim/Harness.h"
#include "hostsim/RawObject.h"

namespace hostsim {

// The component's interfaces, as the host holds them.
enum class Face { kDataExchanger, kResponder, kModule };

// The identifier of the interface `face`.
const Guid& FaceIdentifier(Face face);

struct Outcome {
  ExpectedAnswer::Kind kind;
  int64_t number = 0;  // the value or the result code
  std::optional<CaughtException> thrown{};
  std::string details{};                     // "; result: null, released 1"
  std::string expectedDetails{};             // what the contract wants there
  std::vector<std::string> expectedCalls{};  // "object.operation", in order
};

struct Operation {
  Face face;
  const char* name;  // "IExDataExchanger::GetResID"
  std::function<Outcome(Harness& harness, void* object)> run;
};

// Every such operation of IExDataExchanger, IMFExResponder and I3DExModule.
const std::vector<Operation>& ComponentOperations();
// Those of one interface, one file each.
std::vector<Operation> DataExchangerOperations();
std::vector<Operation> ResponderOperations();
std::vector<Operation> ModuleOperations();

// What the module answered, in the form the expectations use; null when it threw an
// exception that no expectation can name.
std::optional<ExpectedAnswer> Answered(const Outcome& outcome);

// Building blocks of the operation tables.
template <class R, class... A>
Answer<R> Invoke(Harness& harness, void* object, const char* name, int slot, A... args) {
  return harness.CallSlot<R>(name, object, slot, args...);
}
template <class... A>
Answer<int32_t> InvokeVoid(Harness& harness, void* object, const char* name, int slot, A... args) {
  return harness.CallVoidSlot(name, object, slot, args...);
}
// An answer of a value, of a result code, or of nothing.
template <class R>
Outcome ValueOf(const Answer<R>& answer) {
  return {ExpectedAnswer::Kind::kValue, static_cast<int64_t>(answer.value), answer.thrown};
}
Outcome ResultOf(const Answer<int32_t>& answer);
Outcome NothingOf(const Answer<int32_t>& answer);

}  // namespace hostsim
