// How mchost judges a scenario from what its child process reported, and what it prints.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <cxxabi.h>
#include <dlfcn.h>
#endif

#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/protocol/Protocol.h"
#include "tools/mchost/reports/HtmlReport.h"
#include "tools/mchost/reports/JunitReport.h"
#include "tools/mchost/reports/Report.h"

namespace {

using mchost::ChildResult;
using mchost::Encode;
using mchost::Event;
using mchost::Options;
using mchost::Report;
using mchost::ScenarioReport;
using Outcome = ScenarioReport::Outcome;

// A ChildResult shaped as if read back from a process: one line that is not an event comes first,
// then each event encoded. This makes FromChild skip plug-in output.
ChildResult Child(ChildResult::End end, int code, const std::vector<Event>& events) {
  ChildResult child;
  child.end = end;
  child.code = code;
  child.lines.push_back("a line the plug-in printed");
  for (const Event& event : events) child.lines.push_back(Encode(event));
  return child;
}

// The depth-0 call is the one the crash and hang messages name. The depth-1 call is printed two
// spaces further in when tracing.
const Event kHostCall = Event::Call(0, "host", "GetResID", "");
const Event kModuleCall = Event::Call(1, "IShMemoryUtilities", "AllocateBlock", "8 -> 0x1");
const Event kPass = Event::Check(true, "passes", "0", "0");
const Event kFail = Event::Check(false, "fails", "999", "998");

TEST(ReportTest, JudgesTheOutcomeOfAScenario) {
  using End = ChildResult::End;
  const struct {
    ChildResult child;
    Outcome outcome;
    // The expected failure is found in what plus actual of the report's last event.
    std::string lastFailure;  // the check the report adds, if any
  } kCases[] = {
      {Child(End::kExited, 0, {kPass, Event::Done()}), Outcome::kCompleted, ""},
      {Child(End::kExited, 0, {kFail, Event::Done()}), Outcome::kCompleted, "fails"},
      {Child(End::kExited, 0, {Event::Unbound("no MCDllInit")}), Outcome::kNotBound, ""},
      {Child(End::kSignalled, 11, {kHostCall, kModuleCall, kPass}), Outcome::kCrashed,
       "signal 11 (" + mchost::SignalName(11) + ") during host: GetResID"},
      // A child that ends early, even with status 0, did not finish its scenario.
      {Child(End::kExited, 0, {kPass}), Outcome::kCrashed, "exit status 0"},
      {Child(End::kExited, 1, {kPass, Event::Done()}), Outcome::kCrashed, "exit status 1"},
      {Child(End::kTimedOut, 0, {kHostCall}), Outcome::kHung,
       "no answer within 50 ms during host: GetResID"},
  };
  for (const auto& c : kCases) {
    // The final argument is the timeout in milliseconds, which is why the hang message reads
    // "within 50 ms".
    ScenarioReport report = ScenarioReport::FromChild("conversation", 1, 0, c.child, 50);
    EXPECT_EQ(report.outcome, c.outcome) << c.child.lines.back();
    const Event& last = report.events.back();
    // For instance, the signalled child ends with a failed check whose text contains "signal 11 ("
    // plus the signal's name, followed by ") during host: GetResID".
    if (!c.lastFailure.empty()) {
      ASSERT_EQ(last.kind, Event::Kind::kCheck);
      EXPECT_FALSE(last.ok);
      EXPECT_NE((last.what + last.actual).find(c.lastFailure), std::string::npos) << last.actual;
    } else {
      // A pass, a completed run or an unbound plug-in must not leave a failed check at the end.
      EXPECT_FALSE(last.kind == Event::Kind::kCheck && !last.ok);
    }
  }
}

#ifndef _WIN32
// A crash in the C++ runtime's handler of abstract operations is a component used after
// it was destroyed, and the report says so.
TEST(ReportTest, ACallOfAnAbstractOperationIsAComponentUsedAfterItsDestruction) {
  Dl_info handler{};
  // dladdr finds the shared object that holds the runtime's handler, giving its path and load
  // base.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&__cxxabiv1::__cxa_pure_virtual), &handler), 0);
  // The offset is relative to the module, the same form that a frame event carries.
  uint64_t offset = reinterpret_cast<uintptr_t>(&__cxxabiv1::__cxa_pure_virtual) -
                    reinterpret_cast<uintptr_t>(handler.dli_fbase);
  const std::string named = "the component was used after it was destroyed";
  // The same signalled child is judged twice, and only the run with the frame in the handler may
  // name the destroyed component.
  for (bool inHandler : {true, false}) {
    ChildResult child = Child(ChildResult::End::kSignalled, 6, {kHostCall});
    if (inHandler) child.lines.push_back(Encode(Event::Frame(handler.dli_fname, offset, false)));
    ScenarioReport report = ScenarioReport::FromChild("conversation", 1, 0, child, 50);
    const std::string& actual = report.events.back().actual;
    EXPECT_EQ(actual.find(named) != std::string::npos, inHandler) << actual;
  }
}
#endif

// The stack of a crash that an earlier scenario printed already is named, not repeated,
// and the end says in how many scenarios it came.
TEST(ReportTest, AStackIsPrintedOnce) {
  Options options;
  Report report(options, {}, false);
  for (const char* name : {"first", "second", "third"}) {
    ChildResult child = Child(ChildResult::End::kSignalled, 11, {kHostCall});
    // The first and second scenarios share offset 0x10, while the third's 0x20 makes its stack a
    // different one to be printed in full.
    uint64_t offset = std::string(name) == "third" ? 0x20 : 0x10;
    child.lines.push_back(Encode(Event::Frame("/nowhere/plugin.so", offset, false)));
    report.Add(ScenarioReport::FromChild(name, 1, 0, child, 50));
  }
  // The text "#0 " marks a printed frame.
  EXPECT_NE(report.Text(report.Scenarios()[0]).find("#0 "), std::string::npos);
  std::string second = report.Text(report.Scenarios()[1]);
  EXPECT_EQ(second.find("#0 "), std::string::npos) << second;
  EXPECT_NE(second.find("        the same stack as in [first]\n"), std::string::npos) << second;
  EXPECT_NE(report.Text(report.Scenarios()[2]).find("#0 "), std::string::npos);
  // Passing true tells Repeats that the scenario texts were printed, so it refers back to them.
  EXPECT_NE(report.Repeats(true).find("  the stack of [first], printed in 2 scenarios: first, "
                                      "second\n"),
            std::string::npos)
      << report.Repeats(true);
}

// What a child wrote on standard error is shown under its scenario. The same message
// again, with only its numbers changed (a process id, an address), is named, not printed
// again, and the end says in how many scenarios it came; another message is printed.
TEST(ReportTest, AMessageOnStandardErrorIsShownUnderItsScenarioAndPrintedOnce) {
  Options options;
  Report report(options, {}, false);
  // The first, second and fifth messages differ only in process ids and addresses, so they count
  // as one message. The third differs in its words and the fourth scenario wrote nothing.
  const struct {
    const char* name;
    std::vector<std::string> errors;
  } kScenarios[] = {
      {"first", {"==101==ERROR: use after free at 0x7f00aa", "    #0 0x55aa in Release"}},
      {"second", {"==202==ERROR: use after free at 0x7f00bb", "    #0 0x55bb in Release"}},
      {"third", {"==303==ERROR: double free at 0x7f00cc", "    #0 0x55cc in Release"}},
      {"fourth", {}},
      {"fifth", {"==505==ERROR: use after free at 0x7f00dd", "    #0 0x55dd in Release"}},
  };
  for (const auto& scenario : kScenarios) {
    ChildResult child = Child(ChildResult::End::kExited, 0, {kPass, Event::Done()});
    child.errors = scenario.errors;
    report.Add(ScenarioReport::FromChild(scenario.name, 1, 0, child, 50));
  }
  const std::string first = report.Text(report.Scenarios()[0]);
  EXPECT_NE(first.find("  stderr  ==101==ERROR: use after free at 0x7f00aa\n"
                       "  stderr      #0 0x55aa in Release\n"),
            std::string::npos)
      << first;
  // Index 1 is the second scenario and index 4 the fifth; both refer back to the first instead of
  // printing the message.
  for (size_t repeated : {1u, 4u}) {
    const std::string text = report.Text(report.Scenarios()[repeated]);
    EXPECT_EQ(text.find("ERROR"), std::string::npos) << text;
    EXPECT_NE(text.find("  stderr  the same 2 lines as in [first]\n"), std::string::npos) << text;
  }
  EXPECT_NE(report.Text(report.Scenarios()[2]).find("  stderr  ==303==ERROR: double free"),
            std::string::npos);
  EXPECT_EQ(report.Text(report.Scenarios()[3]).find("stderr"), std::string::npos);
  // The summary is matched exactly. It lists the three scenarios in the order they were added and
  // leaves out the third, whose message came only once.
  EXPECT_EQ(report.Repeats(true),
            "\nPrinted once above, the same in several scenarios:\n"
            "  the standard error of [first] (2 lines), printed in 3 scenarios: first, second, "
            "fifth\n");
  // With the scenarios' texts not printed (--quiet), each message once in full.
  const std::string quiet = report.Repeats(false);
  // With nothing printed above, a shared message is printed in full under the list of its
  // scenarios. A message seen once is headed by its scenario's name.
  EXPECT_NE(quiet.find("  standard error in 3 scenarios: first, second, fifth\n"
                       "  stderr  ==101==ERROR: use after free at 0x7f00aa\n"),
            std::string::npos)
      << quiet;
  EXPECT_NE(quiet.find("  standard error in [third]\n  stderr  ==303==ERROR"), std::string::npos)
      << quiet;
  // Machine-readable reports and the page carry every line of each scenario.
  EXPECT_NE(report.Json().find("\"stderr\":[\"==505==ERROR: use after free at 0x7f00dd\","),
            std::string::npos);
  // In JUnit each standard-error line ends with its own line feed inside system-err.
  EXPECT_NE(mchost::JunitXml(report).find("<system-err>==505==ERROR: use after free at "
                                          "0x7f00dd\n    #0 0x55dd in Release\n</system-err>"),
            std::string::npos);
  EXPECT_NE(mchost::HtmlPage(report).find("<pre class=\"stderr\">==303==ERROR: double free"),
            std::string::npos);
}

TEST(ReportTest, TheMostSevereOutcomeDecidesTheExitStatus) {
  using End = ChildResult::End;
  // The children are ranked from least to most severe: passed, checks failed, hung, crashed, not
  // bound. The order in which they are added does not matter.
  const ChildResult passed = Child(End::kExited, 0, {kPass, Event::Done()});
  const ChildResult failed = Child(End::kExited, 0, {kFail, Event::Done()});
  const ChildResult hung = Child(End::kTimedOut, 0, {});
  const ChildResult crashed = Child(End::kSignalled, 6, {});
  const ChildResult unbound = Child(End::kExited, 0, {Event::Unbound("missing")});
  const struct {
    std::vector<ChildResult> children;
    int exit;
  } kCases[] = {
      {{passed, passed}, mchost::kExitPassed},     {{passed, failed}, mchost::kExitChecksFailed},
      {{failed, hung, passed}, mchost::kExitHung}, {{hung, crashed, failed}, mchost::kExitCrashed},
      {{crashed, unbound}, mchost::kExitNotBound},
  };
  Options options;
  for (const auto& c : kCases) {
    // Each case uses a new Report, so outcomes from earlier cases do not affect its exit status.
    Report report(options, {.plugin = "plugin.so"}, false);
    for (const ChildResult& child : c.children)
      report.Add(ScenarioReport::FromChild("s", 1, 0, child, 50));
    EXPECT_EQ(report.Exit(), c.exit);
  }
}

TEST(ReportTest, PrintsChecksTraceAndVerdict) {
  Options options;
  options.trace = true;
  Report report(options, {.plugin = "plugin.so"}, false);
  report.Add(ScenarioReport::FromChild(
      "conversation", 1, 0,
      Child(ChildResult::End::kExited, 0, {kHostCall, kModuleCall, kPass, kFail, Event::Done()}),
      50));
  std::string text = report.Text(report.Scenarios()[0]);
  EXPECT_NE(text.find("[conversation]\n"), std::string::npos) << text;
  // A depth-0 call is indented eight spaces and the depth-1 call below ten, two more for each
  // level.
  EXPECT_NE(text.find("        host: GetResID\n"), std::string::npos) << text;
  EXPECT_NE(text.find("          IShMemoryUtilities.AllocateBlock 8 -> 0x1\n"), std::string::npos)
      << text;
  // A passing check shows only its actual value, while a failing one shows expected and actual.
  EXPECT_NE(text.find("  OK    passes: 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  FAIL  fails: expected 999, actual 998\n"), std::string::npos) << text;
  EXPECT_EQ(report.Verdict(), "1 checks passed, 1 failed");
  // The report was built with false as its last argument, so no escape sequences appear.
  EXPECT_EQ(text.find('\033'), std::string::npos);

  // The report sees this change made after it was built, which shows it reads the options when it
  // prints.
  options.trace = false;
  EXPECT_EQ(report.Text(report.Scenarios()[0]).find("AllocateBlock"), std::string::npos);
  Report coloured(options, {.plugin = "plugin.so"}, true);
  // Even with no scenarios added, the coloured verdict begins with the bright-green escape.
  EXPECT_NE(coloured.Verdict().find("\033[32;1m"), std::string::npos);
}

// A failure that follows from an earlier one is shown with its cause and is not counted
// as a fault of its own; the earlier one still decides the exit status.
TEST(ReportTest, AConsequenceNamesItsCauseAndIsNotCounted) {
  Options options;
  Report report(options, {.plugin = "plugin.so"}, false);
  // The fifth and sixth arguments, "accounts" and "fails", are the group and the cause, the cause
  // naming the earlier check by its text.
  const Event consequence =
      Event::Check(false, "memory is freed", "none", "64 bytes", "accounts", "fails");
  report.Add(ScenarioReport::FromChild(
      "conversation", 1, 0,
      Child(ChildResult::End::kExited, 0, {kFail, consequence, Event::Done()}), 50));
  std::string text = report.Text(report.Scenarios()[0]);
  EXPECT_NE(text.find("  then  memory is freed: expected none, actual 64 bytes, because \"fails\" "
                      "failed\n"),
            std::string::npos)
      << text;
  // Only kFail is counted; the consequence is neither passed nor failed.
  EXPECT_EQ(report.Verdict(), "0 checks passed, 1 failed");
  EXPECT_EQ(report.Exit(), mchost::kExitChecksFailed);
  // The cause reaches the JSON under the key "because".
  EXPECT_NE(report.Json().find("\"because\":\"fails\""), std::string::npos);
}

TEST(ReportTest, JsonCarriesEveryCheckWithEscapedText) {
  Options options;
  // The plug-in name holds a backslash and quotes, so the expected JSON tests both escapes.
  Report report(options,
                {.version = "1.2.3",
                 .plugin = "dir\\\"plugin\".so",
                 .sha256 = "ab12",
                 .seed = 7,
                 .arguments = {"--seed", "7", "dir\\\"plugin\".so"}},
                false);
  report.Add(ScenarioReport::FromChild(
      "load", 1, 7,
      Child(ChildResult::End::kExited, 0,
            {Event::Check(false, "a\tb", "1", "2", "main", "", "tab"), Event::Done()}),
      50));
  EXPECT_EQ(
      report.Json(),
      "{\"mchost\":\"1.2.3\",\"plugin\":\"dir\\\\\\\"plugin\\\".so\",\"sha256\":\"ab12\",\"seed\":"
      "7,"
      "\"arguments\":[\"--seed\",\"7\",\"dir\\\\\\\"plugin\\\".so\"],\"scenarios\":[{\"name\":"
      "\"load\","
      "\"run\":1,"
      "\"seed\":7,\"outcome\":\"completed\",\"checks\":[{\"id\":\"load.main.tab\",\"ok\":false,"
      "\"what\":\"a\\u0009b\","
      "\"expected\":\"1\",\"actual\":\"2\"}],\"notes\":[]}],\"passed\":0,\"failed\":1,\"exit\":1}");
}

}  // namespace
