// The least host that a benchmark needs: a memory service that forwards to malloc and
// free through a hand-built function table, and a shell that answers the memory
// service and nothing else. Nothing is recorded or checked, so that the host's own
// cost stays out of what the benchmarks measure.
#pragma once

#include "hostsim/interface/RawObject.h"

namespace bench {

// The memory service (IShMemoryUtilities: slots 3 and 6 for blocks, 7 and 8 for object
// memory) as the raw pointer a module holds.
void* MallocMemoryService();

// A shell whose QueryInterface hands out the memory service for its identifier and
// null with kErrNoInterface for any other service.
void* MemoryOnlyShell();

// The memory service's identifier, as the host writes it.
extern const hostsim::Guid kMemoryServiceId;

}  // namespace bench
