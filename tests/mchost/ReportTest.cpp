// How mchost judges a scenario from what its child process reported, and what it prints.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <cxxabi.h>
#include <dlfcn.h>
#endif

#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/protocol/Protocol.h"
#include "tools/mchost/reports/Report.h"

namespace {

using mchost::ChildResult;
using mchost::Encode;
using mchost::Event;
using mchost::Options;
using mchost::Report;
using mchost::ScenarioReport;
using Outcome = ScenarioReport::Outcome;

ChildResult Child(ChildResult::End end, int code, const std::vector<Event>& events) {
  ChildResult child;
  child.end = end;
  child.code = code;
  child.lines.push_back("a line the plug-in printed");
  for (const Event& event : events) child.lines.push_back(Encode(event));
  return child;
}

const Event kHostCall = Event::Call(0, "host", "GetResID", "");
const Event kModuleCall = Event::Call(1, "IShMemoryUtilities", "AllocateBlock", "8 -> 0x1");
const Event kPass = Event::Check(true, "passes", "0", "0");
const Event kFail = Event::Check(false, "fails", "999", "998");

TEST(ReportTest, JudgesTheOutcomeOfAScenario) {
  using End = ChildResult::End;
  const struct {
    ChildResult child;
    Outcome outcome;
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
    ScenarioReport report = ScenarioReport::FromChild("conversation", 1, 0, c.child, 50);
    EXPECT_EQ(report.outcome, c.outcome) << c.child.lines.back();
    const Event& last = report.events.back();
    if (!c.lastFailure.empty()) {
      ASSERT_EQ(last.kind, Event::Kind::kCheck);
      EXPECT_FALSE(last.ok);
      EXPECT_NE((last.what + last.actual).find(c.lastFailure), std::string::npos) << last.actual;
    } else {
      EXPECT_FALSE(last.kind == Event::Kind::kCheck && !last.ok);
    }
  }
}

#ifndef _WIN32
// A crash in the C++ runtime's handler of abstract operations is a component used after
// it was destroyed, and the report says so.
TEST(ReportTest, ACallOfAnAbstractOperationIsAComponentUsedAfterItsDestruction) {
  Dl_info handler{};
  ASSERT_NE(dladdr(reinterpret_cast<void*>(&__cxxabiv1::__cxa_pure_virtual), &handler), 0);
  uint64_t offset = reinterpret_cast<uintptr_t>(&__cxxabiv1::__cxa_pure_virtual) -
                    reinterpret_cast<uintptr_t>(handler.dli_fbase);
  const std::string named = "the component was used after it was destroyed";
  for (bool inHandler : {true, false}) {
    ChildResult child = Child(ChildResult::End::kSignalled, 6, {kHostCall});
    if (inHandler) child.lines.push_back(Encode(Event::Frame(handler.dli_fname, offset, false)));
    ScenarioReport report = ScenarioReport::FromChild("conversation", 1, 0, child, 50);
    const std::string& actual = report.events.back().actual;
    EXPECT_EQ(actual.find(named) != std::string::npos, inHandler) << actual;
  }
}
#endif

// The stack of a crash that an earlier scenario printed already is named, not repeated.
TEST(ReportTest, AStackIsPrintedOnce) {
  Options options;
  Report report(options, {}, false);
  for (const char* name : {"first", "second", "third"}) {
    ChildResult child = Child(ChildResult::End::kSignalled, 11, {kHostCall});
    uint64_t offset = std::string(name) == "third" ? 0x20 : 0x10;
    child.lines.push_back(Encode(Event::Frame("/nowhere/plugin.so", offset, false)));
    report.Add(ScenarioReport::FromChild(name, 1, 0, child, 50));
  }
  EXPECT_NE(report.Text(report.Scenarios()[0]).find("#0 "), std::string::npos);
  std::string second = report.Text(report.Scenarios()[1]);
  EXPECT_EQ(second.find("#0 "), std::string::npos) << second;
  EXPECT_NE(second.find("        the same stack as in [first]\n"), std::string::npos) << second;
  EXPECT_NE(report.Text(report.Scenarios()[2]).find("#0 "), std::string::npos);
}

TEST(ReportTest, TheMostSevereOutcomeDecidesTheExitStatus) {
  using End = ChildResult::End;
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
  EXPECT_NE(text.find("        host: GetResID\n"), std::string::npos) << text;
  EXPECT_NE(text.find("          IShMemoryUtilities.AllocateBlock 8 -> 0x1\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("  OK    passes: 0\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  FAIL  fails: expected 999, actual 998\n"), std::string::npos) << text;
  EXPECT_EQ(report.Verdict(), "1 checks passed, 1 failed");
  EXPECT_EQ(text.find('\033'), std::string::npos);

  options.trace = false;
  EXPECT_EQ(report.Text(report.Scenarios()[0]).find("AllocateBlock"), std::string::npos);
  Report coloured(options, {.plugin = "plugin.so"}, true);
  EXPECT_NE(coloured.Verdict().find("\033[32;1m"), std::string::npos);
}

// A failure that follows from an earlier one is shown with its cause and is not counted
// as a fault of its own; the earlier one still decides the exit status.
TEST(ReportTest, AConsequenceNamesItsCauseAndIsNotCounted) {
  Options options;
  Report report(options, {.plugin = "plugin.so"}, false);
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
  EXPECT_EQ(report.Verdict(), "0 checks passed, 1 failed");
  EXPECT_EQ(report.Exit(), mchost::kExitChecksFailed);
  EXPECT_NE(report.Json().find("\"because\":\"fails\""), std::string::npos);
}

TEST(ReportTest, JsonCarriesEveryCheckWithEscapedText) {
  Options options;
  Report report(options,
                {.version = "1.2.3",
                 .plugin = "dir\\\"plugin\".so",
                 .sha256 = "ab12",
                 .seed = 7,
                 .arguments = {"--seed", "7", "dir\\\"plugin\".so"}},
                false);
  report.Add(ScenarioReport::FromChild(
      "load", 1, 7,
      Child(ChildResult::End::kExited, 0, {Event::Check(false, "a\tb", "1", "2"), Event::Done()}),
      50));
  EXPECT_EQ(
      report.Json(),
      "{\"mchost\":\"1.2.3\",\"plugin\":\"dir\\\\\\\"plugin\\\".so\",\"sha256\":\"ab12\",\"seed\":"
      "7,"
      "\"arguments\":[\"--seed\",\"7\",\"dir\\\\\\\"plugin\\\".so\"],\"scenarios\":[{\"name\":"
      "\"load\","
      "\"run\":1,"
      "\"seed\":7,\"outcome\":\"completed\",\"checks\":[{\"id\":\"load..a-b\",\"ok\":false,"
      "\"what\":\"a\\u0009b\","
      "\"expected\":\"1\",\"actual\":\"2\"}],\"notes\":[]}],\"passed\":0,\"failed\":1,\"exit\":1}");
}

}  // namespace
