/*
 * Runs a call into the module and turns whatever it throws into a CaughtException. That record
 * keeps the module's TMCException fields, the what() text of other exceptions, and the thrown
 * type's demangled name. DescribeException turns it into one line for the host's messages.
 */
#include "hostsim/loading/CaughtException.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

#include "hostsim/interface/ResultCodes.h"
#include "hostsim/loading/ModuleException.h"
#include "hostsim/objects/Shell.h"

namespace hostsim {
namespace {

std::string Demangled(const std::type_info* type) {
  if (!type) return "an unknown type";
  int status = 0;
  // __cxa_demangle allocates its result with malloc, so std::free releases it. On failure the
  // mangled name is shown.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? name.get() : type->name();
}

}  // namespace

std::optional<CaughtException> CatchException(const std::function<void()>& call) {
  using Kind = CaughtException::Kind;
  // Catch clauses are tried in order, so each must stay above any more general one.
  try {
    call();
  } catch (const TMCException& error) {
    CaughtException caught{Kind::kModule, "TMCException", {}, error.fError, {}, error.fLine, {}};
    // A null file pointer leaves file as none rather than an empty text.
    if (error.fFile) caught.file = error.fFile;
    if (const char* what = error.what()) caught.whatText = what;
    return caught;
  } catch (const HostException& error) {
    return CaughtException{Kind::kHost, Demangled(&typeid(error)), error.what(), 0, {}, 0, {}};
  } catch (const std::exception& error) {
    return CaughtException{Kind::kForeign, Demangled(&typeid(error)), error.what(), 0, {}, 0, {}};
  } catch (...) {
    // Without a std::exception there is no what(). The type may be unknown, which is shown as "an
    // unknown type".
    return CaughtException{
        Kind::kForeign, Demangled(abi::__cxa_current_exception_type()), {}, 0, {}, 0, {}};
  }
  // This is reached only when the call returned normally.
  return std::nullopt;
}

std::string DescribeException(const CaughtException& caught) {
  switch (caught.kind) {
    case CaughtException::Kind::kModule: {
      std::string text = "TMCException " + DescribeCode(caught.code);
      if (!caught.file) return text;
      return text + ", line " + std::to_string(caught.line) + " of " + *caught.file;
    }
    case CaughtException::Kind::kHost:
      return "the host's own exception (" + caught.message + ")";
    case CaughtException::Kind::kForeign:
      break;
  }
  // Gives the foreign type alone, or "type: message" when a what() text was caught.
  return caught.type + (caught.message.empty() ? "" : ": " + caught.message);
}

}  // namespace hostsim
