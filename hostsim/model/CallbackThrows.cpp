/*
 * Keeps two fixed tables of host callbacks that a test may make throw the host's own exception:
 * the component's callbacks on the host's change channel, each tied to the operation that makes
 * it, and the callbacks of an aggregated component's outer object or its responder. It also builds
 * the one-line text a check compares. The Predict functions feed the Describe functions a host
 * exception with nothing left, so an observed run that is formatted through the same Describe
 * functions matches the prediction only when it ended that way.
 */
#include "hostsim/model/CallbackThrows.h"

#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

const std::vector<CallbackThrow>& ComponentCallbackThrows() {
  // Built once on the first call; the returned reference stays valid for the rest of the program.
  // Entries with initializedFirst true need the component initialised before their operation.
  static const std::vector<CallbackThrow> throws = {
      {"GetChangeChannel in Initialize", "I3DShUtilities", "GetChangeChannel", kInitialize, false},
      {"AddListener in Initialize", "IChangeChannel", "AddListener", kInitialize, false},
      {"RemoveListener in Destroy", "IChangeChannel", "RemoveListener", kDestroy, true},
      {"RemoveListener at the component's end", "IChangeChannel", "RemoveListener", kRelease, true},
      // The channel's Release lets the reference go, then throws, where the module gives
      // the channel back in an operation. (Not at the component's end: an author's
      // destructor may give a reference back by hand, and a throw there ends the process.)
      {"Release in Destroy", "IChangeChannel", RecordingObject::kReleaseThenThrow, kDestroy, true},
  };
  return throws;
}

std::string DescribeCallbackEnding(const CallbackThrow& callback, bool threwHostException,
                                   bool answeredZero, const std::string& answered) {
  // The last Release has no host-visible throw to report: both a swallowed throw answered with 0
  // and a throw that passed back read "ended". Any other count, such as an answer of 1, reports
  // the answer text instead.
  if (callback.slot == kRelease) return threwHostException || answeredZero ? "ended" : answered;
  return threwHostException ? "threw the host's own exception" : answered;
}

std::string DescribeCallbackThrow(const std::string& ended, int channelReferencesLeft,
                                  size_t objectsLeft) {
  return ended + "; channel references left at the component's end: " +
         std::to_string(channelReferencesLeft) + "; objects left: " + std::to_string(objectsLeft);
}

std::string PredictCallbackThrow(const CallbackThrow& callback) {
  // With threwHostException true, kRelease entries predict "ended" and all others predict "threw
  // the host's own exception", so the empty answer text is never used.
  return DescribeCallbackThrow(DescribeCallbackEnding(callback, true, false, {}), 0, 0);
}

const std::vector<OuterThrow>& OuterCallbackThrows() {
  using enum OuterThrow::Call;
  static const std::vector<OuterThrow> throws = {
      {"AddRef", "AddRef", kAddRef},
      {"Release", "Release", kRelease},
      {"AddRef in QueryInterface", "AddRef", kQueryAnswered},
      {"QueryInterface", "QueryInterface", kQueryForwarded},
      {"QueryInterface in BecameFirstResponder", "QueryInterface", kBecameFirstResponder},
      {"AddRef in CreateInstance", "AddRef", kCreateAnswered},
      {"QueryInterface in CreateInstance", "QueryInterface", kCreateForwarded},
      // The responder's Release lets the reference go, then throws.
      {"responder's Release in BecameFirstResponder", RecordingObject::kReleaseThenThrow,
       kBecameFirstResponder, true},
  };
  return throws;
}

std::string DescribeOuterThrow(const std::string& ended, int32_t referencesLeft,
                               size_t objectsLeft) {
  return ended + "; references left taken on the outer object and its responder: " +
         std::to_string(referencesLeft) + "; objects left: " + std::to_string(objectsLeft);
}

std::string PredictOuterThrow() {
  // One prediction covers every OuterThrow entry: the exception passes back and zero references
  // and objects are left.
  return DescribeOuterThrow("threw the host's own exception", 0, 0);
}

}  // namespace hostsim
