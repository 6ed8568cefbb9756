// The host's shell object: its QueryInterface hands out the host's 28 services, each a
// recording object, and can be set to refuse a service or to throw on its look-up.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostsim/objects/HostException.h"
#include "hostsim/objects/MemoryService.h"
#include "hostsim/objects/RecordingObject.h"
#include "hostsim/objects/SMPService.h"
#include "hostsim/objects/ThreeDService.h"

namespace hostsim {

// What the shell throws, from the host's side, when a look-up is set to fail.
class ShellLookUpFailure : public HostException {
 public:
  explicit ShellLookUpFailure(const std::string& service)
      : HostException("the shell failed to look up " + service) {}
};

class Shell : public RecordingObject {
 public:
  Shell();

  // The shell answers the service `name` (an interface name of kServiceTable) with null
  // and kHostNoInterface.
  void Refuse(const std::string& name) { refused_.insert(name); }
  // The shell throws ShellLookUpFailure when asked for the service `name`.
  void ThrowOn(const std::string& name) { throwing_.insert(name); }
  // Every service it hands out comes with `code` as the answer: the module reads the
  // slot, not the answer (0 by default).
  void AnswerGivenWith(int32_t code) { givenAnswer_ = code; }

  MemoryService& Memory() { return memory_; }
  SMPService& SMP() { return smp_; }
  ThreeDService& ThreeD() { return threeD_; }
  // The service named `name`; every name of kServiceTable has one.
  RecordingObject& Service(const std::string& name) { return *services_.at(name); }
  // Every service, in look-up order.
  std::vector<RecordingObject*> Services() const;

 protected:
  int32_t QueryInterface(const Guid& iid, void** result) override;

 private:
  MemoryService memory_;
  SMPService smp_;
  ThreeDService threeD_;
  std::vector<std::unique_ptr<RecordingObject>> plainServices_;
  std::map<std::string, RecordingObject*, std::less<>> services_;  // found by name, copying none
  std::set<std::string> refused_;
  std::set<std::string> throwing_;
  int32_t givenAnswer_ = kHostNoError;
};

}  // namespace hostsim
