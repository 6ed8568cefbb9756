// The command line: what is refused with a clear message, and what a child receives.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tools/mchost/cli/Options.h"

namespace {

using mchost::Options;
using mchost::ParseOptions;

// Each case pairs an argument list with a fragment of the message that ParseOptions must throw for
// it. The second --class case has the right length but an 'x' where a hyphen belongs, so both the
// length and the separators of an identifier are checked.
TEST(OptionsTest, RefusesBadCommandLinesNamingTheArgument) {
  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } kCases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--repeat"}, "--repeat needs a value"},
      {{"--repeat", "0"}, "--repeat must be between 1 and"},
      {{"--repeat", "3x"}, "--repeat needs a number, not '3x'"},
      {{"--fail-alloc", "-1"}, "--fail-alloc needs a number"},
      {{"--timeout-ms", ""}, "--timeout-ms needs a number"},
      {{"--format", "xml"}, "--format is text, json or junit, not 'xml'"},
      {{"a.so", "b.so"}, "more than one plug-in given: b.so"},
      {{"--class", "18C73002-9988-11CF-8B99-0020AF11478"}, "--class needs an identifier"},
      {{"--class", "18C73002x9988-11CF-8B99-0020AF114785"}, "--class needs an identifier"},
      // A stress run reports as text and draws its faults itself.
      {{"--stress", "10", "--format", "json"}, "--format does not go with --stress"},
      {{"--format", "junit", "--stress", "10"}, "--format does not go with --stress"},
      {{"--stress", "10", "--report", "a.html"}, "--report does not go with --stress"},
      {{"--stress", "10", "--null-shell"}, "--null-shell does not go with --stress"},
      {{"--stress", "0"}, "--stress must be between 1 and"},
  };
  // The loop runs every case even after one fails, so a single run names every message that is
  // missing or wrong.
  for (const auto& c : kCases) {
    try {
      ParseOptions(c.arguments);
      // Reached only if ParseOptions accepted the arguments, and the failure names the message
      // that was expected.
      ADD_FAILURE() << c.message;
    } catch (const std::invalid_argument& error) {
      // The message is matched as a substring, so a fragment such as "--repeat must be between 1
      // and" leaves the upper bound free. Only std::invalid_argument is caught; any other
      // exception escapes and fails the test.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

TEST(OptionsTest, ChildReceivesTheScenarioSeedAndEveryFault) {
  // The parent sets every fault, the presentation options and a repeat count, so the checks below
  // can tell which of them ChildArguments passes on.
  Options options = ParseOptions({"--trace",
                                  "--format",
                                  "json",
                                  "--randomise",
                                  "--repeat",
                                  "3",
                                  "--timeout-ms",
                                  "250",
                                  "--class",
                                  "18C73002-9988-11CF-8B99-0020AF114785",
                                  "--null-shell",
                                  "--refuse",
                                  "IShSMPUtilities",
                                  "--refuse",
                                  "IMFClipboard",
                                  "--throw-at",
                                  "I3DShUtilities",
                                  "--no-change-channel",
                                  "--fail-alloc",
                                  "7",
                                  "plugin.so"});
  // ChildArguments must build a list that ParseOptions accepts again; the test checks the round
  // trip rather than the list itself.
  Options child = ParseOptions(mchost::ChildArguments(options, "conversation", 42));
  EXPECT_EQ(child.child, "conversation");
  EXPECT_EQ(child.seed, 42u);
  EXPECT_TRUE(child.randomise);
  EXPECT_EQ(child.timeoutMs, 250u);
  EXPECT_EQ(child.classId, options.classId);
  EXPECT_EQ(child.plugin, "plugin.so");
  EXPECT_TRUE(child.faults.nullShell);
  // Repeated --refuse values arrive in the order they were given.
  EXPECT_EQ(child.faults.refused, (std::vector<std::string>{"IShSMPUtilities", "IMFClipboard"}));
  EXPECT_EQ(child.faults.throwing, std::vector<std::string>{"I3DShUtilities"});
  EXPECT_TRUE(child.faults.noChangeChannel);
  EXPECT_EQ(child.faults.failAllocation, 7u);
  // Presentation stays with the parent.
  EXPECT_FALSE(child.trace);
  // The repeat count is reset to 1 even though the parent asked for 3, so one child runs one
  // scenario once.
  EXPECT_EQ(child.repeat, 1u);

  // The command that a report names repeats the run: the same options, the seed fixed.
  Options again = ParseOptions(mchost::RunArguments(options, 42));
  // Parsing RunArguments and building it again gives the same list, so the command a report prints
  // does not change each time it is reused.
  EXPECT_EQ(mchost::RunArguments(again, 42), mchost::RunArguments(options, 42));
  EXPECT_EQ(again.seed, 42u);
  EXPECT_TRUE(again.trace);
  // Unlike the child's arguments, the rerun command keeps the trace and the repeat count as well
  // as the fixed seed.
  EXPECT_EQ(again.repeat, 3u);
}

}  // namespace
