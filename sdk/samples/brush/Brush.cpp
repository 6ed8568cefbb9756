#include "Brush.h"

#include <cstring>

#include "MCCore/PublicAPI/BasicObjectFactory.h"

namespace {

template <class T>
MCErr Copy(void* to, const T& from) {
  if (!to) return kErrFailed;
  std::memcpy(to, &from, sizeof from);
  return kNoErr;
}

template <class T>
MCErr Read(T& to, const void* from) {
  if (!from) return kErrFailed;
  std::memcpy(&to, from, sizeof to);
  return kNoErr;
}

float Clamped(float value, float low, float high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

TBrush::TBrush() {
  static constexpr char kName[] = "Soft brush";
  fName.FromText(kName, sizeof kName - 1);
}

MCErr TBrush::GetParameter(uint32_t key, void* data) {
  switch (key) {
    case kBrushRadius:
      return Copy(data, fParameters.fRadius);
    case kBrushStrength:
      return Copy(data, fParameters.fStrength);
    case kBrushFalloff:
      return Copy(data, fParameters.fFalloff);
    default:
      return TBasicModule::GetParameter(key, data);
  }
}

MCErr TBrush::SetParameter(uint32_t key, void* data) {
  MCErr result = kNoErr;
  switch (key) {
    case kBrushRadius:
      result = Read(fParameters.fRadius, data);
      break;
    case kBrushStrength:
      result = Read(fParameters.fStrength, data);
      break;
    case kBrushFalloff:
      result = Read(fParameters.fFalloff, data);
      break;
    default:
      return TBasicModule::SetParameter(key, data);
  }
  return result == kNoErr ? ExtensionDataChanged() : result;
}

MCErr TBrush::ExtensionDataChanged() {
  fParameters.fRadius = Clamped(fParameters.fRadius, 0.1f, 1000.0f);
  fParameters.fStrength = Clamped(fParameters.fStrength, 0.0f, 1.0f);
  if (fParameters.fFalloff < 0 || fParameters.fFalloff > 2) fParameters.fFalloff = 0;
  return kNoErr;
}

MCErr TBrush::Activate() {
  fActive = true;
  // Room for the changes of a while; without memory from the host the brush only
  // remembers no change.
  fPendingChanges.SetElemSpace(kRememberedChanges);
  return kNoErr;
}

MCErr TBrush::Deactivate() {
  fActive = false;
  // The changes matter only while the brush is active: their memory goes back.
  fPendingChanges.ArrayFree();
  return kNoErr;
}

MCErr TBrush::IsToolBarActive(int toolBar) {
  return toolBar == kBrushToolBar ? fActive : TBasicModule::IsToolBarActive(toolBar);
}

void TBrush::DataChanged(IChangeChannel*, uint32_t message, IMCUnknown*) {
  // Within the room taken at activation: a listener allocates nothing. What does not
  // fit is dropped, and the brush redraws in full.
  const uint32_t count = fPendingChanges.fElemCount;
  if (count < fPendingChanges.fElemSpace && fPendingChanges.SetElemCount(count + 1))
    fPendingChanges.fData[count] = message;
}

// The plug-in's class table.
TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (classId == CLSID_Brush) return new TBrush;
  return nullptr;
}
