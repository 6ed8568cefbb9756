/*
 * Fills the start-up step and `steps` further steps from a seeded 64-bit Mersenne Twister, taking
 * each draw's bytes lowest first, so one seed always gives the same bytes.
 */
#include "hostsim/stress/ConversationSteps.h"

#include <random>

namespace hostsim {

std::vector<uint8_t> RandomConversation(uint64_t seed, size_t steps) {
  std::mt19937_64 random(seed);
  std::vector<uint8_t> bytes((steps + 1) * kStepBytes);
  for (size_t i = 0; i < bytes.size(); i += 8) {
    const uint64_t word = random();
    for (size_t j = 0; j < 8 && i + j < bytes.size(); ++j)
      bytes[i + j] = static_cast<uint8_t>(word >> (8 * j));
  }
  return bytes;
}

}  // namespace hostsim
