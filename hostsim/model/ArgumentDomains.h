// The arguments a host may pass, by the domain of each parameter, and the operations of
// the component's interfaces described by their parameters, so that every operation is
// called with arguments drawn from the table rather than picked by hand.
//
// The domains: result slots (none where the contract lets a slot be null, empty, or
// holding a live counted object of the host's), host objects lent for one call (none or a
// live counted one; a source to import from may be another component of the plug-in's
// class), numbers at their boundaries, untyped data of the host's (none or a
// buffer), identifiers (every one the module knows and some it does not) and class
// identifiers (the component's, some one byte away, the null one).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/interface/RawObject.h"
#include "hostsim/model/ComponentOperations.h"

namespace hostsim {

enum class Domain {
  kOptionalSlot,  // an interface out-parameter the contract lets the host leave out
  kSlot,          // an interface out-parameter the host always gives
  // A host object (as IMCUnknown) lent for the call, or none; lent, it may refuse and
  // count with answers of its own.
  kLentObject,
  // What to import from: as kLentObject, or another component of the plug-in's class
  // (LentComponent).
  kLentSource,
  kLentResponder,  // the host's IMFResponder lent for the call, likewise
  kInt,            // a signed 32-bit number
  kFlag,           // a one-byte flag
  kData,           // untyped data of the host's, or none
  // Parameters the host always gives the same: the tool number GetIndirectToolAction
  // leaves alone (7, read back as "tool"), and a point record.
  kToolReference,
  kPoint,
};

// The values of `domain`, as a person reads them; the first is what a well-behaved host
// passes most of the time.
const std::vector<std::string>& DomainValues(Domain domain);

// The identifiers a host may ask for: every interface the module's objects answer or
// refuse by contract, then some that nothing answers.
const std::vector<Guid>& IdentifierDomain();
// Class identifiers for MCDllGetClassObject around the component's `componentClass`: it,
// identifiers one byte away from it, the null identifier and an interface's identifier.
std::vector<std::pair<Guid, std::string>> ClassDomain(const Guid& componentClass);

struct Parameter {
  const char* name;  // as the out-parameters are named in expectations: "candidate"
  Domain domain;
};

// An operation of one of the component's interfaces, by slot, with its parameters in
// order; parameters outside any domain (records the host always gives, the tool number
// that GetIndirectToolAction leaves alone) are filled as the operation tables fill them.
struct Signature {
  const char* name;  // "IMFExResponder::GetToolDropCandidate"
  Face face;
  int slot;
  ExpectedAnswer::Kind kind;  // a result code, or nothing
  std::vector<Parameter> parameters;
};

// Every operation of the component's interfaces with a parameter that has a domain, that
// a host may call at any time.
const std::vector<Signature>& DomainSignatures();

// The argument rows of `signature`, each an index into every parameter's domain: a row
// with every parameter at its k-th value for each k (so each value of each domain comes
// at least once, and the slots all come null, empty and holding together), then each
// parameter through its domain with the others at their first value.
std::vector<std::vector<size_t>> ArgumentRows(const Signature& signature);

// "candidate: no slot, tool: -1".
std::string DescribeRow(const Signature& signature, const std::vector<size_t>& row);

// Calls `signature` on `face` with `row`. The outcome names the answer, what each slot
// that was given holds afterwards (a slot that held the host's object as HeldObject
// describes it, with the contract's consistency; an empty one as "null" or "set") and
// the references each lent object was left with ("references held: 0" by contract).
Outcome CallWithArguments(Harness& harness, void* face, const Signature& signature,
                          const std::vector<size_t>& row);

// The outcome against the contract and `expected` (null when the expectations do not
// name the operation): the answer the expectations name whatever the arguments, and the
// out-parameters as the expectations name them or the contract fixes them.
Judgement JudgeWithArguments(const Outcome& outcome, const ExpectedAnswer* expected);

}  // namespace hostsim
