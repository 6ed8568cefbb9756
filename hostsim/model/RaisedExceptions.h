// Where the framework raises each TMCException that can reach a host, as the host sees
// it: the error code, the source file name and the line. A host compiled apart from the
// module knows these values from the contract, not from the module's headers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/loading/CaughtException.h"

namespace hostsim {

struct RaisedException {
  int32_t code;
  const char* file;  // null: the exception names no file
  int32_t line;      // 0 without a file
};

// A creation helper handed no object (the host gave no memory): kErrNullObject.
extern const RaisedException kRaisedNullObject;
// The module base's own Release, reached when a module supplies none: kErrFailed.
extern const RaisedException kRaisedBaseRelease;
// The module base's Initialize when the host hands out no change channel: kErrFailed.
extern const RaisedException kRaisedNoChangeChannel;
// A reference count taken below zero: kErrRefCountUnderflow, no place named.
extern const RaisedException kRaisedRefCountUnderflow;

// "threw TMCException 0x80010002 (kErrNullObject), line 166 of MCCountedPtrHelper.h".
std::string DescribeRaised(const RaisedException& raised);
// Whether `caught` is exactly `raised`: code, file (as named, not as a path), line, and
// what() answering the file.
bool IsRaised(const std::optional<CaughtException>& caught, const RaisedException& raised);
// What is wrong with a TMCException that reached the host, empty when nothing is: its
// what() must answer its file and a null file comes with line 0; one that names a file
// of the framework must name it as the framework raises it (a bare name, the line of
// one of its raises). A component's own exceptions are its author's to place.
std::string RaiseMismatch(const CaughtException& caught);

}  // namespace hostsim
