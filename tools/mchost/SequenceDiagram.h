// A scenario's conversation as an SVG sequence diagram: a lifeline for the host, for each
// object of the module it called and for each host service or object the module called;
// an arrow per call, labelled with the call and its answer; the memory service's
// lifeline shows each block from its allocation to its free (in red when never freed);
// and each check drawn where the conversation made it, a failed one in red with expected
// and actual.
#pragma once

#include <string>

#include "tools/mchost/Report.h"

namespace mchost {

// The <svg> element of `scenario`. Each failed check's mark has the id
// FailureAnchor(prefix, n), n counting the scenario's failures from 0.
std::string SequenceSvg(const ScenarioReport& scenario, const std::string& prefix);

// The id of a scenario's n-th failed check in its diagram.
std::string FailureAnchor(const std::string& prefix, size_t n);

}  // namespace mchost
