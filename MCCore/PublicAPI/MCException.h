// TMCException: the framework's one exception type, thrown by value.
//
// The class is exported with default visibility and every member is inline, so its
// type information, type name and virtual table are weak definitions that the loader
// merges with the host's: a host compiled separately catches it by type.
//
// Example: catching the exception of a framework operation.
//
// ```cpp
// #include "abi/I3DExModule.h"
//
// // Initialize throws TMCException kErrFailed when the host has no change channel; code
// // that calls it on its own behalf catches the exception by type.
// MCErr InitializeOrAnswer(I3DExModule* module, IMCUnknown* shell) {
//   try {
//     return module->Initialize(shell);
//   } catch (const TMCException& exception) {
//     return exception.fError;  // exception.what(): the source file that raised it
//   }
// }
// ```
#pragma once

#include "MCCore/PublicAPI/MCObject.h"
#include "abi/HostVisibleValues.h"
#include "abi/MCTypes.h"

// Base of the optional object that an exception may carry; it owns nothing here.
class TMCExceptionAttachment {
 public:
  virtual ~TMCExceptionAttachment() = default;
};

// The exception the framework throws where an invariant breaks; the host catches it by
// type.
class MC_EXPORT_TYPE TMCException : public TMCObject {
 public:
  // The result code and the place that raised it (null and 0 when there is none).
  TMCException(int error, const char* file, int line)
      : fError(error), fFile(file), fLine(line), fAttachment(nullptr) {}
  // An exception raised at one of the places abi/HostVisibleValues.h fixes.
  TMCException(int error, const TMCExceptionSource& source)
      : TMCException(error, source.fFile, source.fLine) {}

  // The copy takes over the attachment, so that exactly one of the two deletes it.
  TMCException(const TMCException& other)
      : fError(other.fError),
        fFile(other.fFile),
        fLine(other.fLine),
        fAttachment(other.fAttachment) {
    other.fAttachment = nullptr;
  }
  TMCException& operator=(const TMCException&) = delete;

  ~TMCException() {
    delete fAttachment;
    fAttachment = nullptr;
  }

  // The source file name of the place that raised the exception, or null. No message.
  virtual const char* what() const { return fFile; }

  // The result code.
  int32_t fError;
  // The name of the source file that raised the exception, not owned; or null.
  const char* fFile;
  // The line that raised it; 0 without a file.
  int32_t fLine;
  // Owned; null unless the thrower sets it.
  mutable TMCExceptionAttachment* fAttachment;
};
