// The operations of a module component that answer without changing its life state,
// each with the answer the host expects of the modeler, including the calls into the
// host that it may make (an emptied out-parameter releases what it held).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/mchost/Host.h"

namespace mchost {

// The component's interfaces, as the host holds them.
enum class Face { kDataExchanger, kResponder, kModule };

struct Comparison {
  std::string expected;
  std::string actual;
  std::vector<std::string> expectedCalls;  // "object.operation", in order
};

struct Operation {
  Face face;
  const char* name;  // "IExDataExchanger::GetResID"
  std::function<Comparison(Host& host, void* object)> run;
};

// Every such operation of IExDataExchanger, IMFExResponder and I3DExModule.
const std::vector<Operation>& ModelerOperations();

// Runs `operation` on `object` and reports it: a check against the modeler's answer
// when `expectModeler`, otherwise a note of what the component answered; a
// TMCException in place of an answer is a failure either way.
void RunOperation(Host& host, const Operation& operation, void* object, bool expectModeler);

}  // namespace mchost
