// A modeler that breaks one rule of the host's contract, chosen when the plug-in is
// built (MC_FAULT), so that tests can show mchost flagging it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>

#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "MCCore/PublicAPI/MCMemory.h"
#include "abi/HostInterfaces.h"
#include "abi/HostVisibleValues.h"
#include "abi/Identifiers.h"
#include "binding/HostServices.h"
#include "plugin/Modeler.h"

namespace {

enum class Fault {
  kLeak,
  kReleaseOrder,
  kResultCode,
  kCrash,
  kHang,
  kDoubleFree,
  kForeignFree,
  kForeignException,
  kOuterRelease,
  kPartialClassCompare,
  kLockCount,
  kSelfSlotQuery,
  kFirstResponderFlag,
  kUncheckedDestroy,
  kWriteAfterFree,
  kOuterCount,
  kOuterRefusal,
  kResponderThrow,
  kHeapFallback,
  kNullDropSlot,
  kExceptionPath,
  kSafeLookUpCaught,
  kNegativeToolBar,
  kErrorPathLeak,
  kReleaseInDestroy,
  kRegisterByHand,
  kOuterIdentity,
  kDeactivateDropsChannel,
  kOuterSuccessTidied,
  kOuterAddRefSwallows,
  kReleaseInDeactivate,
  kInitializedAssertion,
  kTextbookQuery,
  kQueryHoldsItself,
  kUnregisterUnguarded,
  kChannelReleaseSwallowed,
  kResponderReleaseSwallowed,
};
constexpr Fault kFault = Fault::MC_FAULT;

// Never returns. A function of the plug-in's own, kept apart, so that the stack of the
// hang shows it with its line.
[[gnu::noinline]] void WaitForever() {
  while (true) std::this_thread::sleep_for(std::chrono::hours(1));
}

class TBrokenModeler : public TModeler {
 public:
  TBrokenModeler() {
    // One reference too many: the host's last Release never destroys the object.
    if constexpr (kFault == Fault::kLeak) AddRef();
  }
  ~TBrokenModeler() {
    // Unregisters on its way out by hand, before the base would: an exception from the
    // host's channel runs into the end of the destructor, which ends the process.
    if (kFault == Fault::kUnregisterUnguarded && fChangeChannel) {
      fChangeChannel->RemoveListener(this);
      fChangeChannel = nullptr;
    }
  }

  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    // Gives up what the result held before asking: when that is the object's own last
    // reference, the object is gone before it answers.
    if (kFault == Fault::kSelfSlotQuery && result && *result) {
      static_cast<IMCUnknown*>(*result)->Release();
      *result = nullptr;
    }
    // Textbook COM code: empties the result before it answers, without giving back the
    // reference that the slot held.
    if (kFault == Fault::kTextbookQuery && result) *result = nullptr;
    IMCUnknown* const outer = fOuterUnknown;
    // Lets the outer object answer for the identity of an aggregated object too.
    if (kFault == Fault::kOuterIdentity && outer && iid == IID_IMCUnknown)
      return outer->QueryInterface(iid, result);
    // Keeps itself alive by hand while it answers: the count raised for the look-up is
    // lowered after it, a step that an exception from the outer object skips.
    if constexpr (kFault == Fault::kQueryHoldsItself) {
      ++fRefCount;
      const MCErr rc = TModeler::QueryInterface(iid, result);
      --fRefCount;
      return rc;
    }
    const MCErr rc = TModeler::QueryInterface(iid, result);
    // Tidies every success into kNoErr, the outer object's own success code included.
    if (kFault == Fault::kOuterSuccessTidied && rc >= 0 && outer) return kNoErr;
    // Tidies every refusal into the framework's own code, the outer object's included.
    if (kFault == Fault::kOuterRefusal && rc != kNoErr && outer) return kErrNoInterface;
    // "Balances" a refusal that the outer object gave with a Release it never owed.
    if (kFault == Fault::kOuterRelease && rc != kNoErr && fOuterUnknown) fOuterUnknown->Release();
    return rc;
  }

  uint32_t AddRef() override {
    // Forwards to the outer object but answers its own count.
    if (kFault == Fault::kOuterCount && fOuterUnknown) {
      fOuterUnknown->AddRef();
      return static_cast<uint32_t>(fRefCount);
    }
    // Never lets an exception out of AddRef: the outer object's failure becomes a count.
    if (kFault == Fault::kOuterAddRefSwallows && fOuterUnknown) {
      try {
        return fOuterUnknown->AddRef();
      } catch (...) {
        return static_cast<uint32_t>(fRefCount);
      }
    }
    return TModeler::AddRef();
  }

  uint32_t Release() override {
    void* memory = this;
    uint32_t count = ReleaseAs(this);
    // Hands the object's memory back a second time once it is gone.
    if (kFault == Fault::kDoubleFree && count == 0) TMCObject::operator delete(memory);
    // Resets its state once it is gone: a write into memory the host has taken back.
    if (kFault == Fault::kWriteAfterFree && count == 0) fInitialized = false;
    return count;
  }

  int16_t GetResID() override {
    // Asserts what the host never promised, that it was initialised first, as an author's
    // assert() does (in every build): a line on standard error, then the end of the process.
    if (kFault == Fault::kInitializedAssertion && !fInitialized) {
      std::fputs("BrokenModeler.cpp: GetResID: Assertion `fInitialized' failed.\n", stderr);
      std::abort();
    }
    if constexpr (kFault == Fault::kForeignException)
      throw std::runtime_error("the resource table is not loaded");
    return TModeler::GetResID();
  }

  MCErr SavesInNativeFormat() override {
    // Hands the host memory that it never gave.
    int local = 0;
    if constexpr (kFault == Fault::kForeignFree) TMCObject::operator delete(&local);
    return TModeler::SavesInNativeFormat();
  }

  MCErr Initialize(IMCUnknown* shell) override {
    fInitialized = true;
    if constexpr (kFault == Fault::kExceptionPath) {
      // Raises again, naming the file as the compiler spells it: a path of the build
      // machine.
      try {
        return TModeler::Initialize(shell);
      } catch (const TMCException& error) {
        throw TMCException(error.fError, __FILE__, error.fLine);
      }
    }
    if constexpr (kFault == Fault::kRegisterByHand) {
      // Holds the channel by hand until it is registered: when the host's AddListener
      // throws, the channel's reference is never given back.
      if (fChangeChannel) return kNoErr;
      IChangeChannel* channel = nullptr;
      gShell3DUtilities->GetChangeChannel(&channel);
      if (!channel) throw TMCException(kErrFailed, kBasicModuleNoChangeChannelSource);
      channel->AddListener(this);
      *fChangeChannel.OutParameter() = channel;
      return kNoErr;
    }
    return TModeler::Initialize(shell);
  }

  MCErr GetToolDropCandidate(IMFDropCandidate** candidate, int tool,
                             IMFToolbarPart* part) override {
    // Empties the slot without asking whether there is one.
    if constexpr (kFault == Fault::kNullDropSlot) {
      if (*candidate) (*candidate)->Release();
      *candidate = nullptr;
      return kNoErr;
    }
    return TModeler::GetToolDropCandidate(candidate, tool, part);
  }

  MCErr Activate() override {
    if constexpr (kFault == Fault::kErrorPathLeak) {
      // Two working blocks, given back on the way out; but when the second does not come,
      // the way out forgets the first.
      void* names = MCmalloc(32);
      void* icons = MCmalloc(64);
      if (!icons) return TModeler::Activate();
      MCfree(icons);
      MCfree(names);
    }
    return TModeler::Activate();
  }

  MCErr IsToolBarActive(int toolBar) override {
    // Looks a tool bar up by its number without a bound: below zero there is none.
    if (kFault == Fault::kNegativeToolBar && toolBar < 0) {
      const volatile MCErr* noToolBar = nullptr;
      return *noToolBar;
    }
    return TModeler::IsToolBarActive(toolBar);
  }

  MCErr Destroy() override {
    if constexpr (kFault == Fault::kReleaseInDestroy) {
      // Gives up a reference it never took, the host's: the component is gone while the
      // host still holds it, and the host's next call reaches what its destruction left.
      const MCErr rc = TModeler::Destroy();
      Release();
      return rc;
    }
    if (kFault == Fault::kChannelReleaseSwallowed && fChangeChannel) {
      // Unregisters, then keeps an exception of the channel's Release from the host.
      fChangeChannel->RemoveListener(this);
      try {
        fChangeChannel = nullptr;
      } catch (...) {
      }
      return kNoErr;
    }
    if constexpr (kFault == Fault::kUncheckedDestroy) {
      // Takes an Initialize that was called for one that succeeded: without a change
      // channel from the host there is none to unregister from.
      if (!fInitialized) return kNoErr;
      fInitialized = false;
      fChangeChannel->RemoveListener(this);
      fChangeChannel = nullptr;
      return kNoErr;
    }
    if constexpr (kFault != Fault::kReleaseOrder) return TModeler::Destroy();
    // Gives the channel back first, then unregisters through a pointer it no longer holds.
    if (IChangeChannel* channel = fChangeChannel) {
      fChangeChannel = nullptr;
      channel->RemoveListener(this);
    }
    return kNoErr;
  }

  MCErr Deactivate() override {
    // Lets the change channel go while the component sleeps, though the module base owns
    // that reference and gives it back itself in Destroy.
    if (kFault == Fault::kDeactivateDropsChannel && fChangeChannel) fChangeChannel->Release();
    if constexpr (kFault == Fault::kReleaseInDeactivate) {
      // Gives up every reference, the host's among them: the component is gone when
      // Deactivate returns, and the host's next call reaches the memory it was given back.
      const MCErr rc = TModeler::Deactivate();
      while (Release() != 0) {
      }
      return rc;
    }
    return kFault == Fault::kResultCode ? kErrFailed : TModeler::Deactivate();
  }

  uint32_t GetPrefsBufferSize() const override {
    if constexpr (kFault == Fault::kCrash) {
      volatile uint32_t* nowhere = nullptr;
      return *nowhere;
    }
    return TModeler::GetPrefsBufferSize();
  }

  MCErr Hydrate() override {
    if constexpr (kFault == Fault::kHang) WaitForever();
    return TModeler::Hydrate();
  }

  void BecameFirstResponder(MCBoolean isFirst) override {
    // Holds the responder by hand: an exception from it leaves the reference behind.
    if constexpr (kFault == Fault::kResponderThrow) {
      void* responder = nullptr;
      QueryInterface(IID_IMFResponder, &responder);
      if (!responder) return;
      static_cast<IMFResponder*>(responder)->NotifyFirstResponder(isFirst);
      static_cast<IMFResponder*>(responder)->Release();
      return;
    }
    // The module base's own, but for the responder given back by the counted pointer's end,
    // which keeps an exception of its Release from the host.
    if constexpr (kFault == Fault::kResponderReleaseSwallowed) {
      TMCCountedPtr<IMFResponder> responder;
      QueryInterface(IID_IMFResponder, reinterpret_cast<void**>(responder.OutParameter()));
      if (responder) responder->NotifyFirstResponder(isFirst);
      return;
    }
    // Tells the host's responder that the component became first, whatever happened.
    TModeler::BecameFirstResponder(kFault == Fault::kFirstResponderFlag ? 1 : isFirst);
  }

 private:
  bool fInitialized = false;
};

bool IsModelerClass(const MCGUID& classId) {
  // Compares from the second word on only.
  if constexpr (kFault == Fault::kPartialClassCompare)
    return std::memcmp(reinterpret_cast<const char*>(&classId) + 4,
                       reinterpret_cast<const char*>(&CLSID_Modeler) + 4, sizeof classId - 4) == 0;
  return classId == CLSID_Modeler;
}

}  // namespace

TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (!IsModelerClass(classId)) return nullptr;
  TBrokenModeler* modeler = new TBrokenModeler;
  // Falls back on the C library when the host has no memory to give.
  if (kFault == Fault::kHeapFallback && !modeler)
    modeler = ::new (std::malloc(sizeof(TBrokenModeler))) TBrokenModeler;
  return modeler;
}
