/*
 * Groups outputs by a key made from their lines, either the exact lines or the lines with their
 * numbers masked. Add searches the earlier keys linearly, so kinds keep the order they first
 * arrived in, and each source is recorded under its kind.
 */
#include "tools/mchost/reports/RepeatedOutput.h"

#include <algorithm>
#include <cctype>

namespace mchost {

// Each line ends in a newline, so ["ab","c"] and ["a","bc"] give different keys. With numbers
// masked, "pid 4127 at 0x7ffd" becomes "pid # at #". A "0x" without a hex digit after it is not
// hex: "0xg" becomes "#xg".
std::string RepeatedOutput::Key(const std::vector<std::string>& lines) const {
  std::string key;
  for (const std::string& line : lines) {
    if (compare_ == Compare::kExactly) {
      key += line + '\n';
      continue;
    }
    for (size_t i = 0; i < line.size();) {
      const bool hex = line.compare(i, 2, "0x") == 0 && i + 2 < line.size() &&
                       std::isxdigit(static_cast<unsigned char>(line[i + 2]));
      if (!hex && !std::isdigit(static_cast<unsigned char>(line[i]))) {
        key += line[i++];
        continue;
      }
      i += hex ? 2 : 0;
      while (i < line.size() && (hex ? std::isxdigit(static_cast<unsigned char>(line[i]))
                                     : std::isdigit(static_cast<unsigned char>(line[i]))))
        ++i;
      key += '#';
    }
    key += '\n';
  }
  return key;
}

size_t RepeatedOutput::Add(const std::vector<std::string>& lines, size_t source) {
  // No lines give Kinds().size(), an index that no kind has, which callers test with a less-than
  // comparison.
  if (lines.empty()) return kinds_.size();
  const std::string key = Key(lines);
  const size_t kind =
      static_cast<size_t>(std::find(keys_.begin(), keys_.end(), key) - keys_.begin());
  if (kind == keys_.size()) {
    keys_.push_back(key);
    kinds_.push_back({lines, {}});
  }
  kinds_[kind].sources.push_back(source);
  return kind;
}

}  // namespace mchost
