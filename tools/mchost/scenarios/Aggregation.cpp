// CreateInstance under an outer object for an identifier that neither the component nor
// the outer object answers: the outer object's answer comes back, its count is left
// balanced, and the component made for the call is gone again.
#include "hostsim/objects/OuterObject.h"
#include "tools/mchost/scenarios/Checks.h"
#include "tools/mchost/session/Component.h"
#include "tools/mchost/session/ComponentInterfaces.h"
#include "tools/mchost/session/ResultCodes.h"

namespace mchost {

void CheckAggregatedUnanswered(Session& session, void* factory) {
  hostsim::OuterObject outer;
  void* result = nullptr;
  size_t live = session.host().Memory().Live().size();
  uint64_t allocations = session.host().Memory().Allocations();
  const Unanswered unanswered = UnansweredInterface(session);
  Answer<int32_t> answer = session.host().Harness().CreateInstance(
      factory, outer.Raw(), unanswered.iid, &result,
      "IMCClassFactory::CreateInstance(" + unanswered.name + "), aggregated");
  if (session.host().AllocationFailedSince(allocations)) return;  // Create's case
  size_t left = session.host().Memory().Live().size() - live;
  std::string actual = CodeText(answer) + "; result: " + (result ? "set" : "null") +
                       "; outer object: " + std::to_string(outer.AddRefs()) + " AddRef, " +
                       std::to_string(outer.Releases()) +
                       " Release; objects left: " + std::to_string(left);
  std::string expected = DescribeCode(kHostNoInterface) +
                         "; result: null; outer object: 0 AddRef, 0 Release; objects left: 0";
  session.report().Compare("aggregated-create-refuses-interface",
                           "CreateInstance under an outer object for an identifier neither answers",
                           expected, actual);
  if (result) session.ReleaseUnexpected(result);
}

}  // namespace mchost
