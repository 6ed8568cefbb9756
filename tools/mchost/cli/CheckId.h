// The stable names of checks, "scenario.group.check", by which a person lists, selects
// and compares them between runs.
#pragma once

#include <string>
#include <string_view>

namespace mchost {

// "conversation.start-up.mcdllinit-answers": the scenario, the group of checks that the
// scenario was in (in lowercase words joined by hyphens), and the check's id as the
// catalog declares it (`declared`, catalog::CheckKey::Id).
std::string CheckId(std::string_view scenario, std::string_view group, std::string_view declared);

// Whether `text` matches the glob `pattern`: '*' stands for any run of characters, '?'
// for any one; everything else for itself.
bool GlobMatch(std::string_view pattern, std::string_view text);

}  // namespace mchost
