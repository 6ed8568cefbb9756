// A module component of a plug-in author's own, on the framework's module base.
#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "extension/PublicAPI/BasicModule.h"

namespace {

constexpr MCGUID CLSID_Greeter = MCGUIDFromText("5B1D3A0E-7C42-4F1B-9E2D-6A8C0F3B7D11");

class TGreeter : public TBasicModule {
 public:
  uint32_t Release() override { return ReleaseAs(this); }
  int16_t GetResID() override { return 1200; }
  uint32_t GetParamsBufferSize() const override { return 0; }
  MCErr Activate() override { return kNoErr; }
  MCErr Deactivate() override { return kNoErr; }
  uint32_t GetPrefsBufferSize() const override { return 16; }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}
};

}  // namespace

// The plug-in's class table.
TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (classId == CLSID_Greeter) return new TGreeter;
  return nullptr;
}
