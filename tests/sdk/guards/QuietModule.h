// A module that supplies everything the module base leaves to it but Release, for the
// mistakes that differ in Release or in the class table.
#pragma once

#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "extension/PublicAPI/BasicModule.h"

constexpr MCGUID CLSID_Guarded = MCGUIDFromText("0C6A4E52-93D1-4B7E-A2F0-5D18C3E97B46");

class TQuietModule : public TBasicModule {
 public:
  uint32_t GetParamsBufferSize() const override { return 0; }
  MCErr Activate() override { return kNoErr; }
  MCErr Deactivate() override { return kNoErr; }
  uint32_t GetPrefsBufferSize() const override { return 0; }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}
};

// A module without a mistake of its own.
class TRightModule : public TQuietModule {
 public:
  uint32_t Release() override { return ReleaseAs(this); }
};
