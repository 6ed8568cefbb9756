/*
 * Builds the wanted and actual texts over each host object the module touched during the call,
 * skipping those born in it. The actual text recites calls and reference change as recorded; the
 * wanted text keeps what the contract allows. Objects the module holds (services, the shell, the
 * change channel, kept lent objects) keep their calls and any gain, with a drop capped by standing
 * references. Any other object wants no call, and aggregation entries keep their calls, but both
 * want references +0.
 */
#include "hostsim/model/OperationRecord.h"

#include <algorithm>

#include "hostsim/model/LentObjects.h"

namespace hostsim {
namespace {

std::string Signed(int number) {
  // Zero reads "+0"; the sign is written apart from the magnitude.
  return (number < 0 ? "-" : "+") + std::to_string(number < 0 ? -number : number);
}

std::string Describe(const std::string& name, const std::vector<std::string>& calls,
                     int references) {
  std::string text = name + ": ";
  if (calls.empty()) text += "no call";
  // Calls are joined with ", " after "no call" is skipped for a non-empty list.
  for (size_t i = 0; i < calls.size(); ++i) text += (i ? ", " : "") + calls[i];
  return text + "; references " + Signed(references);
}

}  // namespace

OperationRecord::Comparison OperationRecord::Compare() const {
  const std::vector<RecordingObject*> services = harness_.Shell().Services();
  std::vector<const RecordingObject*> held(services.begin(), services.end());
  held.push_back(&harness_.Shell());
  const ChangeChannel& channel = harness_.Channel();
  Comparison comparison;
  for (const ThreadRecord::Entry& entry : record_.Entries()) {
    if (entry.born) continue;
    std::vector<std::string> calls = entry.calls;
    int references = 0;
    const bool isChannel = entry.object == &channel;
    const bool isLent = IsKeptLentObject(entry.object);
    if (isChannel || isLent || std::find(held.begin(), held.end(), entry.object) != held.end()) {
      // The module's own: its calls are the author's, and so are the references it takes;
      // it may give back only those beyond the host's and its own standing ones (a lent
      // object's are the host's alone).
      references = entry.references;
      if (references < 0) {
        const int after = entry.object->RefCount();
        const int before = after - entry.references;
        const int listening = static_cast<int>(channel.Listening());
        // A service's standing references are the host's and the module's start-up one (2); the
        // channel's are the host's and one per listener; a kept lent object's only the host's.
        // Example: a service at count 1 with references -2 had 3 before; standing is min(3,2)=2,
        // so at most -1 is allowed and the texts differ.
        const int standing = std::min(before, isChannel ? 1 + listening : isLent ? 1 : 2);
        references = std::max(references, standing - before);
      }
    } else if (!entry.aggregation) {
      // References stay 0 here, so any call or reference change on such an object makes the two
      // texts differ.
      calls.clear();
    }
    // Both texts share the separator, so the first entry alone opens with "host objects: ".
    const char* separator = comparison.actual.empty() ? "host objects: " : " / ";
    comparison.want += separator + Describe(entry.name, calls, references);
    comparison.actual += separator + Describe(entry.name, entry.calls, entry.references);
  }
  return comparison;
}

}  // namespace hostsim
