// A host that holds an object's only reference in `p` and calls
// p->QueryInterface(iid, &p): asked for an interface it has, the object lives on in `p`
// and its last Release frees it; asked for one it has not, `p` is emptied and the object
// freed.
#include <map>

#include "tools/mchost/scenarios/Checks.h"
#include "tools/mchost/session/Component.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {
namespace {

struct Interface {
  const hostsim::Guid& iid;
  const char* name;
};

const Interface kFactoryInterfaces[] = {{kIID_IMCUnknown, "IMCUnknown"},
                                        {kIID_IMCClassFactory, "IMCClassFactory"}};
const Interface kComponentInterfaces[] = {{kIID_IMCUnknown, "IMCUnknown"},
                                          {kIID_IExDataExchanger, "IExDataExchanger"},
                                          {kIID_IMFExResponder, "IMFExResponder"},
                                          {kIID_I3DExModule, "I3DExModule"}};

// The host's memory blocks that `object` lies in: those that appeared while it was made.
class MadeObject {
 public:
  explicit MadeObject(Session& session)
      : memory_(session.host().Memory()), before_(memory_.Live()) {}

  // Whether some allocation made since construction holds `pointer`, and is still live.
  bool Holds(void* pointer) const {
    for (const auto& [block, allocation] : memory_.Live()) {
      if (before_.count(block)) continue;
      auto* start = static_cast<char*>(block);
      auto* at = static_cast<char*>(pointer);
      if (at >= start && at < start + allocation.size) return true;
    }
    return false;
  }

 private:
  const hostsim::MemoryService& memory_;
  std::map<void*, hostsim::MemoryService::Allocation> before_;
};

// Asks the object in `p` for `iid` into `p`; describes what came of it down to the
// object's end.
std::string AskIntoOwnSlot(Session& session, void* p, const MadeObject& made,
                           const hostsim::Guid& iid, const std::string& what) {
  uint64_t frees = session.host().Memory().Frees();
  Answer<int32_t> answer = session.Query(p, iid, &p, what + " into the slot of its only reference");
  std::string text = CodeText(answer);
  if (!p) return text + "; p: null; frees: " + FreedText(session.host().Memory().Frees() - frees);
  text += std::string("; p: ") + (made.Holds(p) ? "the live object" : "another pointer");
  if (!made.Holds(p)) return text;
  Answer<uint32_t> last = session.Release(p, "Release(" + what + ")");
  return text + "; its last Release: " + CountText(last) +
         "; frees: " + FreedText(session.host().Memory().Frees() - frees);
}

// A fresh object that the host holds by one reference as `face.iid`, or null.
using Maker = void* (*)(Session& session, void* factory, const hostsim::Guid& iid);

void* MakeFactory(Session& session, void*, const hostsim::Guid& iid) {
  void* factory = nullptr;
  Answer<int32_t> answer = session.host().GetClassObject(session.ClassId(), iid, &factory);
  return !answer.Threw() && answer.value == 0 ? factory : nullptr;
}

void* MakeComponent(Session& session, void* factory, const hostsim::Guid& iid) {
  void* object = nullptr;
  Answer<int32_t> answer = session.host().Harness().CreateInstance(factory, nullptr, iid, &object);
  return !answer.Threw() && answer.value == 0 ? object : nullptr;
}

// Each of `faces` asked into the slot of the object's only reference for itself and for
// `unanswered`, an identifier the object does not answer.
template <size_t N>
void CheckInterfaces(Session& session, void* factory, const Interface (&faces)[N], Maker make,
                     const std::string& owner, const Unanswered& unanswered) {
  for (const Interface& face : faces) {
    std::string actual;
    for (const auto& [iid, asked] : {std::pair{&face.iid, std::string("itself")},
                                     std::pair{&unanswered.iid, unanswered.name}}) {
      MadeObject made(session);
      void* p = make(session, factory, face.iid);
      if (!p) return;  // made, or not, under the checks of the object's own creation
      actual += std::string(actual.empty() ? "" : " | ") + "asked for " + asked + ": " +
                AskIntoOwnSlot(session, p, made, *iid, owner + " " + face.name);
    }
    std::string expected = "asked for itself: " + DescribeCode(0) +
                           "; p: the live object; its last Release: 0; frees: " + kObjectFreed +
                           " | asked for " + unanswered.name + ": " +
                           DescribeCode(kErrNoInterface) + "; p: null; frees: " + kObjectFreed;
    session.report().Compare({"own-slot-{of}", owner + " " + face.name},
                             owner + " " + face.name + " asked into the slot of its only reference",
                             expected, actual);
  }
}

}  // namespace

void CheckQueryIntoOwnSlot(Session& session, void* factory) {
  CheckInterfaces(session, factory, kFactoryInterfaces, MakeFactory, "the factory's",
                  {kIID_IChangeListener, "IChangeListener"});
  CheckInterfaces(session, factory, kComponentInterfaces, MakeComponent, "the component's",
                  UnansweredInterface(session));
}

}  // namespace mchost
