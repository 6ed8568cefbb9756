// A component on the data exchanger base that does not write Release: it must not
// compile.
#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "extension/PublicAPI/BasicDataExchanger.h"

constexpr MCGUID CLSID_Exchanger = MCGUIDFromText("3E9B7C21-5A64-4D08-B1F3-92C7E0A4D5B8");

class TExchanger : public TBasicDataExchanger {
 public:
  void* GetExtensionDataBuffer() override { return nullptr; }
  uint32_t GetParamsBufferSize() const override { return 0; }
};

TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  return classId == CLSID_Exchanger ? new TExchanger : nullptr;
}
