// A modeler that breaks one rule of the host's contract, chosen when the plug-in is
// built (MC_FAULT), so that tests can show mchost flagging it.
#include <unistd.h>

#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "abi/Identifiers.h"
#include "plugin/Modeler.h"

namespace {

enum class Fault { kLeak, kReleaseOrder, kResultCode, kCrash, kHang, kDoubleFree, kForeignFree };
constexpr Fault kFault = Fault::MC_FAULT;

class TBrokenModeler : public TModeler {
 public:
  TBrokenModeler() {
    // One reference too many: the host's last Release never destroys the object.
    if constexpr (kFault == Fault::kLeak) AddRef();
  }

  uint32_t Release() override {
    void* memory = this;
    uint32_t count = ReleaseAs(this);
    // Hands the object's memory back a second time once it is gone.
    if (kFault == Fault::kDoubleFree && count == 0) TMCObject::operator delete(memory);
    return count;
  }

  MCErr SavesInNativeFormat() override {
    // Hands the host memory that it never gave.
    int local = 0;
    if constexpr (kFault == Fault::kForeignFree) TMCObject::operator delete(&local);
    return TModeler::SavesInNativeFormat();
  }

  MCErr Destroy() override {
    if constexpr (kFault != Fault::kReleaseOrder) return TModeler::Destroy();
    // Gives the channel back first, then unregisters through a pointer it no longer holds.
    if (IChangeChannel* channel = fChangeChannel) {
      fChangeChannel = nullptr;
      channel->RemoveListener(this);
    }
    return kNoErr;
  }

  MCErr Deactivate() override {
    return kFault == Fault::kResultCode ? kErrFailed : TModeler::Deactivate();
  }

  uint32_t GetPrefsBufferSize() const override {
    if constexpr (kFault == Fault::kCrash) {
      volatile uint32_t* nowhere = nullptr;
      return *nowhere;
    }
    return TModeler::GetPrefsBufferSize();
  }

  MCErr Hydrate() override {
    if constexpr (kFault == Fault::kHang)
      while (true) pause();
    return TModeler::Hydrate();
  }
};

}  // namespace

TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (classId == CLSID_Modeler) return new TBrokenModeler;
  return nullptr;
}
