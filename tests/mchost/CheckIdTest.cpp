// The names of checks and the globs that select them.
#include <gtest/gtest.h>

#include "tools/mchost/cli/CheckId.h"

namespace {

// The group is lowercased and its spaces become hyphens ("After Clean-Up" gives "after-clean-up"),
// and the three parts are joined with dots.
TEST(CheckIdTest, AnIdIsScenarioGroupAndTheDeclaredId) {
  EXPECT_EQ(mchost::CheckId("conversation", "start-up", "mcdllinit-answers"),
            "conversation.start-up.mcdllinit-answers");
  EXPECT_EQ(mchost::CheckId("s", "After Clean-Up", "x"), "s.after-clean-up.x");
}

// A match must cover the whole id: "*" spans any run of characters, dots included, and "?" exactly
// one. So "*answer" fails on the trailing "s", and an empty pattern matches only an empty id.
TEST(CheckIdTest, GlobsMatchWholeIds) {
  const struct {
    const char* pattern;
    const char* id;
    bool matches;
  } kCases[] = {
      {"conversation.*", "conversation.start-up.mcdllinit-answers", true},
      {"*.start-up.*", "conversation.start-up.mcdllinit-answers", true},
      {"*answers", "conversation.start-up.mcdllinit-answers", true},
      {"*answer", "conversation.start-up.mcdllinit-answers", false},
      {"conversation", "conversation.start-up.mcdllinit-answers", false},
      {"load.binding.?", "load.binding.x", true},
      {"load.binding.?", "load.binding.xy", false},
      {"*a*b*c", "aXbXbXc", true},
      {"*a*b*c", "aXbXcX", false},
      {"*", "", true},
      {"", "", true},
      {"", "x", false},
  };
  // The pattern and id are streamed on failure so that the failing case can be told apart.
  for (const auto& c : kCases)
    EXPECT_EQ(mchost::GlobMatch(c.pattern, c.id), c.matches) << c.pattern << " " << c.id;
}

}  // namespace
