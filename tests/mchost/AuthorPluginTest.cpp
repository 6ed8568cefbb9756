// An author's component written on the framework: its correct form passes mchost, plain
// and in a random conversation; each of an author's mistakes fails it with a line that
// names the mistake.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "tools/mchost/ChildProcess.h"
#include "tools/mchost/Report.h"

namespace {

using mchost::ChildResult;

std::string AuthorPlugin(const std::string& fault) {
  return std::string(MC_AUTHOR_PLUGIN_DIR) + "/author_" + fault + MC_PLUGIN_SUFFIX;
}

bool HasLine(const ChildResult& result, const std::string& text) {
  return std::any_of(result.lines.begin(), result.lines.end(),
                     [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A copying Clone, look-ups of services in Initialize, Destroy, Activate and Deactivate,
// an interface of its own in the expectations, out-parameters they do not state, and a
// Release that frees a block the object owns: nothing of it is a failure, in any
// scenario or in a random conversation.
TEST(AuthorPluginTest, TheCorrectComponentPasses) {
  ChildResult plain =
      mchost::RunChild(MCHOST_PATH, {"--timeout-ms", "60000", AuthorPlugin("None")}, 300000);
  EXPECT_EQ(plain.code, mchost::kExitPassed) << plain.lines.back();
  EXPECT_TRUE(HasLine(plain, "OK    the component's answer to IID_IStampInfo: answered"));
  ChildResult stress = mchost::RunChild(
      MCHOST_PATH, {"--stress", "3000", "--seed", "6", AuthorPlugin("None")}, 300000);
  EXPECT_EQ(stress.code, mchost::kExitPassed) << stress.lines.back();
}

TEST(AuthorPluginTest, EachMistakeIsFlagged) {
  const struct {
    const char* fault;
    const char* failLine;
  } kCases[] = {
      {"CloneKeepsCopy",
       "FAIL  IExDataExchanger::Clone: expected returned; result: overwritten, released 1; copy: "
       "equal: 1, last Release: 0, actual returned; result: overwritten, released 1; copy: equal: "
       "1, last Release: 1"},
      {"KeepsLentObject",
       "FAIL  IExDataExchanger::IsEqual: expected 0; lent exchanger: references held: 0, actual 0; "
       "lent exchanger: references held: 1"},
  };
  for (const auto& c : kCases) {
    ChildResult result = mchost::RunChild(
        MCHOST_PATH, {"--timeout-ms", "60000", "--scenario", "conversation", AuthorPlugin(c.fault)},
        300000);
    EXPECT_EQ(result.code, mchost::kExitChecksFailed) << c.fault;
    EXPECT_TRUE(HasLine(result, c.failLine)) << c.fault << ": no line with: " << c.failLine;
  }
}

}  // namespace
