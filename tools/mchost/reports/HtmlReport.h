// The run as one self-contained HTML page for a person to open in a browser: the verdict
// and the run's head on top, then the failures (each a link to its place in its
// diagram), then each scenario's conversation as a sequence diagram. Nothing is loaded
// from elsewhere: no network, no other file.
#pragma once

#include <string>

#include "tools/mchost/reports/Report.h"

namespace mchost {

std::string HtmlPage(const Report& report);

}  // namespace mchost
