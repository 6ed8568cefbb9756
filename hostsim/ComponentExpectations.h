// What a component must answer the host, as its author writes it down in a small JSON
// file: the identifiers the component answers and refuses, and per interface operation
// the value it returns, the result code, that it returns nothing, or the TMCException
// it throws (code, and line where it matters). For example:
//
//   {
//     "class": "18C73002-9988-11CF-8B99-0020AF114785",
//     "interfaces": { "IID_I3DExModule": true, "IID_IChangeListener": false },
//     "operations": {
//       "IExDataExchanger::GetResID": { "value": 999 },
//       "IExDataExchanger::GetParameter": { "result": "kErrNotImplemented" },
//       "IMFExResponder::SelfKeyUp": { "returns": true },
//       "I3DExModule::Import": { "throws": { "code": "kErrFailed", "line": 40 } }
//     }
//   }
//
// Result codes are written by the framework's names or as numbers ("0x80014001" or
// decimal). Operations and identifiers that the file does not name are not checked.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "hostsim/CaughtException.h"
#include "hostsim/RawObject.h"

namespace hostsim {

// What one operation answers.
struct ExpectedAnswer {
  enum class Kind { kValue, kResult, kReturns, kThrows };
  Kind kind = Kind::kReturns;
  int64_t number = 0;           // the value, the result code, or the thrown code
  std::optional<int32_t> line;  // kThrows: the line, when it matters
  bool operator==(const ExpectedAnswer&) const = default;
};

struct ComponentExpectations {
  std::optional<Guid> classId;
  std::map<std::string, bool> interfaces;            // "IID_I3DExModule": answered or refused
  std::map<std::string, ExpectedAnswer> operations;  // "IExDataExchanger::GetResID"

  // The expected answer of `operation`, or null when the file does not say.
  const ExpectedAnswer* Find(const std::string& operation) const;
};

// A file that cannot be read, is not JSON, or does not say what this format says.
class ExpectationsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the file at `path`. Throws ExpectationsError with "PATH:LINE:COLUMN: what is
// wrong" for malformed JSON, and "PATH: at KEY: what is wrong" for a well-formed file
// that says something this format does not.
ComponentExpectations ReadExpectations(const std::string& path);
// The file's text for `expectations`, one operation a line, in name order.
std::string WriteExpectations(const ComponentExpectations& expectations);

// What the module answered, as an expectation: a TMCException is kThrows with its code
// and line; any other exception is no answer the format can hold (null).
std::optional<ExpectedAnswer> AnswerOf(ExpectedAnswer::Kind kind, int64_t number,
                                       const std::optional<CaughtException>& thrown);

// An answer as the host reads it: "999", "0x80014001 (kErrNotImplemented)", "returned",
// "threw TMCException 0x80010005 (kErrFailed), line 132"; `withLine` whether a thrown
// line counts.
std::string DescribeAnswer(const ExpectedAnswer& answer, bool withLine);

}  // namespace hostsim
