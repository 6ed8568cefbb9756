// What the contract says a host sees when it asks the module for a new object: a factory
// from MCDllGetClassObject, a component from a factory's CreateInstance. The answer (or
// the exception in its place), what the result slot holds afterwards when it held one of
// the host's references, and whether a new object lives on. Every part of the host side
// that creates objects asks this one model.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/model/RaisedExceptions.h"

namespace hostsim {

struct CreationRecord {
  std::optional<RaisedException> raised;  // thrown in place of an answer
  int32_t code = 0;                       // the answer, when nothing is thrown
  // The result slot afterwards, when it held a host reference on entry, as HeldObject
  // describes it ("kept, released 0"); empty where the host's outer object answered and
  // the slot is what that object left.
  std::string heldSlot;
  bool made = false;  // a new object lives on, its one reference in the slot

  // "0x00000000 (no error); result: overwritten, released 1; objects made: 1".
  std::string Describe() const;
  // Whether `answer` is this record's answer or exception.
  bool Answers(const std::optional<CaughtException>& thrown, int32_t answer) const;
  // The answer part alone, as DescribeRaised or DescribeCode gives it.
  std::string DescribeAnswer() const;

  // The calls the module makes on the host objects of the call itself, in order, each
  // "object.operation": the result slot's object `slot`, when the slot held one of the
  // host's references, and the outer object `outer`, when one was given. `created` when
  // the object is new: a new aggregated object's creation reference goes back through its
  // outer object.
  std::vector<std::string> CallsOnTheCallsObjects(const std::string& slot, const std::string& outer,
                                                  bool created) const;
};

// "HeldSlot.Release, OuterObject.AddRef", "none": calls as CallsOnTheCallsObjects names them,
// grouped by object, each object's in the order made.
std::string DescribeCalls(const std::vector<std::string>& calls);

// MCDllGetClassObject: `memory` whether the host's memory service gives the factory its
// block; `answered` whether the factory answers the identifier asked (IID_IMCUnknown and
// IID_IMCClassFactory). Any class identifier gets a factory.
CreationRecord PredictGetClassObject(bool memory, bool answered);

// IMCClassFactory::CreateInstance on a factory that `createsClass` (made for a class the
// module creates): `memory` whether the component's block comes, `answered` whether the
// component answers the identifier itself, and `outerRefusal` the code the host's outer
// object refuses with, when there is one.
CreationRecord PredictCreateInstance(bool createsClass, bool memory, bool answered,
                                     std::optional<int32_t> outerRefusal);

// "the result slot" after an answered or refused look-up of an object that is not new:
// QueryInterface on an object that exists.
CreationRecord PredictQueryInterface(bool answered);

// QueryInterface on an aggregated object that exists: what it answers itself as above,
// its new reference counted by the outer object; anything else goes to the outer object
// with the result slot as the host left it, and the outer object's answer (`outerCode`,
// a success or a refusal of its own) and what it left in the slot come back unchanged.
CreationRecord PredictAggregatedQueryInterface(bool answered, int32_t outerCode);

}  // namespace hostsim
