// What the host learns when an exception, not an answer, comes back from a call into the
// module: the module's own TMCException (caught by type), the host's own exception
// passing back through the module, or anything else, which no host can handle.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace hostsim {

struct CaughtException {
  enum class Kind { kModule, kHost, kForeign };

  Kind kind = Kind::kForeign;
  std::string type;                     // the thrown object's type, demangled
  std::string message;                  // what() of a std::exception; empty otherwise
  int32_t code = 0;                     // a TMCException's error code
  std::optional<std::string> file;      // a TMCException's file, none when it named none
  int32_t line = 0;                     // a TMCException's line
  std::optional<std::string> whatText;  // a TMCException's what(), none when null
};

// "TMCException 0x80010005 (kErrFailed), line 132 of BasicModule.cpp", "the host's own
// exception (...)", "std::runtime_error: what it says".
std::string DescribeException(const CaughtException& caught);

// Runs `call`; what it threw, if anything.
std::optional<CaughtException> CatchException(const std::function<void()>& call);

// What came back from a call into the module: a value, or what was thrown instead.
template <class T>
struct Answer {
  T value{};
  std::optional<CaughtException> thrown;

  bool Threw() const { return thrown.has_value(); }
  // Whether the module threw its TMCException with `code`.
  bool ThrewModuleError(int32_t code) const {
    return thrown && thrown->kind == CaughtException::Kind::kModule && thrown->code == code;
  }
};

}  // namespace hostsim
