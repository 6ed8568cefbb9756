// A scenario's conversation as a sequence diagram: a lifeline for the host, for each
// object of the module it called and for each host service or object the module called;
// an arrow per call, labelled with the call and its answer; the memory service's
// lifeline shows each block from its allocation to its free (in red when never freed,
// in grey when it stays with the host by contract); and each check drawn where the
// conversation made it, a failed one in red with expected and actual.
#pragma once

#include <string>

#include "tools/mchost/reports/Report.h"

namespace mchost {

// The diagram of `scenario` as HTML: a <div class="sequence"> holding the lifelines'
// names (a header that stays in view while the diagram scrolls) and, for each part of
// the scenario (its checks' group), an SVG in a <details class="part">, which is folded
// when the part is long and nothing failed in it. Each failed check's mark has the id
// FailureAnchor(prefix, n), n counting the scenario's failures from 0.
std::string SequenceDiagram(const ScenarioReport& scenario, const std::string& prefix);

// What each mark of the diagrams means, drawn with the same marks: a <div class="legend">.
std::string SequenceLegend();

// The id of a scenario's n-th failed check in its diagram.
std::string FailureAnchor(const std::string& prefix, size_t n);

}  // namespace mchost
