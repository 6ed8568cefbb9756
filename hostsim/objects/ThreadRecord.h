// What the module did to the host's objects on one thread while a record is open: every
// call it made on each object, and how the object's reference count moved by those calls.
// A host call into the module opens one around itself, so that calls the module makes at
// the same time on other threads (the host's or its own) are not counted as this call's.
#pragma once

#include <string>
#include <vector>

namespace hostsim {

class RecordingObject;

class ThreadRecord {
 public:
  // What the record holds of one host object.
  struct Entry {
    const RecordingObject* object;   // compared only: it may be gone when the record is read
    std::string name;                // as the call log names it
    std::vector<std::string> calls;  // its operations the module called, in order
    int references = 0;              // how its count moved
    bool born = false;               // the host made it while the record was open
    // An outer object or its responder: the host's references on an aggregated component
    // are counted there.
    bool aggregation = false;
  };

  // Opens the record on the calling thread; records opened before it on the thread keep
  // recording too.
  ThreadRecord();
  ~ThreadRecord();
  ThreadRecord(const ThreadRecord&) = delete;
  ThreadRecord& operator=(const ThreadRecord&) = delete;

  // The objects touched, in the order they were first.
  const std::vector<Entry>& Entries() const { return entries_; }

  // What the host's objects tell every record open on the calling thread.
  static void Born(const RecordingObject& object);
  static void Called(const RecordingObject& object, const std::string& operation);
  static void Counted(const RecordingObject& object, int change);
  // The object is gone: a later one at its address is another.
  static void Gone(const RecordingObject& object);

 private:
  Entry& Of(const RecordingObject& object);

  std::vector<Entry> entries_;
  ThreadRecord* outer_;
};

}  // namespace hostsim
