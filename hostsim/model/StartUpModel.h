// What the contract says a host sees of MCDllInit, and of the MCDllCleanUp after it, for
// each shell of the parameter's domain: the shell itself, shells that answer codes of
// their own while they hand out a service, refuse the services the module can do without,
// whose services answer the numbers of their domains, or whose service fails one of the
// calls of start-up by the host's own exception. Start-up's answer, the services the
// module holds afterwards, and none after clean-up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hostsim/objects/Shell.h"

namespace hostsim {

struct ShellChoice {
  std::string name = {};  // "a shell whose IsRenderingNode throws"
  // The code the shell answers while it hands out a service.
  int32_t givenAnswer = kHostNoError;
  std::vector<std::string> refused = {};  // the services it refuses
  uint8_t renderingNode = 0;         // what IsRenderingNode answers
  bool indexAddresses = false;       // the SMP service hands out its indices' addresses
  // A call of start-up into a service (its interface name and operation) that throws.
  std::string throwingService = {}, throwingOperation = {};
};

// Every shell of the domain, the shell a well-behaved host gives first.
const std::vector<ShellChoice>& ShellDomain();

// Sets `shell` up as `choice` says; `indices` lends the SMP service its two indices.
void Choose(const ShellChoice& choice, Shell& shell, uintptr_t (&indices)[2]);

struct StartUpRecord {
  bool hostExceptionPasses = false;  // the host's exception comes back in place of an answer
  int32_t code = 0;                  // MCDllInit's answer otherwise
  std::vector<std::string> held;     // the services the module holds after start-up

  // "0x00000001; held: every service". Clean-up after it leaves none held.
  std::string Describe() const;
};

StartUpRecord PredictStartUp(const ShellChoice& choice);

// The services of `shell` on which the module holds a reference, in look-up order.
std::vector<std::string> ServicesHeld(Shell& shell);
// As StartUpRecord::Describe shows a list of services.
std::string DescribeServices(const std::vector<std::string>& services);

}  // namespace hostsim
