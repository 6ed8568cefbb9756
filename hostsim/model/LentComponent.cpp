/*
 * Makes a fresh component of the harness's class through its class factory and holds host
 * references on it while it is lent. Out reads the module's count to report the references the
 * call left, then GiveBack releases the host's. The destructor runs GiveBack again, which releases
 * nothing once Out has emptied hostReferences_.
 */
#include "hostsim/model/LentComponent.h"

#include <algorithm>
#include <string>

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ComponentSlots.h"

namespace hostsim {

LentComponent::LentComponent(Harness& harness, const Guid& iid) : harness_(harness) {
  if (!harness.ComponentClass() || !harness.Loaded()) return;
  void* factory = nullptr;
  const Answer<int32_t> got =
      harness.GetClassObject(*harness.ComponentClass(), kIID_IMCClassFactory, &factory);
  if (got.Threw() || !factory) return;
  void* object = nullptr;
  const Answer<int32_t> made = harness.CreateInstance(
      factory, nullptr, iid, &object, "IMCClassFactory::CreateInstance(the lent component)");
  harness.Release(factory, "Release(the lent component's factory)");
  if (made.Threw() || !object) return;
  face_ = object;
  hostReferences_ = 1;
  // The second host reference counts only when AddRef did not throw, so hostReferences_ is 2
  // normally and 1 otherwise.
  if (!harness.AddRef(face_, "AddRef(the lent component)").Threw()) ++hostReferences_;
}

LentComponent::~LentComponent() {
  GiveBack();
}

OutParameter LentComponent::Out() {
  // Read with an AddRef and a Release outside any host call, as the module sees them.
  CallSlot<uint32_t>(face_, kAddRef);
  const auto count = static_cast<int32_t>(CallSlot<uint32_t>(face_, kRelease));
  // Example: with 2 host references, a count of 3 gives held 1; if the call released one of the
  // host's, the count is 1 and held is -1.
  const int32_t held = count - hostReferences_;
  // References the host no longer has are not given back again.
  hostReferences_ = std::min(hostReferences_, count);
  const std::string actual = "references held: " + std::to_string(held);
  GiveBack();
  return {kLentComponentName, actual, held >= 0 ? std::string() : "references held: 0"};
}

void LentComponent::GiveBack() {
  for (; hostReferences_ > 0; --hostReferences_)
    harness_.Release(face_, "Release(the lent component)");
}

}  // namespace hostsim
