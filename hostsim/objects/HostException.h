// What a host object throws when the host chooses to fail a call by exception: the
// host's own type, which a module lets pass back to the host untouched.
#pragma once

#include <stdexcept>
#include <string>

namespace hostsim {

class HostException : public std::runtime_error {
 public:
  explicit HostException(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace hostsim
