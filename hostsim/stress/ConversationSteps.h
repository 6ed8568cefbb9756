// A host conversation written as bytes. A stress run draws them from a seeded
// generator, the conversation fuzz target takes them from its input, and shrinking
// removes steps from them. The first step chooses how the host starts the module;
// every step is kStepBytes bytes: the first chooses the operation, the others its
// arguments, each read modulo what the host can choose from at that point, so that any
// bytes make a conversation that a host may hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hostsim {

inline constexpr size_t kStepBytes = 4;

// The start-up step and `steps` steps drawn from a generator seeded with `seed`.
std::vector<uint8_t> RandomConversation(uint64_t seed, size_t steps);

// The number of whole steps in `bytes`, the start-up step included.
inline size_t StepCount(const std::vector<uint8_t>& bytes) {
  return bytes.size() / kStepBytes;
}

}  // namespace hostsim
