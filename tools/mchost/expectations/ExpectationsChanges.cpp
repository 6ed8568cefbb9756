/*
 * Diffs two expectations records for --write-expect. It compares the class id first, then the
 * interfaces map and the operations map, each through Differences. Differences walks the union of
 * both maps' names in sorted order and emits a line only where the two sides' descriptions differ.
 */
#include "tools/mchost/expectations/ExpectationsChanges.h"

#include <map>
#include <set>

namespace mchost {
namespace {

// Every name of `before` and `after`, each once, in name order.
template <class Value>
std::set<std::string> Names(const std::map<std::string, Value>& before,
                            const std::map<std::string, Value>& after) {
  std::set<std::string> names;
  for (const auto& [name, value] : before) names.insert(name);
  for (const auto& [name, value] : after) names.insert(name);
  return names;
}

// Lines for each name whose value differs, each value as `describe` says.
template <class Value, class Describe>
std::string Differences(const std::map<std::string, Value>& before,
                        const std::map<std::string, Value>& after, Describe describe) {
  // A name missing from one side reads "(none)", so an added or dropped entry still shows as a
  // change, e.g. "IFoo: (none) -> answered".
  auto text = [&describe](const std::map<std::string, Value>& values, const std::string& name) {
    auto found = values.find(name);
    return found == values.end() ? std::string("(none)") : describe(found->second);
  };
  std::string lines;
  for (const std::string& name : Names(before, after))
    if (text(before, name) != text(after, name))
      lines += "  " + name + ": " + text(before, name) + " -> " + text(after, name) + "\n";
  return lines;
}

}  // namespace

std::string ExpectationsChanges(const std::optional<hostsim::ComponentExpectations>& before,
                                const hostsim::ComponentExpectations& now) {
  // Without an old file, the comparison is against an empty record, so every entry of `now`
  // appears as added.
  hostsim::ComponentExpectations old = before.value_or(hostsim::ComponentExpectations{});
  auto classText = [](const hostsim::ComponentExpectations& file) {
    return file.classId ? hostsim::ToText(*file.classId) : std::string("(none)");
  };
  std::string lines;
  if (classText(old) != classText(now))
    lines += "  class: " + classText(old) + " -> " + classText(now) + "\n";
  lines += Differences(old.interfaces, now.interfaces,
                       [](bool answered) { return answered ? "answered" : "refused"; });
  lines += Differences(old.operations, now.operations, [](const hostsim::ExpectedAnswer& answer) {
    return hostsim::DescribeAnswer(answer, answer.line.has_value());
  });
  return lines;
}

}  // namespace mchost
