// The host's callbacks in a component's life that the host may fail by its own exception,
// and what the contract makes of each: the exception passes back to the host through the
// operation that made the call, unchanged, and the component still gives back, by its end,
// every reference it took on the host's objects. A callback of the component's last
// Release (a component released while registered unregisters on its way out) fails
// inside the component's destruction: the component ends all the same, answering its
// Release or letting the host's exception pass back, and the process lives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

struct CallbackThrow {
  const char* name;       // "AddListener in Initialize", the check's member
  const char* object;     // the host object, as the call log names it
  const char* operation;  // its operation that throws, as RecordingObject::ThrowFrom names it
  // The operation during which it is called: an I3DExModule slot, or kRelease for the
  // component's last Release.
  int slot;
  bool initializedFirst;  // the component is initialised before that operation
};

const std::vector<CallbackThrow>& ComponentCallbackThrows();

// How the operation during which the callback threw ended, in the check's words: "threw
// the host's own exception", or for the last Release "ended" when it answered 0 or let
// the host's exception pass back; else the answer or exception itself, `answered`.
std::string DescribeCallbackEnding(const CallbackThrow& callback, bool threwHostException,
                                   bool answeredZero, const std::string& answered);
// What the host sees of a callback's throw, in the words of the check that compares it:
// how the operation ended, the host's references the module still holds at the
// component's end, and the objects left.
std::string DescribeCallbackThrow(const std::string& ended, int channelReferencesLeft,
                                  size_t objectsLeft);
// The same as the contract wants it.
std::string PredictCallbackThrow(const CallbackThrow& callback);

// The callbacks of an aggregated component's outer object that the host may fail by its
// own exception, and the host's call that reaches each: the exception passes back
// unchanged, no reference is left taken on the outer object or its responder, and no
// object is left once the host let go of what it holds (a component whose creation
// failed was never the host's to release).
struct OuterThrow {
  enum class Call {
    kAddRef,                // the component's AddRef
    kRelease,               // the component's Release, not its last
    kQueryAnswered,         // the component's QueryInterface for an interface of its own
    kQueryForwarded,        // the component's QueryInterface for one it does not answer
    kBecameFirstResponder,  // IMFExResponder::BecameFirstResponder(1)
    kCreateAnswered,        // CreateInstance under the outer object, an interface of its own
    kCreateForwarded,       // CreateInstance under the outer object, one it does not answer
  };
  const char* name;       // "AddRef in QueryInterface", the check's member
  const char* operation;  // the operation that throws, as RecordingObject::ThrowFrom names it
  Call call;
  bool responder = false;  // the outer object's responder throws, not the outer object
};

const std::vector<OuterThrow>& OuterCallbackThrows();

// What the host sees of an outer object's throw: how the call ended, the references the
// call left taken on the outer object and its responder, and the objects left once the
// host released the component (or, where its creation failed, at once).
std::string DescribeOuterThrow(const std::string& ended, int32_t referencesLeft,
                               size_t objectsLeft);
// The same as the contract wants it.
std::string PredictOuterThrow();

}  // namespace hostsim
