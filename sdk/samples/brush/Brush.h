// TBrush: a sculpting brush module. It shows what a module of an author's own does with
// the framework: parameters of several types that the host reads and writes by key and as
// one buffer, hydrated from a document and dehydrated into one, a preferences buffer, a
// tool bar of its own, a copy of itself for the host, an interface of its own through
// which brushes compare, a look-up of a host service when it is initialised, the change
// channel, a name in a fixed string and a history in an array of host memory; and it stays
// correct when the host aggregates it.
#pragma once

#include "MCCore/PublicAPI/MCArray.h"
#include "MCCore/PublicAPI/MCString.h"
#include "extension/PublicAPI/BasicModule.h"

constexpr MCGUID CLSID_Brush = MCGUIDFromText("2F6E8A14-9C3B-4D57-B0E1-6A4C8D2F9375");
// The brush's own interface, which another brush asks for to compare itself with it.
constexpr MCGUID IID_IBrushInfo = MCGUIDFromText("2F6E8A14-9C3B-4D57-B0E1-6A4C8D2F9376");

// The brush's parameters, as the host stores them with a document: one plain buffer, in
// the host's byte order, its padding written as zeros.
struct TBrushParameters {
  float fRadius = 10.0f;
  float fStrength = 0.5f;
  int32_t fFalloff = 0;
  uint8_t fSmooth = 1;  // a Boolean: 0 or 1
  uint8_t fPadding[3] = {};
  double fSpacing = 0.25;  // between dabs, in radii
};

// The keys of GetParameter and SetParameter.
enum EBrushParameter : uint32_t {
  kBrushRadius = 1,
  kBrushStrength,
  kBrushFalloff,
  kBrushSmooth,
  kBrushSpacing
};

// What one brush asks of another: its parameters.
class IBrushInfo : public IMCUnknown {
 public:
  virtual void GetBrushParameters(TBrushParameters& parameters) = 0;
};

// The brush's preferences, kept by the host across sessions.
struct TBrushPreferences {
  int32_t fShowOutline = 1;
  float fOutlineWidth = 1.0f;
};

// The brush's own tool bar, as the host numbers tool bars.
constexpr int kBrushToolBar = 7;

class TBrush : public TBasicModule, public IBrushInfo {
 public:
  TBrush();

  // Answers IID_IBrushInfo as well as the module's identifiers.
  MCErr QueryInterface(const MCGUID& iid, void** result) override;
  uint32_t AddRef() override { return TBasicModule::AddRef(); }
  uint32_t Release() override { return ReleaseAs(this); }

  // IBrushInfo.
  void GetBrushParameters(TBrushParameters& parameters) override { parameters = fParameters; }

  // IExDataExchanger: a copy of the brush for the host, with the same parameters.
  void Clone(IExDataExchanger** result, IMCUnknown* outer) override;
  // Equal to another brush with the same parameters; anything else is not a brush.
  MCBoolean IsEqual(IExDataExchanger* other) override;
  // The parameters, by key and as the extension data buffer.
  MCErr GetParameter(uint32_t key, void* data) override;
  MCErr SetParameter(uint32_t key, void* data) override;
  void* GetExtensionDataBuffer() override { return &fParameters; }
  uint32_t GetParamsBufferSize() const override { return sizeof(TBrushParameters); }
  // The host wrote the buffer: values out of range are brought back into it.
  MCErr ExtensionDataChanged() override;
  int16_t GetResID() override { return 3100; }

  // I3DExModule.
  // Looks up a service of the host's, then registers as every module does.
  MCErr Initialize(IMCUnknown* shell) override;
  // The document was read into the buffer: values out of range are brought into it.
  MCErr Hydrate() override;
  // The document is being written: what the brush can make again goes.
  MCErr Dehydrate() override;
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
