// mchost's run of a component operation (the tables are hostsim's): its answer checked
// against the component's expectations and the contract's details, or noted.
#pragma once

#include <optional>

#include "hostsim/model/ComponentOperations.h"
#include "tools/mchost/session/Host.h"

namespace mchost {

using hostsim::ComponentOperations;
using hostsim::Face;
using hostsim::Operation;
using hostsim::Outcome;

// Runs `operation` on `object` and reports it: a check against `expected`, with the
// contract's details, when given; otherwise a note of the answer, or a failure when it
// was a TMCException in place of an answer. Returns what it answered (see
// hostsim::Answered).
std::optional<hostsim::ExpectedAnswer> RunOperation(Host& host, const Operation& operation,
                                                    void* object,
                                                    const hostsim::ExpectedAnswer* expected);

}  // namespace mchost
