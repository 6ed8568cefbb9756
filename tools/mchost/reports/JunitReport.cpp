/*
 * Renders a Report as JUnit XML. Each scenario becomes a testsuite whose properties repeat the
 * run's head, with the scenario's own seed. Each check event becomes a testcase, and notes,
 * unbound messages and the child's standard error go into system-out and system-err. A scenario's
 * stop check, as found by StopCheck, is written as an error carrying the stack. Each suite's
 * counts are summed into the root element's attributes, and every time is "0".
 */
#include "tools/mchost/reports/JunitReport.h"

#include "tools/mchost/reports/MarkupText.h"

namespace mchost {
namespace {

// Returns the attribute with a leading space, ready to append to an open tag. The value is escaped
// and the name is used as it is.
std::string Attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + MarkupEscaped(value) + "\"";
}

std::string Property(const char* name, const std::string& value) {
  return "      <property" + Attribute("name", name) + Attribute("value", value) + "/>\n";
}

// The seed is the scenario's own seed rather than the head's, so each suite records the seed it
// actually ran with.
std::string Properties(const RunHead& head, const ScenarioReport& scenario) {
  return "    <properties>\n" + Property("mchost", head.version) + Property("plugin", head.plugin) +
         Property("sha256", head.sha256) + Property("seed", std::to_string(scenario.seed)) +
         Property("command", head.Command()) + "    </properties>\n";
}

// The case of one check. The check that stands for a crash or hang is an error, with the
// stack where the plug-in stopped; a failure that follows from an earlier one is skipped,
// naming that one, so that a CI server counts each fault once, as mchost does.
std::string TestCase(const ScenarioReport& scenario, const Event& check, bool outcome) {
  // Prefixing the classname with "mchost." groups every case of a scenario under a single class on
  // the CI server.
  std::string head = "    <testcase" + Attribute("classname", "mchost." + scenario.name) +
                     Attribute("name", check.what) + Attribute("time", "0");
  // A passed check is a self-closing testcase with no child element.
  if (check.ok) return head + "/>\n";
  std::string message = "expected " + check.expected + ", actual " + check.actual;
  // A failure caused by an earlier one is written as skipped, for example with the message:
  // expected 1, actual 0, because "load" failed.
  if (!check.cause.empty())
    return head + ">\n      <skipped" +
           Attribute("message", message + ", because \"" + check.cause + "\" failed") +
           "/>\n    </testcase>\n";
  std::string body = message;
  const char* element = "failure";
  const char* type = "check";
  // Only the stop check is an error. Its type is "hang" for a timed-out scenario and "crash" for
  // every other stop, and its body adds one line per frame, numbered from #0.
  if (outcome) {
    element = "error";
    type = scenario.outcome == ScenarioReport::Outcome::kHung ? "hang" : "crash";
    for (size_t i = 0; i < scenario.stack.size(); ++i)
      body += "\n#" + std::to_string(i) + " " + DescribeFrame(scenario.stack[i]);
  }
  // The message attribute keeps only the expected and actual values; the element's text repeats
  // them and adds the stack when there is one.
  return head + ">\n      <" + element + Attribute("message", message) + Attribute("type", type) +
         ">" + MarkupEscaped(body) + "</" + element + ">\n    </testcase>\n";
}

}  // namespace

std::string JunitXml(const Report& report) {
  std::string suites;
  int tests = 0, failures = 0, errors = 0, skipped = 0;
  for (const ScenarioReport& scenario : report.Scenarios()) {
    // StopCheck returns null unless the scenario crashed or hung. Each event is then matched
    // against it by address.
    const Event* stop = scenario.StopCheck();
    int suiteTests = 0, suiteFailures = 0, suiteErrors = 0, suiteSkipped = 0;
    std::string cases, out;
    for (const Event& event : scenario.events) {
      // Notes and unbound messages are collected before the check filter below, so they reach
      // system-out even though they are not cases.
      if (event.kind == Event::Kind::kNote || event.kind == Event::Kind::kUnbound)
        out += event.text + "\n";
      if (event.kind != Event::Kind::kCheck) continue;
      bool outcome = &event == stop;
      ++suiteTests;
      // The stop check counts as an error and not as a failure, so a crash is counted only once.
      suiteFailures += event.Failed() && !outcome;
      // A failed check with a cause counts as skipped, matching the skipped element that TestCase
      // writes for it.
      suiteSkipped += !event.ok && !event.cause.empty();
      suiteErrors += outcome;
      cases += TestCase(scenario, event, outcome);
    }
    // system-out and system-err are written only when they have text, after all of the suite's
    // cases.
    if (!out.empty()) cases += "    <system-out>" + MarkupEscaped(out) + "</system-out>\n";
    std::string errorOutput;
    for (const std::string& line : scenario.errorOutput) errorOutput += line + "\n";
    if (!errorOutput.empty())
      cases += "    <system-err>" + MarkupEscaped(errorOutput) + "</system-err>\n";
    // The suite is named after the scenario's title, which adds "run N" when the run is repeated.
    suites += "  <testsuite" + Attribute("name", report.Title(scenario)) +
              Attribute("tests", std::to_string(suiteTests)) +
              Attribute("failures", std::to_string(suiteFailures)) +
              Attribute("errors", std::to_string(suiteErrors)) +
              Attribute("skipped", std::to_string(suiteSkipped)) + Attribute("time", "0") + ">\n" +
              Properties(report.Head(), scenario) + cases + "  </testsuite>\n";
    tests += suiteTests;
    failures += suiteFailures;
    errors += suiteErrors;
    skipped += suiteSkipped;
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + Attribute("name", "mchost") +
         Attribute("tests", std::to_string(tests)) +
         Attribute("failures", std::to_string(failures)) +
         Attribute("errors", std::to_string(errors)) +
         Attribute("skipped", std::to_string(skipped)) + Attribute("time", "0") + ">\n" + suites +
         "</testsuites>\n";
}

}  // namespace mchost
