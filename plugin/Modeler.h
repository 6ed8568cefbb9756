// TModeler: the module's one component, created by the host under CLSID_Modeler. It
// keeps no data of its own and answers with the framework's defaults except below.
#pragma once

#include "extension/PublicAPI/BasicModule.h"

// The resource identifier and the buffer sizes that the modeler reports.
constexpr int16_t kModelerResID = 999;
constexpr uint32_t kModelerPrefsBufferSize = 4;   // GetPrefsBufferSize
constexpr uint32_t kModelerParamsBufferSize = 0;  // GetParamsBufferSize

class TModeler : public TBasicModule {
 public:
  uint32_t Release() override;
  void* GetExtensionDataBuffer() override;  // null: no extension data buffer
  int16_t GetResID() override;              // kModelerResID

  uint32_t GetParamsBufferSize() const override;  // kModelerParamsBufferSize
  MCErr Activate() override;                      // 0
  MCErr Deactivate() override;                    // 0
  uint32_t GetPrefsBufferSize() const override;   // kModelerPrefsBufferSize
  // Adds no tool bar: the array is left as it was.
  void GetToolBarsInfo(TMCArray<TToolBarInfo>& toolBars) override;
};

// What the host sees of a modeler: the identity's table pointer, the count and the outer
// object, the four interface table pointers, then the change channel (64-bit targets).
static_assert(sizeof(TModeler) == 64);
