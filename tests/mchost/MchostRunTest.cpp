// mchost run as a program on the built plug-in: its verdict, the documented behaviour
// under each injected fault, its output formats and its command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>

#include "tests/support/TestFolder.h"
#include "tools/mchost/child/ChildProcess.h"
#include "tools/mchost/reports/Report.h"

namespace {

using mchost::ChildResult;

// mchost on the plug-in; its watchdog allows two minutes a scenario, so that however
// loaded the machine, a correct plug-in is never reported as hung.
ChildResult Mchost(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), {"--timeout-ms", "120000"});
  arguments.push_back(MC_PLUGIN_PATH);
  return mchost::RunChild(MCHOST_PATH, arguments, 300000);
}

bool HasLine(const ChildResult& result, const std::string& text) {
  return std::any_of(result.lines.begin(), result.lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

std::string Output(const ChildResult& result) {
  std::string text;
  for (const std::string& line : result.lines) text += line + "\n";
  return text;
}

// "1.0.0", as --version gives it.
std::string Version() {
  ChildResult result = mchost::RunChild(MCHOST_PATH, {"--version"}, 120000);
  EXPECT_EQ(result.code, 0);
  const std::string prefix = "mchost ";
  return result.lines.size() == 1 && result.lines[0].starts_with(prefix)
             ? result.lines[0].substr(prefix.size())
             : "no version";
}

std::vector<std::string> CheckLines(const ChildResult& result) {
  std::vector<std::string> checks;
  for (const std::string& line : result.lines)
    if (line.starts_with("  OK") || line.starts_with("  FAIL")) checks.push_back(line);
  return checks;
}

// The scenarios a text run played: the lines that head them, "[name]".
long ScenarioCount(const ChildResult& result) {
  return std::count_if(result.lines.begin(), result.lines.end(), [](const std::string& line) {
    return line.starts_with("[") && line.ends_with("]");
  });
}

TEST(MchostRunTest, ThePluginPassesEveryCheck) {
  ChildResult result = Mchost({});
  EXPECT_EQ(result.end, ChildResult::End::kExited);
  EXPECT_EQ(result.code, 0) << Output(result);
  ASSERT_FALSE(result.lines.empty());
  EXPECT_TRUE(result.lines.back().ends_with(" checks passed, 0 failed")) << result.lines.back();
  EXPECT_GT(CheckLines(result).size(), 200u);
  EXPECT_FALSE(HasLine(result, "FAIL"));
  EXPECT_FALSE(HasLine(result, "\033["));  // colours only on a terminal
}

// A random conversation of host operations held against the model passes on the
// plug-in, and says which seed it ran, so that it can be repeated.
TEST(MchostRunTest, ARandomConversationPasses) {
  ChildResult result = Mchost({"--stress", "20000", "--seed", "1"});
  EXPECT_EQ(result.code, 0) << Output(result);
  EXPECT_TRUE(HasLine(result, "mchost --stress 20000 --seed 1: ")) << Output(result);
  EXPECT_TRUE(HasLine(result, "OK    stress.conversation.holds-against-model")) << Output(result);
  EXPECT_TRUE(HasLine(result, "passed: 20000 steps held against the model")) << Output(result);
}

// A plug-in that ends its process with a message on standard error, as an author's
// assert() does, says it in every child that meets it while the failure is shrunk: the
// run prints the message once, with how many children wrote it.
TEST(MchostRunTest, ARandomConversationPrintsAChildsRepeatedMessageOnceWithACount) {
  const std::string message = "BrokenModeler.cpp: GetResID: Assertion `fInitialized' failed.";
  ChildResult result = mchost::RunChild(
      MCHOST_PATH,
      {"--stress", "100", "--seed", "1", "--timeout-ms", "120000",
       std::string(MC_BROKEN_PLUGIN_DIR) + "/broken_InitializedAssertion" + MC_PLUGIN_SUFFIX},
      300000);
  EXPECT_EQ(result.code, mchost::kExitCrashed) << Output(result);
  EXPECT_TRUE(HasLine(result, "standard error of the children, each once:")) << Output(result);
  std::vector<std::string> shown;
  for (const std::string& line : result.lines)
    if (line.find(message) != std::string::npos) shown.push_back(line);
  ASSERT_EQ(shown.size(), 1u) << Output(result);
  // "  ×18  BrokenModeler.cpp: ..."
  const std::string counted = "  \u00d7";
  ASSERT_TRUE(shown[0].starts_with(counted) && shown[0].ends_with("  " + message)) << shown[0];
  EXPECT_GE(std::stoul(shown[0].substr(counted.size())), 2u) << shown[0];
}

// Each fault makes the module take a documented path, which mchost checks.
// The watchdog waits for each answer, not for the whole scenario: life-states activates the
// slow modeler at least eight times, 400 ms each, longer in all than the 3 s it is given,
// and passes, since no answer takes that long.
TEST(MchostRunTest, AScenarioLongerThanTheWatchdogsTimeIsNoHangWhileItGetsOn) {
  ChildResult result = mchost::RunChild(
      MCHOST_PATH,
      {"--timeout-ms", "3000", "--scenario", "life-states", "--trace", MC_SLOW_MODELER}, 300000);
  EXPECT_EQ(result.code, 0) << Output(result);
  EXPECT_GE(std::count_if(result.lines.begin(), result.lines.end(),
                          [](const std::string& line) {
                            return line.find("host: I3DExModule::Activate") != std::string::npos;
                          }),
            8)
      << Output(result);
}

TEST(MchostRunTest, InjectedFaultsShowTheDocumentedBehaviour) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<const char*> lines;
  } kCases[] = {
      {{"--null-shell"},
       {"start-up calls the host in the documented order: no call",
        "without host memory for the factory of the component's class: threw TMCException "
        "0x80010002"}},
      {{"--refuse", "IShMemoryUtilities"},
       {"start-up calls the host in the documented order: 31 calls in order"}},
      {{"--refuse", "IShSMPUtilities"},
       {"start-up calls the host in the documented order: 31 calls in order"}},
      {{"--refuse", "IShSMPUtilities", "--refuse", "IMFClipboard"},
       {"clean-up releases the services in the documented order: 26 calls"}},
      {{"--refuse", "I3DShUtilities"},
       {"Initialize without a change channel from the host: threw TMCException 0x80010005 "
        "(kErrFailed), line 132"}},
      {{"--no-change-channel"},
       {"Initialize without a change channel from the host: threw TMCException 0x80010005 "
        "(kErrFailed), line 132"}},
      {{"--fail-alloc", "3"},
       {"without host memory for the factory of the component's class: threw TMCException"}},
      {{"--fail-alloc", "6"},
       {"CreateInstance without host memory for the component: 0x8001FFFF (kErrCannotCreate)"}},
      // The N-th allocation where a scenario refuses one of its own (host-freedoms): the
      // host predicts from what it refused, and the correct plug-in passes.
      {{"--fail-alloc", "5", "--scenario", "host-freedoms"}, {" checks passed, 0 failed"}},
      {{"--fail-alloc", "8", "--scenario", "host-freedoms"}, {" checks passed, 0 failed"}},
      {{"--fail-alloc", "9", "--scenario", "host-freedoms"}, {" checks passed, 0 failed"}},
      {{"--throw-at", "IShDebugUtilities"},
       {"MCDllInit lets the host's exception from its first look-ups through"}},
      {{"--throw-at", "IShMovieUtilities"},
       {"MCDllInit answers a failed extension start-up: 0x00000001",
        "clean-up releases the services in the documented order: 26 calls in order"}},
  };
  for (const auto& c : kCases) {
    ChildResult result = Mchost(c.arguments);
    EXPECT_EQ(result.code, 0) << c.arguments[0] << "\n" << Output(result);
    for (const char* line : c.lines)
      EXPECT_TRUE(HasLine(result, line)) << c.arguments[0] << ": " << line << "\n"
                                         << Output(result);
  }
}

TEST(MchostRunTest, JsonCarriesTheVerdictAndTheTrace) {
  ChildResult result = Mchost({"--format", "json", "--trace", "--scenario", "conversation"});
  EXPECT_EQ(result.code, 0);
  ASSERT_EQ(result.lines.size(), 1u);
  const std::string& json = result.lines[0];
  EXPECT_TRUE(json.starts_with("{\"mchost\":\"" + Version() + "\",\"plugin\":"))
      << json.substr(0, 80);
  EXPECT_TRUE(json.ends_with(",\"failed\":0,\"exit\":0}")) << json.substr(json.size() - 80);
  EXPECT_NE(json.find("{\"depth\":1,\"object\":\"Shell\",\"operation\":\"QueryInterface\","
                      "\"detail\":\"IShUtilities\"}"),
            std::string::npos);
}

TEST(MchostRunTest, TheSeedDecidesTheOrderOfTheInterfaceCalls) {
  auto run = [](const char* seed) {
    return CheckLines(Mchost({"--randomise", "--seed", seed, "--scenario", "conversation"}));
  };
  std::vector<std::string> first = run("5");
  EXPECT_EQ(first, run("5"));
  EXPECT_NE(first, run("6"));
  EXPECT_NE(first, CheckLines(Mchost({"--scenario", "conversation"})));
  EXPECT_TRUE(HasLine(Mchost({"--randomise", "--seed", "5", "--scenario", "load"}), "seed 5"));
}

// JUnit XML for CI servers: a suite per scenario, a case per check, a failure per failed
// check (a CI server's own reader is tested on it in junit_consumer_test.py).
TEST(MchostRunTest, JunitHasASuitePerScenarioAndACasePerCheck) {
  ChildResult text = Mchost({});
  ChildResult junit = Mchost({"--format", "junit"});
  EXPECT_EQ(junit.code, 0);
  ASSERT_FALSE(junit.lines.empty());
  EXPECT_EQ(junit.lines[0], R"(<?xml version="1.0" encoding="UTF-8"?>)");
  auto count = [](const ChildResult& result, const std::string& text) {
    return std::count_if(result.lines.begin(), result.lines.end(), [&](const std::string& line) {
      return line.find(text) != std::string::npos;
    });
  };
  EXPECT_EQ(count(junit, "<testsuite "), ScenarioCount(text));
  EXPECT_EQ(count(junit, "<testcase "), static_cast<long>(CheckLines(text).size()));
  EXPECT_EQ(count(junit, "<failure "), 0);
  EXPECT_EQ(junit.lines.back(), "</testsuites>");
}

// --report writes one self-contained page with a diagram per scenario (what it shows in a
// browser is tested in html_report_browser_test.py); a file it cannot write is refused
// before the run.
TEST(MchostRunTest, ReportWritesOnePageWithADiagramPerScenario) {
  const std::string page = "mchost-run-test-report.html";
  ChildResult result = Mchost({"--report", page});
  EXPECT_EQ(result.code, 0);
  const long scenarios = ScenarioCount(result);
  std::ifstream file(page, std::ios::binary);
  std::string html((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(html.starts_with("<!DOCTYPE html>")) << html.substr(0, 40);
  long diagrams = 0;
  for (size_t at = html.find("<div class=\"sequence\""); at != std::string::npos;
       at = html.find("<div class=\"sequence\"", at + 1))
    ++diagrams;
  EXPECT_EQ(diagrams, scenarios);
  EXPECT_EQ(html.find("<script src"), std::string::npos);
  file.close();
  std::remove(page.c_str());

  ChildResult refused = Mchost({"--report", "no/such/folder/report.html"});
  EXPECT_EQ(refused.code, 64);
  EXPECT_TRUE(refused.lines.empty());
}

// --list names every check made once; --only and --skip select by glob; --quiet prints
// only the failures and the verdict; the failure block's command runs just those again.
TEST(MchostRunTest, ChecksAreListedAndSelectedByTheirIds) {
  ChildResult list = Mchost({"--list", "--scenario", "conversation"});
  EXPECT_EQ(list.code, 0);
  std::set<std::string> ids;
  for (const std::string& line : list.lines) {
    EXPECT_TRUE(std::regex_match(line, std::regex("conversation\\.[a-z-]+\\.[a-z0-9-]+  .+")))
        << line;
    EXPECT_TRUE(ids.insert(line.substr(0, line.find(' '))).second) << line;
  }
  EXPECT_TRUE(ids.count("conversation.start-up.mcdllinit-answers"));
  EXPECT_EQ(CheckLines(Mchost({"--scenario", "conversation"})).size(), ids.size());

  ChildResult only =
      Mchost({"--scenario", "conversation", "--only", "*.start-up.*", "--skip", "*order"});
  std::vector<std::string> checks = CheckLines(only);
  EXPECT_EQ(checks.size(), 4u);
  EXPECT_TRUE(HasLine(only, "OK    MCDllInit answers"));
  EXPECT_FALSE(HasLine(only, "documented order"));
  EXPECT_TRUE(only.lines.back().ends_with("4 checks passed, 0 failed"));

  ChildResult quiet = Mchost({"--quiet"});
  EXPECT_EQ(quiet.code, 0);
  ASSERT_EQ(quiet.lines.size(), 2u) << Output(quiet);
  EXPECT_TRUE(quiet.lines.back().ends_with(" checks passed, 0 failed"));
}

// mchost_add_test makes a CTest test per scenario from the package's list of them, which
// must be mchost's own.
TEST(MchostRunTest, ThePackageNamesMchostsScenarios) {
  std::string names, last;
  for (const std::string& line : Mchost({}).lines)
    if (line.starts_with("[") && line.ends_with("]")) {
      std::string name = line.substr(1, std::min(line.find(':'), line.size() - 1) - 1);
      if (name != last) names += (names.empty() ? "" : ",") + name;
      last = name;
    }
  EXPECT_EQ(names, MCHOST_SCENARIOS);
}

// The head names what made the run and the command that repeats it: the same checks in
// the same order, although the first run chose its seed itself.
TEST(MchostRunTest, TheHeadNamesTheRunAndRepeatsIt) {
  ChildResult first = Mchost({"--randomise", "--scenario", "conversation"});
  ASSERT_GE(first.lines.size(), 3u);
  EXPECT_EQ(first.lines[0], "mchost " + Version() + ": " + MC_PLUGIN_PATH);
  EXPECT_TRUE(std::regex_match(first.lines[1], std::regex("plug-in sha256 [0-9a-f]{64}")))
      << first.lines[1];
  std::smatch command;
  ASSERT_TRUE(std::regex_match(first.lines[2], command,
                               std::regex("seed [0-9]+; repeat with: mchost (.*) [^ ]+")))
      << first.lines[2];
  std::vector<std::string> arguments;
  std::istringstream words(command[1].str());
  for (std::string word; words >> word;) arguments.push_back(word);
  EXPECT_EQ(CheckLines(Mchost(arguments)), CheckLines(first));
}

TEST(MchostRunTest, RepeatRunsEveryScenarioAgain) {
  ChildResult once = Mchost({"--scenario", "multi-instance"});
  ChildResult twice = Mchost({"--repeat", "2", "--scenario", "multi-instance"});
  EXPECT_EQ(twice.code, 0);
  EXPECT_TRUE(HasLine(twice, "[multi-instance run 2]"));
  EXPECT_EQ(CheckLines(twice).size(), 2 * CheckLines(once).size());
}

// The modeler validated against expectations of an author's: what the file says wrong
// fails, and what --write-expect writes passes.
TEST(MchostRunTest, TheAuthorsExpectationsAreChecked) {
  namespace fs = std::filesystem;
  const fs::path folder = test_support::TestFolder("mchost-run-test");
  auto file = [&](const std::string& name, const std::string& text) {
    std::ofstream((folder / name).string(), std::ios::binary) << text;
    return (folder / name).string();
  };
  const std::string written = (folder / "written.json").string();
  fs::remove(written);
  ChildResult write = Mchost({"--scenario", "conversation", "--write-expect", written});
  EXPECT_EQ(write.code, 0) << Output(write);
  EXPECT_TRUE(HasLine(write, "the component's answers are written to " + written));
  ChildResult read = Mchost({"--scenario", "conversation", "--expect", written});
  EXPECT_EQ(read.code, 0) << Output(read);
  EXPECT_TRUE(HasLine(read, "OK    IExDataExchanger::GetResID: 999"));

  const struct {
    const char* text;
    const char* failLine;
  } kCases[] = {
      {"{\"operations\": {\"IExDataExchanger::GetResID\": {\"value\": 4242}}}",
       "FAIL  IExDataExchanger::GetResID: expected 4242, actual 999"},
      {"{\"operations\": {\"I3DExModule::Deactivate\": {\"result\": \"kErrFailed\"}}}",
       "FAIL  I3DExModule::Deactivate: expected 0x80010005 (kErrFailed), actual 0x00000000 (no "
       "error)"},
      {"{\"operations\": {\"I3DExModule::Hydrate\": {\"throws\": {\"code\": \"kErrFailed\"}}}}",
       "FAIL  I3DExModule::Hydrate: expected threw TMCException 0x80010005 (kErrFailed), actual "
       "0x00000000 (no error)"},
      {"{\"interfaces\": {\"IID_IChangeListener\": true}}",
       "FAIL  the component's answer to IID_IChangeListener: expected answered, actual refused"},
  };
  for (const auto& c : kCases) {
    ChildResult result =
        Mchost({"--scenario", "conversation", "--expect", file("wrong.json", c.text)});
    EXPECT_EQ(result.code, 1) << c.failLine;
    EXPECT_TRUE(HasLine(result, c.failLine)) << c.failLine << "\n" << Output(result);
  }
  EXPECT_EQ(Mchost({"--expect", file("malformed.json", "{\"operations\": [")}).code, 64);
  EXPECT_EQ(Mchost({"--expect", (folder / "missing.json").string()}).code, 64);
}

// --write-expect records what the component answers, even when the file it replaces is
// the one the run reads (--expect, or its copy beside the plug-in), and prints what
// changed against it.
TEST(MchostRunTest, WriteExpectRecordsInPlaceOfCheckingTheFileItReplaces) {
  namespace fs = std::filesystem;
  const fs::path folder = test_support::TestFolder("mchost-write-expect-test");
  const std::string file = (folder / "stale.json").string();
  std::ofstream(file, std::ios::binary)
      << "{\"operations\": {\"IExDataExchanger::GetResID\": {\"value\": 4242}}}";
  ChildResult result =
      Mchost({"--scenario", "conversation", "--expect", file, "--write-expect", file});
  EXPECT_EQ(result.code, 0) << Output(result);
  EXPECT_FALSE(HasLine(result, "FAIL")) << Output(result);
  EXPECT_TRUE(
      HasLine(result, "Expectations written to " + file + ", changed against the old file:"))
      << Output(result);
  EXPECT_TRUE(HasLine(result, "  IExDataExchanger::GetResID: 4242 -> 999")) << Output(result);
  // Run again, nothing changes.
  EXPECT_TRUE(HasLine(Mchost({"--scenario", "conversation", "--write-expect", file}),
                      "Expectations written to " + file + ", unchanged"));
}

// Without an expectations file the head says so, naming the class that it validates.
TEST(MchostRunTest, TheHeadWarnsWhenNoExpectationsFileIsFound) {
  namespace fs = std::filesystem;
  const std::string warning = "warning: no expectations file";
  EXPECT_FALSE(HasLine(Mchost({"--scenario", "load"}), warning));
  const fs::path folder = test_support::TestFolder("mchost-no-expectations-test");
  fs::path alone = folder / fs::path(MC_PLUGIN_PATH).filename();
  fs::copy_file(MC_PLUGIN_PATH, alone, fs::copy_options::overwrite_existing);
  ChildResult result =
      mchost::RunChild(MCHOST_PATH, {"--scenario", "load", alone.string()}, 120000);
  EXPECT_TRUE(HasLine(result, warning + ": none given with --expect, none at " +
                                  fs::path(alone).replace_extension(".expect.json").string() +
                                  " that names the class validated, "
                                  "18C73002-9988-11CF-8B99-0020AF114785, the framework's modeler"))
      << Output(result);
}

// --in-process runs the one scenario in mchost itself, for a debugger: the same checks as
// its child would make, no watchdog (a millisecond would not do for a child), and a crash
// of the plug-in is mchost's own, for the debugger to stop at.
TEST(MchostRunTest, InProcessRunsOneScenarioWithoutChildOrWatchdog) {
  std::vector<std::string> run = {"--scenario", "conversation", "--seed", "3"};
  ChildResult child = Mchost(run);
  run.insert(run.end(), {"--in-process", "--timeout-ms", "1"});
  ChildResult here = Mchost(run);
  EXPECT_EQ(here.code, 0) << Output(here);
  EXPECT_EQ(CheckLines(here), CheckLines(child));
#ifndef _WIN32
  // (Under Wine the crash would go to Wine's own debugger, as it should for an author.)
  ChildResult crash = mchost::RunChild(
      MCHOST_PATH, {"--in-process", "--scenario", "conversation", MC_BROKEN_CRASH}, 120000);
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizers stop the plug-in at the bad load first, with an exit of their own.
  EXPECT_TRUE(crash.end == ChildResult::End::kExited && crash.code != 0) << Output(crash);
#else
  EXPECT_EQ(crash.end, ChildResult::End::kSignalled) << Output(crash);
#endif
#endif
  // A call into an object the module already freed is not made: the failure goes to
  // standard error, with the exit status of failed checks.
  ChildResult freed = mchost::RunChild(
      MCHOST_PATH,
      {"--in-process", "--scenario", "conversation",
       std::string(MC_BROKEN_PLUGIN_DIR) + "/broken_ReleaseInDeactivate" + MC_PLUGIN_SUFFIX},
      120000);
  EXPECT_EQ(freed.code, 1) << Output(freed);
  EXPECT_TRUE(std::any_of(freed.errors.begin(), freed.errors.end(), [](const std::string& line) {
    return line.starts_with(
        "mchost: FAIL  an object of the module was used after it was destroyed: host: ");
  })) << Output(freed);
  for (const auto& arguments :
       {std::vector<std::string>{"--in-process"},
        std::vector<std::string>{"--in-process", "--scenario", "faulty-host"},
        std::vector<std::string>{"--in-process", "--scenario", "load", "--repeat", "2"}})
    EXPECT_EQ(Mchost(arguments).code, 64) << arguments.size();
}

TEST(MchostRunTest, ABadCommandLineIsRefused) {
  for (std::vector<std::string> arguments : {std::vector<std::string>{"--refuse", "IShNothing"},
                                             std::vector<std::string>{"--scenario", "nothing"},
                                             std::vector<std::string>{"--repeat", "x"}}) {
    ChildResult result = Mchost(arguments);
    EXPECT_EQ(result.code, 64) << arguments[0];
  }
}

}  // namespace
