// A host object with a hand-built function table that records every call made on it.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "hostsim/interface/RawObject.h"
#include "hostsim/interface/ResultCodes.h"

namespace hostsim {

class RecordingObject {
 public:
  // `slotCount` slots: QueryInterface, AddRef and Release first; every slot that is not
  // set afterwards records a violation when the module calls it.
  RecordingObject(std::string name, int slotCount);
  virtual ~RecordingObject();
  RecordingObject(const RecordingObject&) = delete;
  RecordingObject& operator=(const RecordingObject&) = delete;

  // The pointer handed to the module.
  void* Raw() { return &header_; }
  // Whether `raw` is the pointer of a host object alive now: what the host finds in a
  // slot that should hold one of the module's objects, when the module put its own there.
  static bool IsHostObject(const void* raw);
  const std::string& Name() const { return name_; }
  int32_t RefCount() const { return refCount_; }
  // The identifiers that QueryInterface answers with this object itself.
  void AnswerAs(const Guid& iid) { identities_.push_back(iid); }
  // The host's freedoms in its answers: QueryInterface refuses with `code`
  // (kHostNoInterface by default), and AddRef and Release answer `base` plus the count
  // (0 by default); the module must pass such answers on or ignore them.
  void RefuseWith(int32_t code) { refusal_ = code; }
  // QueryInterface answers an identifier it knows with `code`, a success code of the
  // host's own (kHostNoError by default).
  void SucceedWith(int32_t code) { success_ = code; }
  void CountFrom(uint32_t base) { countBase_ = base; }
  // The host's freedom to fail a call by exception: while set, each call of
  // `operation` (as the call log names it: "AddListener", "Release") is recorded, then
  // throws HostException, before the object does anything else.
  // kReleaseThenThrow fails a Release after it took the reference back, as a host's
  // Release may fail on its way out: the module gave the reference back all the same.
  void ThrowFrom(const std::string& operation, bool throwing = true);
  static constexpr const char* kReleaseThenThrow = "Release, once the reference is back";
  bool Throws(const std::string& operation) const { return throwing_.count(operation) > 0; }
  // A reference that the host hands out on the object's behalf (a shell giving out one
  // of its services): counted, but not recorded, since no call crosses the interface.
  // It is taken in the call recorded last.
  void AddHostReference();
  // The CallLog indexes of the calls in which the references still held were taken
  // (AddRef, an answered QueryInterface, a reference handed out), a Release giving back
  // the latest one.
  const std::vector<size_t>& Unreturned() const { return taken_; }

 protected:
  void SetSlot(int index, Slot function) { table_[index] = function; }
  int32_t SuccessCode() const { return success_; }
  // Records a call of `operation` on this object, then throws where the host chose to
  // fail it (ThrowFrom). Every operation of a host object begins with it.
  void Called(const std::string& operation, const std::string& detail = {});

  virtual int32_t QueryInterface(const Guid& iid, void** result);
  virtual uint32_t AddRef();
  virtual uint32_t Release();

 private:
  static int32_t RawQueryInterface(void* self, const Guid& iid, void** result);
  static uint32_t RawAddRef(void* self);
  static uint32_t RawRelease(void* self);

  std::vector<Slot> table_;
  RawHeader header_;
  std::string name_;
  int32_t refCount_ = 1;
  std::vector<size_t> taken_;
  std::vector<Guid> identities_;
  int32_t refusal_ = kHostNoInterface;
  int32_t success_ = kHostNoError;
  uint32_t countBase_ = 0;
  std::set<std::string, std::less<>> throwing_;
};

// The recording object behind `raw` as a particular host class.
template <class T>
T* Host(void* raw) {
  return static_cast<T*>(OwnerOf(raw));
}

}  // namespace hostsim
