/*
 * Reports what a call left on a host-lent RecordingObject. Any object whose count changed stays
 * alive in a process-wide list, so later calls by the module land on it and the end accounts can
 * find references left.
 */
#include "hostsim/model/LentObjects.h"

#include <algorithm>
#include <string>

namespace hostsim {
namespace {

// Every lent object kept after its call, for the rest of the process.
std::vector<std::unique_ptr<RecordingObject>>& Kept() {
  static std::vector<std::unique_ptr<RecordingObject>> kept;
  return kept;
}

}  // namespace

OutParameter LentOut(const char* name, std::unique_ptr<RecordingObject> lent) {
  // Subtracting the host's one reference makes 0 mean untouched; an object with held 0 is not kept
  // and is freed on return.
  const int32_t held = lent->RefCount() - 1;
  const std::string actual = "references held: " + std::to_string(held);
  OutParameter out{name, actual, held >= 0 ? actual : "references held: 0"};
  if (held != 0) Kept().push_back(std::move(lent));
  return out;
}

bool IsKeptLentObject(const RecordingObject* object) {
  const auto& kept = Kept();
  return std::any_of(kept.begin(), kept.end(),
                     [object](const auto& lent) { return lent.get() == object; });
}

std::vector<const RecordingObject*> LentObjectsStillHeld() {
  std::vector<const RecordingObject*> held;
  for (const auto& lent : Kept())
    if (lent->RefCount() > 1) held.push_back(lent.get());
  return held;
}

}  // namespace hostsim
