// What a component must answer the host, as its author writes it down in a small JSON
// file: the identifiers the component answers and refuses (its own given with their
// value), and per interface operation the value it returns, the result code, that it
// returns nothing, or the TMCException it throws (code, and line where it matters), with
// what it leaves in the host's out-parameters beside it. For example:
//
//   {
//     "class": "18C73002-9988-11CF-8B99-0020AF114785",
//     "interfaces": { "IID_I3DExModule": true, "IID_IChangeListener": false,
//                     "IID_IStampInfo": { "id": "7C1D2E3F-...", "answered": true } },
//     "operations": {
//       "IExDataExchanger::GetResID": { "value": 999 },
//       "IExDataExchanger::GetParameter": { "result": "kErrNotImplemented" },
//       "I3DExModule::GetPreferredRoom": { "result": 0, "out": { "room": 3 } },
//       "IMFExResponder::SelfKeyUp": { "returns": true },
//       "I3DExModule::Import": { "throws": { "code": "kErrFailed", "line": 40 } }
//     }
//   }
//
// Result codes are written by the framework's names or as numbers ("0x80014001" or
// decimal). Operations, identifiers and out-parameters that the file does not name are
// not checked. An identifier named without its value is one the host knows (those of
// kAskableInterfaces) or written as its value; any other name is refused.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "hostsim/interface/RawObject.h"
#include "hostsim/loading/CaughtException.h"

namespace hostsim {

// What one operation answers.
struct ExpectedAnswer {
  enum class Kind { kValue, kResult, kReturns, kThrows };
  Kind kind = Kind::kReturns;
  int64_t number = 0;           // the value, the result code, or the thrown code
  std::optional<int32_t> line;  // kThrows: the line, when it matters
  // What the operation leaves in the host's out-parameters, by name, as the host reads
  // them ("room": "3"); those not named are not compared.
  std::map<std::string, std::string> out{};
  bool operator==(const ExpectedAnswer&) const = default;

  // The stated content of out-parameter `name`, or null.
  const std::string* Out(const std::string& name) const {
    auto found = out.find(name);
    return found == out.end() ? nullptr : &found->second;
  }
};

// One parameter of the component, as the host sets and gets it by key: its type, the
// bytes it takes, values it accepts, which read back as they were set, and whether IsEqual
// compares it ("compared": true), so that two components that differ in it alone are
// unequal.
struct DeclaredParameter {
  std::string type;  // "int8" ... "uint64", "float", "double", "bool", or "bytes"
  uint32_t size = 0;
  // The legal values, each as the bytes SetParameter is given and GetParameter must
  // write, with the text the file gives it.
  std::vector<std::vector<uint8_t>> values{};
  std::vector<std::string> texts{};
  // Whether the extension data buffer carries the parameter, where the author says so;
  // otherwise the host tells it from the buffer's bytes, which follow what it carries.
  std::optional<bool> inBuffer{};
  // Whether IsEqual compares the parameter, where the author says so.
  bool compared = false;
  bool operator==(const DeclaredParameter&) const = default;
};

// The bytes of a parameter of `type` ("float", ...), or none for a type without a fixed
// size ("bytes") or an unknown one.
std::optional<uint32_t> ParameterSize(const std::string& type);
// `json` (a JSON value: a number, true or false, or hexadecimal text for "bytes") as the
// bytes of a parameter of `declared`'s type, in the host's byte order; none when it is no
// value of that type.
std::optional<std::vector<uint8_t>> EncodeParameter(const DeclaredParameter& declared,
                                                    const std::string& json);
// The `declared.size` bytes at `bytes` as a value of `declared`'s type: "2.5", "-3", "true",
// "0a0b0c".
std::string DescribeParameter(const DeclaredParameter& declared, const uint8_t* bytes);

struct ComponentExpectations {
  std::optional<Guid> classId;
  std::map<std::string, bool> interfaces;            // "IID_I3DExModule": answered or refused
  std::map<std::string, Guid> identifiers;           // the component's own: "IID_IStampInfo"
  std::map<std::string, ExpectedAnswer> operations;  // "IExDataExchanger::GetResID"
  std::map<uint32_t, DeclaredParameter> parameters;  // by key

  // The expected answer of `operation`, or null when the file does not say.
  const ExpectedAnswer* Find(const std::string& operation) const;
};

// A file that cannot be read, is not JSON, or does not say what this format says.
class ExpectationsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The identifier written as `text` (XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX), or none.
std::optional<Guid> ParseIdentifier(const std::string& text);

// Reads the file at `path`, which holds one class. Throws ExpectationsError with
// "PATH:LINE:COLUMN: what is wrong" for malformed JSON, and "PATH: at KEY: what is wrong"
// for a well-formed file that says something this format does not (or holds several
// classes).
ComponentExpectations ReadExpectations(const std::string& path);
// The file's text for `expectations`, one operation a line, in name order.
std::string WriteExpectations(const ComponentExpectations& expectations);

// A plug-in with several classes keeps their expectations in one file, as a list of
// classes, each written as above and naming its class, no class twice:
//
//   {"classes": [
//     {"class": "7C1D2E3F-...", "interfaces": {...}, "operations": {...}},
//     {"class": "9A8B7C6D-...", "interfaces": {...}, "operations": {...}}
//   ]}
//
// Every class of the file at `path`: the one of a one-class file, or each of the list, in
// its order. Throws as ReadExpectations does, naming the place as "classes/1/operations".
std::vector<ComponentExpectations> ReadClassExpectations(const std::string& path);
// The expectations of `classId` in the file at `path`: a one-class file's whatever it names,
// else the class of the list that names `classId` (ExpectationsError when none does).
ComponentExpectations ReadExpectations(const std::string& path, const Guid& classId);
// The file's text for `classes`: that of WriteExpectations for one, the list for several.
std::string WriteClassExpectations(const std::vector<ComponentExpectations>& classes);

// What the module answered, as an expectation: a TMCException is kThrows with its code
// and line; any other exception is no answer the format can hold (null).
std::optional<ExpectedAnswer> AnswerOf(ExpectedAnswer::Kind kind, int64_t number,
                                       const std::optional<CaughtException>& thrown);

// An answer as the host reads it: "999", "0x80014001 (kErrNotImplemented)", "returned",
// "threw TMCException 0x80010005 (kErrFailed), line 132"; `withLine` whether a thrown
// line counts.
std::string DescribeAnswer(const ExpectedAnswer& answer, bool withLine);

}  // namespace hostsim
