// TBrush: a sculpting brush module. It shows what a module of an author's own does with
// the framework: parameters the host reads and writes by key and as one buffer, a
// preferences buffer, a tool bar of its own, the change channel, a name in a fixed
// string and a history in an array of host memory; and it stays correct when the host
// aggregates it.
#pragma once

#include "MCCore/PublicAPI/MCArray.h"
#include "MCCore/PublicAPI/MCString.h"
#include "extension/PublicAPI/BasicModule.h"

constexpr MCGUID CLSID_Brush = MCGUIDFromText("2F6E8A14-9C3B-4D57-B0E1-6A4C8D2F9375");

// The brush's parameters, as the host stores them with a document: one plain buffer.
struct TBrushParameters {
  float fRadius = 10.0f;
  float fStrength = 0.5f;
  int32_t fFalloff = 0;
};

// The keys of GetParameter and SetParameter.
enum EBrushParameter : uint32_t { kBrushRadius = 1, kBrushStrength, kBrushFalloff };

// The brush's preferences, kept by the host across sessions.
struct TBrushPreferences {
  int32_t fShowOutline = 1;
  float fOutlineWidth = 1.0f;
};

// The brush's own tool bar, as the host numbers tool bars.
constexpr int kBrushToolBar = 7;

class TBrush : public TBasicModule {
 public:
  TBrush();

  uint32_t Release() override { return ReleaseAs(this); }

  // IExDataExchanger: the parameters, by key and as the extension data buffer.
  MCErr GetParameter(uint32_t key, void* data) override;
  MCErr SetParameter(uint32_t key, void* data) override;
  void* GetExtensionDataBuffer() override { return &fParameters; }
  uint32_t GetParamsBufferSize() const override { return sizeof(TBrushParameters); }
  // The host wrote the buffer: values out of range are brought back into it.
  MCErr ExtensionDataChanged() override;
  int16_t GetResID() override { return 3100; }

  // I3DExModule.
  MCErr Activate() override;
  MCErr Deactivate() override;
  uint32_t GetPrefsBufferSize() const override { return sizeof(TBrushPreferences); }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}
  // Only the brush's own tool bar is active while the brush is.
  MCErr IsToolBarActive(int toolBar) override;

  // IChangeListener: remembers what changed, for the brush to redraw.
  void DataChanged(IChangeChannel* channel, uint32_t message, IMCUnknown* data) override;

 private:
  TBrushParameters fParameters;
  MCBoolean fActive = false;
  // Shown by the host in its tool tip; fixed storage, no allocation.
  TMCString15 fName;
  // The change messages not yet handled, in host memory while the brush is active.
  static constexpr uint32_t kRememberedChanges = 16;
  TMCArray<uint32_t> fPendingChanges;
};
