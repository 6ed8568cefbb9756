#include "extension/PublicAPI/BasicModule.h"

#include "abi/Identifiers.h"
#include "binding/HostServices.h"

TBasicModule::~TBasicModule() {
  if (!fChangeChannel) return;
  // Nothing leaves a destructor: an exception the host's channel throws from its
  // RemoveListener ends here, as one from its Release does in the counted pointer's end,
  // and the registration is gone from this side with the object.
  try {
    fChangeChannel->RemoveListener(this);
  } catch (...) {
  }
}

uint32_t TBasicModule::Release() {
  throw TMCException(kErrFailed, kBasicModuleReleaseSource);
}

MCErr TBasicModule::Initialize(IMCUnknown*) {
  if (fChangeChannel) return kNoErr;
  if (I3DShUtilities* const utilities = gShell3DUtilities)
    utilities->GetChangeChannel(fChangeChannel.OutParameter());
  if (!fChangeChannel) throw TMCException(kErrFailed, kBasicModuleNoChangeChannelSource);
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

MCErr TBasicModule::BuildMenuBar(IMCMenuBar*) {
  BuildMenuBar();
  return kNoErr;
}

MCErr TBasicModule::GetPreferredRoom(uint32_t& room) {
  room = 0;
  return kErrNotImplemented;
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

void TBasicModule::BecameFirstResponder(MCBoolean isFirst) {
  TMCCountedPtr<IMFResponder> responder;
  QueryInterface(IID_IMFResponder, reinterpret_cast<void**>(responder.OutParameter()));
  if (!responder) return;
  responder->NotifyFirstResponder(isFirst);
  // Given back here, not by the counted pointer's end, so that an exception the host's
  // Release throws passes back to the host.
  responder = nullptr;
}
