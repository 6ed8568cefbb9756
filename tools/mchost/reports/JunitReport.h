// The run as JUnit XML, the test-report format that CI servers read: a test suite per
// scenario (and run), a test case per check, a failure with expected and actual per
// failed check, and an error where the plug-in crashed or hung, with its stack.
#pragma once

#include <string>

#include "tools/mchost/reports/Report.h"

namespace mchost {

// The whole document. The head of the run (mchost's version, the plug-in, its hash, the
// seed and the command that repeats the run) goes into each suite's properties.
std::string JunitXml(const Report& report);

}  // namespace mchost
