// A correct component whose responder is a tear-off, as COM allows: a compass that answers
// IID_IMFExResponder with a small object of its own, made for each request and freed with
// its last reference, while its identity (IID_IMCUnknown) is always the compass itself.
// Every reference on a tear-off is one on the compass too (and so, aggregated, on its outer
// object), so the compass lives while any of its tear-offs does; an outer object that lets
// the compass go while the host still holds tear-offs takes them with it. Without host memory
// for a tear-off it answers with the responder it inherits from the module base.
// Built correct (MC_FAULT=kNone), and with the tear-off's textbook mistake
// (MC_FAULT=kTearOffIdentity): it answers IID_IMCUnknown with itself, so that the compass
// has as many identities as tear-offs.
#include <cstdint>

#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "MCCore/PublicAPI/MCCountedPtrHelper.h"
#include "MCCore/PublicAPI/MCObject.h"
#include "abi/Identifiers.h"
#include "extension/PublicAPI/BasicModule.h"

namespace {

enum class Fault { kNone, kTearOffIdentity };
constexpr Fault kFault = Fault::MC_FAULT;

constexpr MCGUID CLSID_Compass = MCGUIDFromText("C4D1E5A2-6B37-4F08-9E1C-3A5B7D9F2E46");

class TResponderTearOff;

// The tear-offs alive of one compass, in a list through the tear-offs themselves.
struct TTearOffs {
  TResponderTearOff* fFirst = nullptr;
};

// The compass's responder for one request of the host: each operation is the compass's own.
class TResponderTearOff : public IMFExResponder, public TMCObject {
 public:
  // Takes one reference on `owner` for the tear-off's one reference, and joins `list`.
  TResponderTearOff(TBasicModule* owner, TTearOffs& list)
      : fOwner(owner), fList(list), fNext(list.fFirst) {
    fList.fFirst = this;
    fOwner->AddRef();
  }
  ~TResponderTearOff() {
    TResponderTearOff** link = &fList.fFirst;
    while (*link != this) link = &(*link)->fNext;
    *link = fNext;
  }
  // Frees every tear-off of `list`, whose compass goes without them.
  static void FreeAll(TTearOffs& list) {
    while (list.fFirst) delete list.fFirst;
  }

  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    if (kFault == Fault::kTearOffIdentity && result && iid == IID_IMCUnknown)
      return MCAnswerInterface<IMCUnknown>(result, this);
    return fOwner->QueryInterface(iid, result);
  }
  uint32_t AddRef() override {
    ++fCount;
    return fOwner->AddRef();
  }
  // The last reference frees the tear-off; each gives one reference on the compass back.
  uint32_t Release() override {
    TBasicModule* owner = fOwner;
    if (--fCount == 0) delete this;
    return owner->Release();
  }

  MCErr Receive(int message, IMFResponder* source, void* data) override {
    return Owner()->Receive(message, source, data);
  }
  MCErr SelfMenuAction(int action) override { return Owner()->SelfMenuAction(action); }
  void SelfPrepareMenus() override { Owner()->SelfPrepareMenus(); }
  MCErr SelfKeyDown(TMCPlatformEvent* event) override { return Owner()->SelfKeyDown(event); }
  void SelfKeyUp(TMCPlatformEvent* event) override { Owner()->SelfKeyUp(event); }
  MCErr SelfToolAction(int tool, int action) override {
    return Owner()->SelfToolAction(tool, action);
  }
  MCErr GetToolDropCandidate(IMFDropCandidate** candidate, int tool,
                             IMFToolbarPart* toolbar) override {
    return Owner()->GetToolDropCandidate(candidate, tool, toolbar);
  }
  MCErr GetIndirectToolAction(IShMouseAction** action, int& tool, IMFResponder** responder,
                              IMFPart** part, const TMCPoint& where, int modifiers,
                              IMFToolbarPart* toolbar) override {
    return Owner()->GetIndirectToolAction(action, tool, responder, part, where, modifiers, toolbar);
  }
  void BecameFirstResponder(MCBoolean isFirst) override { Owner()->BecameFirstResponder(isFirst); }

 private:
  IMFExResponder* Owner() const { return fOwner; }

  TBasicModule* fOwner;
  TTearOffs& fList;
  TResponderTearOff* fNext;
  int32_t fCount = 1;
};

class TCompass : public TBasicModule {
 public:
  ~TCompass() { TResponderTearOff::FreeAll(fTearOffs); }

  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    if (result && iid == IID_IMFExResponder) {
      // The host's slot is emptied only once the tear-off holds the compass, so that a
      // slot holding the compass's last reference keeps it alive.
      if (auto* tearOff = new TResponderTearOff(this, fTearOffs)) {
        TMCCountedCreateHelper<IMFExResponder>(reinterpret_cast<IMFExResponder**>(result)) =
            tearOff;
        return kNoErr;
      }
    }
    return TBasicModule::QueryInterface(iid, result);
  }
  uint32_t AddRef() override { return TBasicModule::AddRef(); }
  uint32_t Release() override { return ReleaseAs(this); }

  uint32_t GetParamsBufferSize() const override { return 0; }
  MCErr Activate() override { return kNoErr; }
  MCErr Deactivate() override { return kNoErr; }
  uint32_t GetPrefsBufferSize() const override { return 0; }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}
  int16_t GetResID() override { return 412; }
  // The needle turns with the tool.
  MCErr SelfToolAction(int, int) override { return kNoErr; }

 private:
  TTearOffs fTearOffs;
};

}  // namespace

// The plug-in's class table.
TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (classId == CLSID_Compass) return new TCompass;
  return nullptr;
}
