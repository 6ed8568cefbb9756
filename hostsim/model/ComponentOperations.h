// The operations of a module component that answer without changing its life state,
// which a host may call at any time. Each gives an answer of one kind (a value, a
// result code, or nothing), which the component's expectations name, and may show the
// host more: what it did with an out-parameter or the host's record, and the calls it
// made into the host. The framework's contract fixes that part for every component: the
// out-parameters and records always, the calls where it names them.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/interface/RawObject.h"
#include "hostsim/loading/CaughtException.h"
#include "hostsim/loading/Harness.h"
#include "hostsim/model/ComponentExpectations.h"
#include "hostsim/objects/HeldObject.h"
#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

// Initialize and Destroy as the expectations name them: operations of a component's life,
// not among those above, whose answers may depend on its state.
inline constexpr const char* kInitializeName = "I3DExModule::Initialize";
inline constexpr const char* kDestroyName = "I3DExModule::Destroy";

// The component's interfaces, as the host holds them.
enum class Face { kDataExchanger, kResponder, kModule };

// The identifier of the interface `face`.
const Guid& FaceIdentifier(Face face);

// What an operation did with one of the host's out-parameters or records.
struct OutParameter {
  std::string name;    // "room"
  std::string actual;  // as the host reads it afterwards: "0", "null, released 1"
  // What the contract wants there, given what the component did (equal to `actual` when
  // it kept the contract); empty when the value is the component's own, which only its
  // expectations can name.
  std::string contract{};
};

struct Outcome {
  ExpectedAnswer::Kind kind;
  int64_t number = 0;  // the value or the result code
  std::optional<CaughtException> thrown{};
  std::vector<OutParameter> out{};
  // The host gave the component no memory during the operation (it refused an allocation,
  // or the component holds no memory service): what the expectations say it leaves in
  // its out-parameters may then not be, and only the contract counts; in place of the
  // result code they state, it may answer an error code.
  bool withoutMemory = false;
  // What the operation did to the host's objects, as the contract allows it and as it came
  // (OperationRecord); equal when it kept the contract.
  std::string recordWant{};
  std::string recordActual{};
};

struct Operation {
  Face face;
  const char* name;  // "IExDataExchanger::GetResID"
  std::function<Outcome(Harness& harness, void* object)> run;
};

// Runs `operation` on `object` (an interface of the kind it names).
Outcome Run(const Operation& operation, Harness& harness, void* object);

// Every such operation of IExDataExchanger, IMFExResponder and I3DExModule.
const std::vector<Operation>& ComponentOperations();
// Those of one interface, one file each.
std::vector<Operation> DataExchangerOperations();
std::vector<Operation> ResponderOperations();
std::vector<Operation> ModuleOperations();

// What the module answered, in the form the expectations use; null when it threw an
// exception that no expectation can name. With `withOut`, what it left in every
// out-parameter too (for --write-expect).
std::optional<ExpectedAnswer> Answered(const Outcome& outcome, bool withOut = false);

// An outcome held against the expectations of its operation (`expected`, null when they
// say nothing): the answer as it should be and as it came, each followed by the
// out-parameters that the expectations name or the contract fixes. Out-parameters that
// neither names are the component's own and are not compared. A TMCException leaves the
// out-parameters out of it.
struct Judgement {
  std::string want;
  std::string actual;
  bool Holds() const { return want == actual; }
};
Judgement Judge(const Outcome& outcome, const ExpectedAnswer* expected);
// The answer of an operation that must do its work, held to what the host takes as done:
// the answer `expected` states where the expectations state it, else any success code
// (IsSuccess), no exception. So are Initialize and Destroy judged, and the setting and
// reading of a declared parameter's legal value.
Judgement JudgeSuccess(const Outcome& outcome, const ExpectedAnswer* expected);
// Adds to `judgement` the outcome's record of the host's objects, where it is not as the
// contract allows it.
void JudgeRecord(const Outcome& outcome, Judgement& judgement);

// An out-parameter that held one host reference (`held`): the contract wants the
// reference given back exactly when the slot no longer holds it. An object the module put
// in its place is the host's, released here.
OutParameter HeldOut(Harness& harness, const char* name, HeldObject& held);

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

// JudgeSuccess for a result code with nothing more to show, which no expectation states:
// so does the host take the setting and the reading of a declared parameter's value.
inline Judgement JudgeSuccess(const Answer<int32_t>& answer) {
  return JudgeSuccess(ResultOf(answer), nullptr);
}

}  // namespace hostsim
