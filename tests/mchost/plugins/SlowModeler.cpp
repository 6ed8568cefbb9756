// A correct modeler that takes its time: each Activate waits 400 ms before it answers, as
// an operation that does real work may. A scenario on it runs longer than mchost is given
// (--timeout-ms), but no answer keeps the host waiting that long: it is slow, not hung.
#include <chrono>
#include <thread>

#include "abi/Identifiers.h"
#include "plugin/Modeler.h"

namespace {

constexpr std::chrono::milliseconds kWork{400};

class TSlowModeler : public TModeler {
 public:
  MCErr Activate() override {
    std::this_thread::sleep_for(kWork);
    return TModeler::Activate();
  }
};

}  // namespace

TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  return classId == CLSID_Modeler ? new TSlowModeler : nullptr;
}
