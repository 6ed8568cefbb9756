// Output that comes again and again from a run's processes: a crash's stack in every
// scenario, the C++ runtime's message in every child of the shrinker, a sanitizer's report
// with only its process id and addresses changed. Each kind is kept once, with who gave it,
// so that it is printed once with a count.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace mchost {

class RepeatedOutput {
 public:
  // How two outputs compare: line for line, or with every number in them (decimal, or
  // hexadecimal after "0x") taken as the same.
  enum class Compare { kExactly, kButNumbers };

  struct Kind {
    std::vector<std::string> lines;  // as it came first
    std::vector<size_t> sources;     // who gave it, in the order they did
  };

  explicit RepeatedOutput(Compare compare) : compare_(compare) {}

  // Counts the output `lines` that `source` gave (nothing for no lines); the index of its
  // kind in Kinds(), or Kinds().size() for no lines.
  size_t Add(const std::vector<std::string>& lines, size_t source);
  const std::vector<Kind>& Kinds() const { return kinds_; }

 private:
  std::string Key(const std::vector<std::string>& lines) const;

  Compare compare_;
  std::vector<Kind> kinds_;
  std::vector<std::string> keys_;
};

}  // namespace mchost
