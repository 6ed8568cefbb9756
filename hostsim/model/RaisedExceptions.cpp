/*
 * Defines the framework's known raises and checks exceptions caught at the host against them.
 * IsRaised demands an exact match with one entry. RaiseMismatch first checks the general rules.
 * Then, for a file whose base name is one of the three framework files in kFrameworkRaises, it
 * demands one of that file's listed raises. kRaisedRefCountUnderflow names no file and is left out
 * of that list.
 */
#include "hostsim/model/RaisedExceptions.h"

#include <array>

#include "hostsim/interface/ResultCodes.h"

namespace hostsim {

const RaisedException kRaisedNullObject{kErrNullObject, "MCCountedPtrHelper.h", 166};
const RaisedException kRaisedBaseRelease{kErrFailed, "BasicModule.cpp", 65};
const RaisedException kRaisedNoChangeChannel{kErrFailed, "BasicModule.cpp", 132};
const RaisedException kRaisedRefCountUnderflow{kErrRefCountUnderflow, nullptr, 0};

namespace {

const std::array<const RaisedException*, 3> kFrameworkRaises = {
    &kRaisedNullObject, &kRaisedBaseRelease, &kRaisedNoChangeChannel};

std::string BaseName(const std::string& path) {
  // Without a separator find_last_of gives npos and npos + 1 wraps to 0, so the whole string is
  // kept; "src/BasicModule.cpp" gives "BasicModule.cpp".
  return path.substr(path.find_last_of("/\\") + 1);
}

std::string Shown(const std::optional<std::string>& text) {
  return text ? "\"" + *text + "\"" : "null";
}

}  // namespace

std::string DescribeRaised(const RaisedException& raised) {
  std::string text = "threw TMCException " + DescribeCode(raised.code);
  if (!raised.file) return text;
  return text + ", line " + std::to_string(raised.line) + " of " + raised.file;
}

bool IsRaised(const std::optional<CaughtException>& caught, const RaisedException& raised) {
  if (!caught || caught->kind != CaughtException::Kind::kModule) return false;
  const std::optional<std::string> file =
      raised.file ? std::optional<std::string>(raised.file) : std::nullopt;
  // what() must equal the file, so an entry with no file also wants a null what().
  return caught->code == raised.code && caught->file == file && caught->line == raised.line &&
         caught->whatText == file;
}

std::string RaiseMismatch(const CaughtException& caught) {
  if (caught.kind != CaughtException::Kind::kModule) return {};
  if (caught.whatText != caught.file)
    return "what() answers " + Shown(caught.whatText) + ", its file is " + Shown(caught.file);
  if (!caught.file)
    return caught.line == 0 ? "" : "line " + std::to_string(caught.line) + " without a file";
  const std::string name = BaseName(*caught.file);
  bool framework = false;
  for (const RaisedException* raised : kFrameworkRaises) {
    if (name != raised->file) continue;
    framework = true;
    // The file must be the bare name: "a/BasicModule.cpp" with the right code and line still
    // fails.
    if (*caught.file == name && caught.code == raised->code && caught.line == raised->line)
      return {};
  }
  // A file that no framework raise names is the component's own and passes unexamined.
  if (!framework) return {};
  return "names " + Shown(caught.file) + ", line " + std::to_string(caught.line) + " with " +
         DescribeCode(caught.code) + ", where the framework raises no such exception";
}

}  // namespace hostsim
