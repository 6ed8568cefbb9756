/*
 * Builds a check's dotted id from the scenario, the group in catalog words and the declared id,
 * and matches such ids against glob patterns.
 */
#include "tools/mchost/cli/CheckId.h"

#include "tools/mchost/catalog/Catalog.h"

namespace mchost {

std::string CheckId(std::string_view scenario, std::string_view group, std::string_view declared) {
  return std::string(scenario) + "." + catalog::Words(group) + "." + std::string(declared);
}

bool GlobMatch(std::string_view pattern, std::string_view text) {
  // The classic backtracking match: on a mismatch, the last '*' takes one more character.
  size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      // Example: "a*c" against "abxc": '*' first takes nothing, and each mismatch at 'c' lets it
      // take one more character, "b" then "bx".
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace mchost
