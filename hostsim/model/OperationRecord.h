// The whole record of one call of a component operation on the host's objects: every
// call the module made on each of them and how each one's references moved, held against
// what the contract lets a component do during an operation. Where the contract leaves a
// choice to the component's author (calling the services the module holds, taking
// references on them, asking its lent objects and its outer object), every legal record
// is accepted; what no component may do is named:
// - call an object the operation was not given and the module does not hold (a slot of
//   another call, a lent object the component did not keep, another component's outer
//   object): no call at all;
// - leave the references of its outer object or of the responder it hands out changed:
//   the host's references to an aggregated component are counted there;
// - give back a reference of a service, the change channel or a lent object it kept that it
//   does not own: one that the host holds, or that the module holds from start-up (a
//   service) or from its registration (the channel).
// The call's own lent objects and slots are born during the call: what it did with them
// is judged by the out-parameters (LentOut, HeldOut).
#pragma once

#include <string>

#include "hostsim/loading/Harness.h"
#include "hostsim/objects/ThreadRecord.h"

namespace hostsim {

class OperationRecord {
 public:
  // Opens the record on the calling thread, before the operation's arguments are made.
  explicit OperationRecord(Harness& harness) : harness_(harness) {}

  // The record as the contract allows it and as it came, each "host objects: NAME: CALLS;
  // references +N / ..."; equal when the record is legal.
  struct Comparison {
    std::string want;
    std::string actual;
  };
  Comparison Compare() const;

 private:
  Harness& harness_;
  ThreadRecord record_;
};

}  // namespace hostsim
