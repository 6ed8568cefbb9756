/*
 * Builds a check's id: Words turns a member's name into lowercase hyphenated words, and
 * CheckKey::Id puts them in place of the braces in a family's pattern.
 */
#include "tools/mchost/catalog/Catalog.h"

#include <cctype>

namespace mchost::catalog {

std::string Words(std::string_view text) {
  std::string words;
  bool gap = false;
  for (char c : text) {
    unsigned char letter = static_cast<unsigned char>(c);
    if (!std::isalnum(letter)) {
      // A gap counts only after the first word, and its hyphen is added only before the next
      // letter, so "  after start-up " gives "after-start-up".
      gap = !words.empty();
      continue;
    }
    if (gap) words += '-';
    gap = false;
    words += static_cast<char>(std::tolower(letter));
  }
  return words;
}

std::string CheckKey::Id() const {
  std::string_view pattern = entry_->id;
  size_t open = pattern.find('{');
  // A single check's id has no braces and is returned as declared.
  if (open == std::string_view::npos) return std::string(pattern);
  size_t close = pattern.find('}', open);
  return std::string(pattern.substr(0, open)) + Words(member_) +
         std::string(pattern.substr(close + 1));
}

}  // namespace mchost::catalog
