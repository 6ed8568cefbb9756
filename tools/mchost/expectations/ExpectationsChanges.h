// What --write-expect tells its author: how the component's answers now differ from the
// expectations file it replaces.
#pragma once

#include <optional>
#include <string>

#include "hostsim/model/ComponentExpectations.h"

namespace mchost {

// One line per difference between `before` (the file's old content, or none when there
// was no file) and `now`, indented by two spaces: the class, each interface answered or
// refused, each operation's answer, as "NAME: OLD -> NEW", with "(none)" for what one
// side does not name. Empty when nothing changed.
std::string ExpectationsChanges(const std::optional<hostsim::ComponentExpectations>& before,
                                const hostsim::ComponentExpectations& now);

}  // namespace mchost
