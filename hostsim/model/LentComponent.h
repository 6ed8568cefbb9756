// Another component of the plug-in's own class, which the host lends a component for one
// call as it lends any object of its own: the exchanger IsEqual compares with, the source
// of CopyComponentExtraData or of Import. The component may ask it for the interfaces of
// its class and keep references of its own, to give back by its end; the host's own
// reference stays the host's. While it is lent the host holds a second reference, so that
// a component that gives back one of the host's shows in the count rather than as an
// object freed under the host. What the component kept lives on with it: a reference it
// never gives back leaves the lent component's memory with the host at the end.
#pragma once

#include <string>

#include "hostsim/interface/RawObject.h"
#include "hostsim/loading/Harness.h"
#include "hostsim/model/ComponentOperations.h"

namespace hostsim {

// The out-parameter name of a lent component, as the expectations may state it.
inline constexpr const char* kLentComponentName = "lent component";

class LentComponent {
 public:
  // A new component of `harness`'s component class, as its interface `iid`; none when no
  // class is set or the module makes none (without memory, after clean-up).
  LentComponent(Harness& harness, const Guid& iid);
  // Gives back the host's references still held.
  ~LentComponent();
  LentComponent(const LentComponent&) = delete;
  LentComponent& operator=(const LentComponent&) = delete;

  // The interface lent, or null when there is none.
  void* Raw() const { return face_; }
  // What the call did with the lent component's references: "references held: N", where
  // a count below 0 (a reference of the host's given back) breaks the contract and any
  // other is the component's own to state. The host then gives back its references.
  // Only for a component lent (Raw() not null).
  OutParameter Out();

 private:
  void GiveBack();

  Harness& harness_;
  void* face_ = nullptr;
  int32_t hostReferences_ = 0;
};

}  // namespace hostsim

namespace hostsim {

// `name` called once more on `object` by `slot`, with another component of the plug-in's
// class lent as its first argument, as the interface `iid`, and `rest` after it. What the
// component answers for another of its class may depend on that one and is not judged:
// `outcome` gains what the call did with the lent component's references, and an
// exception the call let cross where the first call let none. Nothing when the host makes
// no component.
template <class R, class... A>
void AlsoWithOwnClass(Outcome& outcome, Harness& harness, void* object, const std::string& name,
                      int slot, const Guid& iid, A... rest) {
  LentComponent lent(harness, iid);
  if (!lent.Raw()) return;
  const Answer<R> answer =
      harness.CallSlot<R>(name + "(a component of its class)", object, slot, lent.Raw(), rest...);
  if (!outcome.thrown) outcome.thrown = answer.thrown;
  outcome.out.push_back(lent.Out());
}

}  // namespace hostsim
