// The vector instructions that the text routines may use: SSE2, which every x86-64
// processor has; AVX2, where the processor and the system support it; plain code
// elsewhere. Each routine takes the width to use, so that every width can be checked
// against the others on one machine.
#pragma once

namespace mc_internal {

enum class EVectorWidth { kScalar, kSse2, kAvx2 };

// Whether this processor runs code of `width`.
bool RunsVectorWidth(EVectorWidth width);

// The widest width that this processor runs, asked of it once per process.
EVectorWidth BestVectorWidth();

}  // namespace mc_internal
