// The smallest component an author writes, so that the headers' templates are
// instantiated as an author's code instantiates them, under the same warnings.
#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "extension/PublicAPI/BasicModule.h"

namespace {

constexpr MCGUID CLSID_Smallest = MCGUIDFromText("7F3C2A91-0B64-4E5D-8A17-C4E2D9B60F38");

class TSmallest : public TBasicModule {
 public:
  uint32_t Release() override { return ReleaseAs(this); }
  uint32_t GetParamsBufferSize() const override { return 0; }
  MCErr Activate() override { return kNoErr; }
  MCErr Deactivate() override { return kNoErr; }
  uint32_t GetPrefsBufferSize() const override { return 0; }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}
};

}  // namespace

TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  return classId == CLSID_Smallest ? new TSmallest : nullptr;
}
