// The module's exception type as a host compiled separately declares it: the same name
// and the same layout (table pointer, error, file, line, attachment). The module exports
// its type description under that name, so the host's handlers catch a TMCException
// thrown inside the module by type.
#pragma once

#include <cstdint>

class __attribute__((visibility("default"))) TMCException {
 public:
  // The source file name of the place that raised the exception, or null.
  virtual const char* what() const { return fFile; }

  int32_t fError;
  const char* fFile;
  int32_t fLine;
  void* fAttachment;
};
