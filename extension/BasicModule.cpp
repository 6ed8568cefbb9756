#include "extension/BasicModule.h"

#include "abi/Identifiers.h"
#include "binding/HostServices.h"

namespace {
// The source file that TBasicModule's exceptions name.
constexpr const char* kBasicModuleFile = __FILE_NAME__;
}  // namespace

TBasicModule::~TBasicModule() {
  if (fChangeChannel) fChangeChannel->RemoveListener(this);
}

MCErr TBasicModule::QueryInterface(const MCGUID& iid, void** result) {
  if (iid == IID_IMFExResponder) return AnswerInterface<IMFExResponder>(result, this);
  if (iid == IID_I3DExModule) return AnswerInterface<I3DExModule>(result, this);
  return TBasicDataExchanger::QueryInterface(iid, result);
}

uint32_t TBasicModule::Release() {
  throw TMCException(kErrFailed, kBasicModuleFile, kBasicModuleReleaseErrorLine);
}

void* TBasicModule::GetExtensionDataBuffer() {
  return nullptr;
}

MCErr TBasicModule::Initialize(IMCUnknown*) {
  if (fChangeChannel) return kNoErr;
  if (I3DShUtilities* const utilities = gShell3DUtilities)
    utilities->GetChangeChannel(fChangeChannel.OutParameter());
  if (!fChangeChannel)
    throw TMCException(kErrFailed, kBasicModuleFile, kBasicModuleNoChangeChannelErrorLine);
  fChangeChannel->AddListener(this);
  return kNoErr;
}

MCErr TBasicModule::Destroy() {
  if (fChangeChannel) {
    fChangeChannel->RemoveListener(this);
    fChangeChannel = nullptr;
  }
  return kNoErr;
}

MCErr TBasicModule::Hydrate() {
  return kNoErr;
}

MCErr TBasicModule::Dehydrate() {
  return kNoErr;
}

MCErr TBasicModule::Import(IMCUnknown*, void*) {
  return kErrNotImplemented;
}

MCErr TBasicModule::BuildMenuBar() {
  return kNoErr;
}

MCErr TBasicModule::BuildMenuBar(IMCMenuBar*) {
  BuildMenuBar();
  return kNoErr;
}

MCErr TBasicModule::GetPreferredRoom(uint32_t& room) {
  room = 0;
  return kErrNotImplemented;
}

MCErr TBasicModule::WantsToBeInCurrentRoom() {
  return 1;
}

MCErr TBasicModule::SubModuleClosedMainWindow(I3DShModule*) {
  return 1;
}

MCErr TBasicModule::SubModuleAboutToBeDestroyed(I3DShModule*) {
  return kErrNotImplemented;
}

MCErr TBasicModule::SubModuleAboutToBeHydrated(I3DShModule*) {
  return kErrNotImplemented;
}

MCErr TBasicModule::HaveSubModuleActive() {
  return 0;
}

MCErr TBasicModule::AboutToCloseMainWindow() {
  return kErrNotImplemented;
}

MCErr TBasicModule::SavesInNativeFormat() {
  return 0;
}

MCErr TBasicModule::GetDefaultPropertiesClient(IPropertiesClient**) {
  return 1;
}

MCErr TBasicModule::Receive(int, IMFResponder*, void*) {
  return kNoErr;
}

MCErr TBasicModule::SelfMenuAction(int) {
  return kNoErr;
}

void TBasicModule::SelfPrepareMenus() {}

MCErr TBasicModule::SelfKeyDown(TMCPlatformEvent*) {
  return kNoErr;
}

void TBasicModule::SelfKeyUp(TMCPlatformEvent*) {}

MCErr TBasicModule::SelfToolAction(int, int) {
  return kNoErr;
}

MCErr TBasicModule::GetToolDropCandidate(IMFDropCandidate** candidate, int, IMFToolbarPart*) {
  TMCCountedGetHelper<IMFDropCandidate>{candidate};
  return kNoErr;
}

MCErr TBasicModule::GetIndirectToolAction(IShMouseAction** action, int&, IMFResponder** responder,
                                          IMFPart** part, const TMCPoint&, int, IMFToolbarPart*) {
  TMCCountedGetHelper<IShMouseAction>{action};
  TMCCountedGetHelper<IMFResponder>{responder};
  TMCCountedGetHelper<IMFPart>{part};
  return kNoErr;
}

MCErr TBasicModule::GetMainToolInfo(TModelerToolInfo&) {
  return kErrNotImplemented;
}

MCErr TBasicModule::IsToolBarActive(int) {
  return 1;
}

void TBasicModule::DataChanged(IChangeChannel*, uint32_t, IMCUnknown*) {}

void TBasicModule::BecameFirstResponder(MCBoolean isFirst) {
  TMCCountedPtr<IMFResponder> responder;
  QueryInterface(IID_IMFResponder, reinterpret_cast<void**>(responder.OutParameter()));
  if (responder) responder->NotifyFirstResponder(isFirst);
}

void TBasicModule::AddTools(int, IMFToolGroup*) {}

void TBasicModule::DocumentAttached() {}
