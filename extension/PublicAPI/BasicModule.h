// TBasicModule: the framework's base class for modules. One object joins four
// interfaces (the data exchanger, the responder extension, the module interface and the
// change listener), is registered with the host's change channel while it is
// initialised, and gives every other operation a default. A concrete module supplies
// Release (as `return ReleaseAs(this);`), Activate, Deactivate, GetToolBarsInfo,
// GetPrefsBufferSize and GetParamsBufferSize, and overrides what else it needs.
//
// Threads: as every TBasicUnknown, one object is used by one thread at a time. Modules
// of different objects are initialised, used and destroyed on different threads at
// once: they share only what start-up stored, and call the host's services and change
// channel on the calling thread.
//
// Example: a module component and the class table that makes it.
//
// ```cpp
// #include "MCCore/PublicAPI/BasicObjectFactory.h"
//
// constexpr MCGUID CLSID_Sculptor = MCGUIDFromText("6B0C9D1E-2F34-4A5B-8C6D-7E8F90A1B2C3");
//
// class TSculptor : public TBasicModule {
//  public:
//   uint32_t Release() override { return ReleaseAs(this); }
//   uint32_t GetParamsBufferSize() const override { return 0; }
//   MCErr Activate() override { return kNoErr; }
//   MCErr Deactivate() override { return kNoErr; }
//   uint32_t GetPrefsBufferSize() const override { return 0; }
//   void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}
//   // Anything else overrides a default, here the resource and the change listener.
//   int16_t GetResID() override { return 1200; }
//   void DataChanged(IChangeChannel*, uint32_t message, IMCUnknown*) override {
//     fLastMessage = message;
//   }
//
//  private:
//   uint32_t fLastMessage = 0;
// };
//
// TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
//   return classId == CLSID_Sculptor ? new TSculptor : nullptr;
// }
// ```
#pragma once

#include "abi/I3DExModule.h"
#include "abi/IChangeListener.h"
#include "abi/IMFExResponder.h"
#include "extension/PublicAPI/BasicDataExchanger.h"

class TBasicModule : public TBasicDataExchanger,
                     public IMFExResponder,
                     public I3DExModule,
                     public IChangeListener {
 public:
  TBasicModule() = default;
  // A module still registered is unregistered before its channel reference goes, so
  // the host's channel never keeps a listener that no longer exists. An exception from
  // the channel's RemoveListener or Release is not let out of the destructor: the module
  // is gone either way.
  ~TBasicModule();

  // Answers IID_IMFExResponder and IID_I3DExModule, then as TBasicDataExchanger.
  // IChangeListener is never handed out: the host gets it only by registration.
  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    if (iid == IID_IMFExResponder) return AnswerInterface<IMFExResponder>(result, this);
    if (iid == IID_I3DExModule) return AnswerInterface<I3DExModule>(result, this);
    return TBasicDataExchanger::QueryInterface(iid, result);
  }
  uint32_t AddRef() override { return TBasicUnknown::AddRef(); }
  // Abstract, so that a module without a Release of its own does not compile; the
  // compiler's note shows this line. The body is reached only by naming it, and always
  // throws TMCException kErrFailed.
  uint32_t Release() override = 0;  // add: uint32_t Release() override { return ReleaseAs(this); }

  void* GetExtensionDataBuffer() override { return nullptr; }

  // I3DExModule.
  // Obtains a change channel from the host's 3D utilities and registers the object's
  // listener with it; does nothing when already registered. No channel (or no 3D
  // utilities): TMCException kErrFailed, and the object stays unregistered.
  MCErr Initialize(IMCUnknown* shell) override;
  // Unregisters the listener and drops the channel; does nothing when unregistered.
  MCErr Destroy() override;
  MCErr Hydrate() override { return kNoErr; }
  MCErr Dehydrate() override { return kNoErr; }
  MCErr Import(IMCUnknown* /*source*/, void* /*data*/) override { return kErrNotImplemented; }
  // The hook for derived modules.
  virtual MCErr BuildMenuBar() { return kNoErr; }
  // Calls the object's own BuildMenuBar() hook, ignores its answer, returns 0.
  MCErr BuildMenuBar(IMCMenuBar* menuBar) override;
  // Sets `room` to 0 and answers kErrNotImplemented.
  MCErr GetPreferredRoom(uint32_t& room) override;
  MCErr WantsToBeInCurrentRoom() override { return 1; }
  MCErr SubModuleClosedMainWindow(I3DShModule* /*subModule*/) override { return 1; }
  MCErr SubModuleAboutToBeDestroyed(I3DShModule* /*subModule*/) override {
    return kErrNotImplemented;
  }
  MCErr SubModuleAboutToBeHydrated(I3DShModule* /*subModule*/) override {
    return kErrNotImplemented;
  }
  MCErr HaveSubModuleActive() override { return 0; }
  MCErr AboutToCloseMainWindow() override { return kErrNotImplemented; }
  MCErr SavesInNativeFormat() override { return 0; }
  // Leaves *client as it was.
  MCErr GetDefaultPropertiesClient(IPropertiesClient** /*client*/) override { return 1; }

  // IMFExResponder.
  MCErr Receive(int /*message*/, IMFResponder* /*source*/, void* /*data*/) override {
    return kNoErr;
  }
  MCErr SelfMenuAction(int /*action*/) override { return kNoErr; }
  void SelfPrepareMenus() override {}
  MCErr SelfKeyDown(TMCPlatformEvent* /*event*/) override { return kNoErr; }
  void SelfKeyUp(TMCPlatformEvent* /*event*/) override {}
  MCErr SelfToolAction(int /*tool*/, int /*action*/) override { return kNoErr; }
  // Empties *candidate (a null address is tolerated) and answers 0.
  MCErr GetToolDropCandidate(IMFDropCandidate** candidate, int tool,
                             IMFToolbarPart* toolbar) override;
  // Empties *action, *responder and *part in this order (null addresses are tolerated),
  // leaves `tool` alone and answers 0.
  MCErr GetIndirectToolAction(IShMouseAction** action, int& tool, IMFResponder** responder,
                              IMFPart** part, const TMCPoint& where, int modifiers,
                              IMFToolbarPart* toolbar) override;

  // I3DExModule.
  // Leaves `info` alone.
  MCErr GetMainToolInfo(TModelerToolInfo& /*info*/) override { return kErrNotImplemented; }
  MCErr IsToolBarActive(int /*toolBar*/) override { return 1; }

  // IChangeListener.
  void DataChanged(IChangeChannel* /*channel*/, uint32_t /*message*/,
                   IMCUnknown* /*data*/) override {}

  // IMFExResponder: tells the host's responder, when the object's QueryInterface finds
  // one for IID_IMFResponder (the outer object's, when aggregated), that the module
  // became or stopped being first responder.
  void BecameFirstResponder(MCBoolean isFirst) override;

  // I3DExModule.
  void AddTools(int /*group*/, IMFToolGroup* /*tools*/) override {}
  void DocumentAttached() override {}

 protected:
  // The channel the listener is registered with; null while unregistered.
  TMCCountedPtr<IChangeChannel> fChangeChannel;
};
