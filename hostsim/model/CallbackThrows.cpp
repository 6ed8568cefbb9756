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

}  // namespace hostsim
