/*
 * Keeps a per-thread stack of open records linked through outer_. Construction pushes a record and
 * destruction pops it, so records on one thread must close in the reverse order of opening. Each
 * static notification walks from the innermost record outward and updates that record's entry for
 * the object, creating the entry on first touch.
 */
#include "hostsim/objects/ThreadRecord.h"

#include "hostsim/objects/OuterObject.h"
#include "hostsim/objects/RecordingObject.h"
#include "hostsim/objects/Responder.h"

namespace hostsim {
namespace {
// The innermost record open on this thread.
thread_local ThreadRecord* tOpen = nullptr;
}  // namespace

ThreadRecord::ThreadRecord() : outer_(tOpen) {
  tOpen = this;
}

ThreadRecord::~ThreadRecord() {
  tOpen = outer_;
}

ThreadRecord::Entry& ThreadRecord::Of(const RecordingObject& object) {
  for (Entry& entry : entries_)
    if (entry.object == &object) return entry;
  // Decided once, when the entry is made, from the object's dynamic type.
  const bool aggregation = dynamic_cast<const OuterObject*>(&object) != nullptr ||
                           dynamic_cast<const Responder*>(&object) != nullptr;
  return entries_.emplace_back(Entry{&object, object.Name(), {}, 0, false, aggregation});
}

void ThreadRecord::Born(const RecordingObject& object) {
  for (ThreadRecord* record = tOpen; record; record = record->outer_)
    record->Of(object).born = true;
}

void ThreadRecord::Called(const RecordingObject& object, const std::string& operation) {
  for (ThreadRecord* record = tOpen; record; record = record->outer_)
    record->Of(object).calls.push_back(operation);
}

void ThreadRecord::Counted(const RecordingObject& object, int change) {
  for (ThreadRecord* record = tOpen; record; record = record->outer_)
    record->Of(object).references += change;
}

void ThreadRecord::Gone(const RecordingObject& object) {
  for (ThreadRecord* record = tOpen; record; record = record->outer_)
    for (Entry& entry : record->entries_)
      if (entry.object == &object) entry.object = nullptr;
}

}  // namespace hostsim
