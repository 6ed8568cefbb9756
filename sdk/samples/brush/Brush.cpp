#include "Brush.h"

#include <cstring>

#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "MCCore/PublicAPI/MCCountedPtrHelper.h"
#include "abi/Identifiers.h"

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

MCErr TBrush::QueryInterface(const MCGUID& iid, void** result) {
  if (iid == IID_IBrushInfo) return AnswerInterface<IBrushInfo>(result, this);
  return TBasicModule::QueryInterface(iid, result);
}

void TBrush::Clone(IExDataExchanger** result, IMCUnknown*) {
  if (!result) return;
  TMCCountedGetHelper<IExDataExchanger> slot(result);
  TBrush* copy = new TBrush;
  if (!copy) return;  // no memory from the host: no copy, the slot emptied
  copy->fParameters = fParameters;
  slot = copy;      // the host's reference
  copy->Release();  // the creation reference
}

MCBoolean TBrush::IsEqual(IExDataExchanger* other) {
  if (!other) return false;
  IBrushInfo* brush = nullptr;
  if (other->QueryInterface(IID_IBrushInfo, reinterpret_cast<void**>(&brush)) != kNoErr || !brush)
    return false;
  TBrushParameters theirs;
  brush->GetBrushParameters(theirs);
  brush->Release();
  return theirs.fRadius == fParameters.fRadius && theirs.fStrength == fParameters.fStrength &&
         theirs.fFalloff == fParameters.fFalloff && theirs.fSmooth == fParameters.fSmooth &&
         theirs.fSpacing == fParameters.fSpacing;
}

MCErr TBrush::GetParameter(uint32_t key, void* data) {
  switch (key) {
    case kBrushRadius:
      return Copy(data, fParameters.fRadius);
    case kBrushStrength:
      return Copy(data, fParameters.fStrength);
    case kBrushFalloff:
      return Copy(data, fParameters.fFalloff);
    case kBrushSmooth:
      return Copy(data, fParameters.fSmooth);
    case kBrushSpacing:
      return Copy(data, fParameters.fSpacing);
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
    case kBrushSmooth:
      result = Read(fParameters.fSmooth, data);
      break;
    case kBrushSpacing:
      result = Read(fParameters.fSpacing, data);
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
  fParameters.fSmooth = fParameters.fSmooth != 0;
  // Written as NaN, or out of range, the spacing is the one a brush starts with.
  if (!(fParameters.fSpacing >= 0.01 && fParameters.fSpacing <= 10.0)) fParameters.fSpacing = 0.25;
  std::memset(fParameters.fPadding, 0, sizeof fParameters.fPadding);
  return kNoErr;
}

MCErr TBrush::Initialize(IMCUnknown* shell) {
  // A look-up of the brush's own, as a module makes to read a setting of the host's: the
  // reference it is given goes back when it is done.
  IMCUnknown* utilities = nullptr;
  if (shell) shell->QueryInterface(IID_IShUtilities, reinterpret_cast<void**>(&utilities));
  if (utilities) utilities->Release();
  return TBasicModule::Initialize(shell);
}

MCErr TBrush::Hydrate() {
  return ExtensionDataChanged();
}

MCErr TBrush::Dehydrate() {
  // The changes not yet handled are of the brush's session, not of the document.
  fPendingChanges.SetElemCount(0);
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
