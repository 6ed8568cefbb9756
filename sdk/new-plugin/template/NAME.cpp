// T@NAME@: the plug-in's module component, and the class table through which the host
// creates it.
#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "extension/PublicAPI/BasicModule.h"

namespace {

// The component's class identifier: the host asks for the component by it.
constexpr MCGUID CLSID_@NAME@ = MCGUIDFromText("@CLASS_ID@");

// The module base gives every operation of the host's interfaces a default; a module
// writes its own Release and what the base leaves open, and overrides what it needs.
class T@NAME@ : public TBasicModule {
 public:
  uint32_t Release() override { return ReleaseAs(this); }
  uint32_t GetParamsBufferSize() const override { return 0; }
  MCErr Activate() override { return kNoErr; }
  MCErr Deactivate() override { return kNoErr; }
  uint32_t GetPrefsBufferSize() const override { return 0; }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}
};

}  // namespace

// The class table: a new object with one reference for each class of the plug-in, null
// for any other identifier.
TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (classId == CLSID_@NAME@) return new T@NAME@;
  return nullptr;
}
