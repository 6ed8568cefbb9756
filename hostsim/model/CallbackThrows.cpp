#include "hostsim/model/CallbackThrows.h"

#include "hostsim/interface/ComponentSlots.h"

namespace hostsim {

const std::vector<CallbackThrow>& ComponentCallbackThrows() {
  static const std::vector<CallbackThrow> throws = {
      {"GetChangeChannel in Initialize", "I3DShUtilities", "GetChangeChannel", kInitialize, false},
      {"AddListener in Initialize", "IChangeChannel", "AddListener", kInitialize, false},
      {"RemoveListener in Destroy", "IChangeChannel", "RemoveListener", kDestroy, true},
  };
  return throws;
}

std::string DescribeCallbackThrow(const std::string& ended, int channelReferencesLeft,
                                  size_t objectsLeft) {
  return ended + "; channel references left at the component's end: " +
         std::to_string(channelReferencesLeft) + "; objects left: " + std::to_string(objectsLeft);
}

std::string PredictCallbackThrow() {
  return DescribeCallbackThrow("threw the host's own exception", 0, 0);
}

const std::vector<OuterThrow>& OuterCallbackThrows() {
  using enum OuterThrow::Call;
  static const std::vector<OuterThrow> throws = {
      {"AddRef", "AddRef", kAddRef},
      {"Release", "Release", kRelease},
      {"AddRef in QueryInterface", "AddRef", kQueryAnswered},
      {"QueryInterface", "QueryInterface", kQueryForwarded},
      {"QueryInterface in BecameFirstResponder", "QueryInterface", kBecameFirstResponder},
  };
  return throws;
}

std::string DescribeOuterThrow(const std::string& ended, int32_t referencesLeft) {
  return ended + "; references left taken on the outer object and its responder: " +
         std::to_string(referencesLeft);
}

std::string PredictOuterThrow() {
  return DescribeOuterThrow("threw the host's own exception", 0);
}

}  // namespace hostsim
