#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "hostsim/stress/ConversationRun.h"
#include "hostsim/stress/ConversationSteps.h"

namespace {

// A conversation of `count` steps, each marked with its number in its first two bytes.
std::vector<uint8_t> MarkedSteps(size_t count) {
  std::vector<uint8_t> bytes(count * hostsim::kStepBytes);
  for (size_t step = 0; step < count; ++step) {
    bytes[step * hostsim::kStepBytes] = static_cast<uint8_t>(step & 0xFF);
    bytes[step * hostsim::kStepBytes + 1] = static_cast<uint8_t>(step >> 8);
  }
  return bytes;
}

std::vector<size_t> Marks(const std::vector<uint8_t>& bytes) {
  std::vector<size_t> marks;
  for (size_t step = 0; step < hostsim::StepCount(bytes); ++step)
    marks.push_back(bytes[step * hostsim::kStepBytes] |
                    size_t{bytes[step * hostsim::kStepBytes + 1]} << 8);
  return marks;
}

}  // namespace

// A failure that needs steps 3 and 7 of 1000 (7 after 3, as a crash needs what made it)
// keeps just those; once a try has failed, no later try is longer than the steps taking
// part in that failure, as a child that crashed in a step says.
TEST(ShrinkConversationTest, KeepsTheStepsTheFailureNeedsAndDropsThoseAfterIt) {
  size_t longestAfterAFailure = 0;
  bool failedOnce = false;
  const std::vector<uint8_t> shrunk = hostsim::ShrinkConversation(
      MarkedSteps(1000), [&](const std::vector<uint8_t>& candidate) -> std::optional<size_t> {
        if (failedOnce)
          longestAfterAFailure = std::max(longestAfterAFailure, hostsim::StepCount(candidate));
        const std::vector<size_t> marks = Marks(candidate);
        const auto three = std::find(marks.begin(), marks.end(), 3u);
        const auto seven = std::find(three, marks.end(), 7u);
        if (three == marks.end() || seven == marks.end()) return std::nullopt;
        failedOnce = true;
        return static_cast<size_t>(seven - marks.begin()) + 1;
      });
  EXPECT_EQ(Marks(shrunk), (std::vector<size_t>{3, 7}));
  EXPECT_LE(longestAfterAFailure, 8u);
}
