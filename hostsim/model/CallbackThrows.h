// The host's callbacks in a component's life that the host may fail by its own exception,
// and what the contract makes of each: the exception passes back to the host through the
// operation that made the call, unchanged, and the component still gives back, by its end,
// every reference it took on the host's objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

struct CallbackThrow {
  const char* name;       // "AddListener in Initialize", the check's member
  const char* object;     // the host object, as the call log names it
  const char* operation;  // its operation that throws
  int slot;               // the I3DExModule operation during which it is called
  bool initializedFirst;  // the component is initialised before that operation
};

const std::vector<CallbackThrow>& ComponentCallbackThrows();

// What the host sees of a callback's throw, in the words of the check that compares it:
// how the operation ended, the host's references the module still holds at the
// component's end, and the objects left.
std::string DescribeCallbackThrow(const std::string& ended, int channelReferencesLeft,
                                  size_t objectsLeft);
// The same as the contract wants it.
std::string PredictCallbackThrow();

// The callbacks of an aggregated component's outer object that the host may fail by its
// own exception, and the host's call that reaches each: the exception passes back
// unchanged, and no reference is left taken on the outer object or its responder.
struct OuterThrow {
  enum class Call {
    kAddRef,                // the component's AddRef
    kRelease,               // the component's Release, not its last
    kQueryAnswered,         // the component's QueryInterface for an interface of its own
    kQueryForwarded,        // the component's QueryInterface for one it does not answer
    kBecameFirstResponder,  // IMFExResponder::BecameFirstResponder(1)
  };
  const char* name;       // "AddRef in QueryInterface", the check's member
  const char* operation;  // the outer object's operation that throws
  Call call;
};

const std::vector<OuterThrow>& OuterCallbackThrows();

// What the host sees of an outer object's throw: how the call ended, and the references
// the call left taken on the outer object and its responder.
std::string DescribeOuterThrow(const std::string& ended, int32_t referencesLeft);
// The same as the contract wants it.
std::string PredictOuterThrow();

}  // namespace hostsim
