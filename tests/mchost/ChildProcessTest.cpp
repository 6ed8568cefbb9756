// The watchdog around a scenario's child process.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

#include "tools/mchost/child/ChildProcess.h"

namespace {

using mchost::ChildResult;
using mchost::RunChild;

ChildResult Shell(const std::string& script, unsigned timeoutMs = 5000) {
  return RunChild("/bin/sh", {"-c", script}, timeoutMs);
}

TEST(ChildProcessTest, CollectsOutputLinesAndExitStatus) {
  ChildResult result = Shell("printf 'one\\ntwo\\nno line feed'; exit 3");
  EXPECT_EQ(result.end, ChildResult::End::kExited);
  EXPECT_EQ(result.code, 3);
  EXPECT_EQ(result.lines, (std::vector<std::string>{"one", "two", "no line feed"}));
  EXPECT_EQ(result.Describe(0), "exit status 3");
}

// Standard error is collected apart, both read as they come: a child that fills one pipe
// (far beyond a pipe's buffer) while mchost waits on the other goes on.
TEST(ChildProcessTest, CollectsStandardErrorApart) {
  ChildResult result = Shell(
      "echo out; echo 'pure virtual method called' >&2; "
      "i=0; while [ $i -lt 20000 ]; do echo \"error line $i\"; i=$((i+1)); done >&2; "
      "printf 'last error' >&2; echo end",
      60000);
  EXPECT_EQ(result.end, ChildResult::End::kExited);
  EXPECT_EQ(result.lines, (std::vector<std::string>{"out", "end"}));
  ASSERT_EQ(result.errors.size(), 20002u);
  EXPECT_EQ(result.errors.front(), "pure virtual method called");
  EXPECT_EQ(result.errors[20000], "error line 19999");
  EXPECT_EQ(result.errors.back(), "last error");
}

TEST(ChildProcessTest, ReportsTheSignalThatEndedTheChild) {
  ChildResult result = Shell("echo before; kill -SEGV $$");
  EXPECT_EQ(result.end, ChildResult::End::kSignalled);
  EXPECT_EQ(result.code, SIGSEGV);
  EXPECT_EQ(result.lines, std::vector<std::string>{"before"});
  EXPECT_NE(result.Describe(0).find("signal 11"), std::string::npos);
}

TEST(ChildProcessTest, KillsAChildThatOutlivesItsTime) {
  // Also when the child closed its output and only sits there.
  for (const char* script : {"echo started; exec sleep 30", "exec >&- sleep 30"}) {
    ChildResult result = Shell(script, 200);
    EXPECT_EQ(result.end, ChildResult::End::kTimedOut) << script;
    EXPECT_EQ(result.Describe(200), "no answer within 200 ms");
  }
}

// The wait counts afresh from each line that shows progress, and from nothing else: a
// child that gets on runs past its time, one that only chatters or stops getting on is
// killed. (The lines come 50 ms apart against a wait of a second.)
TEST(ChildProcessTest, EachLineOfProgressStartsTheWaitAfresh) {
  const mchost::Progress answered = [](const std::string& line) { return line == "answered"; };
  const char* kEvery50Ms = "i=0; while [ $i -lt 40 ]; do echo %s; sleep 0.05; i=$((i+1)); done";
  char script[200];
  std::snprintf(script, sizeof script, kEvery50Ms, "answered");
  ChildResult gettingOn = RunChild("/bin/sh", {"-c", script}, 1000, answered);
  EXPECT_EQ(gettingOn.end, ChildResult::End::kExited);
  EXPECT_EQ(gettingOn.lines.size(), 40u);
  std::snprintf(script, sizeof script, kEvery50Ms, "chatter");
  EXPECT_EQ(RunChild("/bin/sh", {"-c", script}, 1000, answered).end, ChildResult::End::kTimedOut);
  ChildResult stopped =
      RunChild("/bin/sh", {"-c", "echo answered; echo answered; exec sleep 30"}, 1000, answered);
  EXPECT_EQ(stopped.end, ChildResult::End::kTimedOut);
  EXPECT_EQ(stopped.lines, (std::vector<std::string>{"answered", "answered"}));
}

TEST(ChildProcessTest, AProgramThatCannotStartIsReported) {
  ChildResult result = RunChild("/nonexistent/program", {}, 1000);
  EXPECT_EQ(result.end, ChildResult::End::kNotStarted);
  EXPECT_EQ(result.Describe(0), "could not start: No such file or directory");
}

}  // namespace
