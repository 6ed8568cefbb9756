// A component as a plug-in author writes one on the framework: a stamp tool with
// parameters of several types, its extension data buffer, a Dehydrate that stores them in
// big-endian order and a Hydrate that takes them back, a copying Clone, an IsEqual that
// asks the other exchanger for an interface of the component's own, look-ups of host
// services in Initialize, Destroy, Activate and Deactivate, a key map in host memory while
// it is active, and a block of host memory that its Release frees with it. Built correct
// (MC_FAULT=kNone), and with one author's mistake each (MC_FAULT=k...), so that tests show
// mchost passing the one and failing the others.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <thread>

#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "MCCore/PublicAPI/MCArray.h"
#include "MCCore/PublicAPI/MCCountedPtrHelper.h"
#include "MCCore/PublicAPI/MCMemory.h"
#include "abi/Identifiers.h"
#include "extension/PublicAPI/BasicModule.h"

namespace {

enum class Fault {
  kNone,
  kCloneKeepsCopy,         // Clone keeps its own reference to the copy it hands out
  kKeepsLentObject,        // IsEqual, Import and DataChanged keep what they are lent, to the end
  kReleasesLentObject,     // DataChanged releases the object it is lent
  kLeaksInActivate,        // Deactivate forgets the block Activate takes
  kModuleArrayAtUnload,    // the last stamp leaves the stamps' shared array to the unload
  kParamBytes,             // GetParameter writes the size as a double, and not the count at all
  kBufferTooSmall,         // GetParamsBufferSize leaves the mirror flag out
  kBufferTooLarge,         // GetParamsBufferSize gives the size of the whole object
  kBufferMissing,          // GetExtensionDataBuffer is the module base's, null
  kDehydrateByteOrder,     // Hydrate takes the stored bytes back without turning them round
  kActivateResets,         // Activate sets the parameters back to their defaults
  kCloneForgetsData,       // Clone makes a copy with the default parameters
  kCloneGivesItself,       // Clone hands out the original with one more reference
  kSharedScratch,          // SetParameter stages the new values in a scratch that all stamps share
  kMemoryOnOwnThread,      // Activate takes host memory on a thread the stamp starts
  kKeyAfterDeactivate,     // Deactivate frees the key map but keeps its address, which keys use
  kForgetsOutline,         // the class table leaves the outline stamp out
  kEndLeavesScratch,       // the stamp's end leaves the scratch block to Deactivate
  kReadsPastValue,         // SetParameter reads the mirror flag's one byte as a 16-bit flag
  kCloneMarksByteTooMany,  // Clone copies the marks' block with one byte too many
  kKeepsStampInfo,         // DataChanged keeps the stamp interface it asks what changed for
  kEqualKeepsUnequal,      // IsEqual keeps the stamp interface of a stamp that differs
  kCopySharesMarks,        // CopyComponentExtraData takes the source's marks block, not its marks
  kImportKeepsWhenActive,  // Import, while active, keeps the stamp interface of a source stamp
  kImportKeepsWithData,    // Import, given data, keeps the stamp interface of a source stamp
  kEqualSkipsAngle,        // IsEqual leaves the angle out of its comparison
  kCopyReleasesTwice,      // CopyComponentExtraData gives back the source stamp's interface twice
};
constexpr Fault kFault = Fault::MC_FAULT;

constexpr MCGUID CLSID_Stamp = MCGUIDFromText("7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E5F");
// A second class of the plug-in: a stamp that only outlines, made by the same code.
constexpr MCGUID CLSID_OutlineStamp = MCGUIDFromText("5E4D3C2B-1A09-4F8E-9D7C-6B5A49382716");
// The stamp's own interface, which IsEqual asks of the exchanger it is compared with, and
// CopyComponentExtraData of its source.
constexpr MCGUID IID_IStampInfo = MCGUIDFromText("7C1D2E3F-4A5B-4C6D-8E9F-0A1B2C3D4E60");

class IStampInfo : public IMCUnknown {
 public:
  virtual const void* GetStampData() = 0;
  // Where the stamp was set down last: the extra data a copy takes.
  virtual const TMCArray<uint32_t>& GetMarks() = 0;
};

// The stamp's parameters, as the host stores them: one plain buffer.
struct TStampData {
  float fSize = 2.5f;
  int32_t fCount = 3;
  double fAngle = 45.0;
  uint8_t fMirrored = 0;
  uint8_t fPadding[7] = {};
};

enum EStampParameter : uint32_t { kStampSize = 1, kStampCount, kStampAngle, kStampMirrored };

// `data` as it is stored while the stamp is dehydrated: each field in big-endian order.
TStampData TurnedRound(TStampData data) {
  auto turn = [](auto& field) {
    auto* bytes = reinterpret_cast<unsigned char*>(&field);
    std::reverse(bytes, bytes + sizeof field);
  };
  turn(data.fSize);
  turn(data.fCount);
  turn(data.fAngle);
  return data;
}

// The keys held down while the stamp is active.
constexpr uint32_t kKeyMapSize = 32;

// Where SetParameter stages new values when it stages them wrongly: one for every stamp.
TStampData& SharedScratch() {
  static TStampData scratch;
  return scratch;
}

// Asks the shell for a service and gives it back at once, as a module does to read a
// setting of the host's.
void LookUpService(IMCUnknown* shell) {
  if (!shell) return;
  IMCUnknown* utilities = nullptr;
  // The slot tells: a host may answer a success code other than 0.
  shell->QueryInterface(IID_IShUtilities, reinterpret_cast<void**>(&utilities));
  if (utilities) utilities->Release();
}

// The stamps alive in the module, and the marks they share: host memory while a stamp
// lives, freed with the last one (the module is cleaned up before it is unloaded, and
// memory freed after that no longer reaches the host).
uint32_t gStamps = 0;
TMCArray<uint32_t> gSharedMarks;

class TStamp : public TBasicModule, public IStampInfo {
 public:
  TStamp() {
    fMarks.SetElemSpace(8);
    if (gStamps++ == 0) gSharedMarks.SetElemSpace(16);
  }
  ~TStamp() {
    // A host may end the stamp while it is active, without a Deactivate first.
    if (kFault != Fault::kEndLeavesScratch) MCfree(fScratch);
    MCfree(fKeys);
    if (--gStamps == 0 && kFault != Fault::kModuleArrayAtUnload) gSharedMarks.ArrayFree();
  }

  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    if (iid == IID_IStampInfo) return AnswerInterface<IStampInfo>(result, this);
    return TBasicModule::QueryInterface(iid, result);
  }
  uint32_t AddRef() override { return TBasicModule::AddRef(); }
  uint32_t Release() override { return ReleaseAs(this); }

  const void* GetStampData() override { return &fData; }
  const TMCArray<uint32_t>& GetMarks() override { return fMarks; }

  // IExDataExchanger.
  void Clone(IExDataExchanger** result, IMCUnknown*) override {
    TMCCountedGetHelper<IExDataExchanger> slot(result);
    if (kFault == Fault::kCloneGivesItself) {
      slot = this;
      return;
    }
    TStamp* copy = new TStamp;
    if (!copy) return;  // no memory from the host: no copy
    if (kFault != Fault::kCloneForgetsData) copy->fData = fData;
    if (kFault == Fault::kCloneMarksByteTooMany && copy->fMarks.fData && fMarks.fData)
      std::memcpy(copy->fMarks.fData, fMarks.fData, fMarks.fElemSpace * sizeof(uint32_t) + 1);
    slot = copy;
    if (kFault != Fault::kCloneKeepsCopy) copy->Release();
  }
  MCBoolean IsEqual(IExDataExchanger* other) override {
    if (!other) return false;
    if (kFault == Fault::kKeepsLentObject) other->AddRef();
    IStampInfo* info = nullptr;
    if (other->QueryInterface(IID_IStampInfo, reinterpret_cast<void**>(&info)) != kNoErr || !info)
      return false;
    TStampData theirs;
    std::memcpy(&theirs, info->GetStampData(), sizeof theirs);
    if (kFault == Fault::kEqualSkipsAngle) theirs.fAngle = fData.fAngle;
    const bool equal = std::memcmp(&theirs, &fData, sizeof fData) == 0;
    if (equal || kFault != Fault::kEqualKeepsUnequal) info->Release();
    return equal;
  }
  MCErr GetParameter(uint32_t key, void* data) override {
    if (!data) return kErrFailed;
    switch (key) {
      case kStampSize:
        if (kFault == Fault::kParamBytes) {
          const double size = fData.fSize;
          std::memcpy(data, &size, sizeof size);
          return kNoErr;
        }
        std::memcpy(data, &fData.fSize, sizeof fData.fSize);
        return kNoErr;
      case kStampCount:
        if (kFault != Fault::kParamBytes) std::memcpy(data, &fData.fCount, sizeof fData.fCount);
        return kNoErr;
      case kStampAngle:
        std::memcpy(data, &fData.fAngle, sizeof fData.fAngle);
        return kNoErr;
      case kStampMirrored:
        std::memcpy(data, &fData.fMirrored, sizeof fData.fMirrored);
        return kNoErr;
      default:
        return kErrNotImplemented;
    }
  }
  // The new value is written into staged parameters, which then replace the stamp's.
  MCErr SetParameter(uint32_t key, void* data) override {
    if (!data) return kErrFailed;
    TStampData own = fData;
    TStampData& staged = kFault == Fault::kSharedScratch ? SharedScratch() : own;
    switch (key) {
      case kStampSize:
        std::memcpy(&staged.fSize, data, sizeof staged.fSize);
        break;
      case kStampCount:
        std::memcpy(&staged.fCount, data, sizeof staged.fCount);
        break;
      case kStampAngle:
        std::memcpy(&staged.fAngle, data, sizeof staged.fAngle);
        break;
      case kStampMirrored:
        // As a 16-bit flag, it takes the byte after the value into the padding.
        std::memcpy(&staged.fMirrored, data,
                    kFault == Fault::kReadsPastValue ? sizeof(uint16_t) : sizeof staged.fMirrored);
        break;
      default:
        return kErrNotImplemented;
    }
    fData = staged;
    return kNoErr;
  }
  void* GetExtensionDataBuffer() override {
    return kFault == Fault::kBufferMissing ? TBasicModule::GetExtensionDataBuffer() : &fData;
  }
  uint32_t GetParamsBufferSize() const override {
    if (kFault == Fault::kBufferTooSmall) return offsetof(TStampData, fMirrored);
    if (kFault == Fault::kBufferTooLarge) return sizeof *this;
    return sizeof(TStampData);
  }
  int16_t GetResID() override { return 4200; }
  // Another stamp's marks are copied into the stamp's own block; any other source has no
  // extra data the stamp knows.
  MCErr CopyComponentExtraData(IExDataExchanger* source) override {
    IStampInfo* info = nullptr;
    if (!source ||
        source->QueryInterface(IID_IStampInfo, reinterpret_cast<void**>(&info)) != kNoErr || !info)
      return kErrNotSupported;
    const TMCArray<uint32_t>& marks = info->GetMarks();
    if (kFault == Fault::kCopySharesMarks) {
      MCfree(fMarks.fData);
      fMarks.fData = marks.fData;
    } else if (fMarks.fData && marks.fData) {
      std::memcpy(fMarks.fData, marks.fData,
                  std::min(fMarks.fElemSpace, marks.fElemSpace) * sizeof(uint32_t));
    }
    info->Release();
    if (kFault == Fault::kCopyReleasesTwice) info->Release();
    return kNoErr;
  }

  // I3DExModule.
  MCErr Import(IMCUnknown* source, void* data) override {
    if (source && kFault == Fault::kKeepsLentObject) source->AddRef();
    // A stamp to import from is asked for its data, which the stamp does not take yet.
    IStampInfo* info = nullptr;
    if (source &&
        source->QueryInterface(IID_IStampInfo, reinterpret_cast<void**>(&info)) == kNoErr && info &&
        !(kFault == Fault::kImportKeepsWhenActive && fKeys) &&
        !(kFault == Fault::kImportKeepsWithData && data))
      info->Release();
    return kErrNotImplemented;
  }
  MCErr Initialize(IMCUnknown* shell) override {
    LookUpService(shell);
    fShell = shell;
    return TBasicModule::Initialize(shell);
  }
  MCErr Destroy() override {
    LookUpService(fShell);
    fShell = nullptr;
    return TBasicModule::Destroy();
  }
  // Dehydrated, the stamp keeps its parameters in the order it stores them.
  MCErr Dehydrate() override {
    fStored = TurnedRound(fData);
    fDehydrated = true;
    return kNoErr;
  }
  MCErr Hydrate() override {
    if (!fDehydrated) return kNoErr;
    fData = kFault == Fault::kDehydrateByteOrder ? fStored : TurnedRound(fStored);
    fDehydrated = false;
    return kNoErr;
  }
  // Active, the stamp has a scratch block of host memory for its tool.
  MCErr Activate() override {
    LookUpService(fShell);
    if (kFault == Fault::kActivateResets) fData = TStampData();
    if (!fScratch) fScratch = MCmalloc(64);
    if (kFault == Fault::kMemoryOnOwnThread)
      // A preview prepared on a thread of the stamp's own, in the host's memory.
      std::thread([] { MCfree(MCmalloc(64)); }).join();
    if (!fKeys) fKeys = static_cast<uint8_t*>(MCmalloc(kKeyMapSize));
    if (fKeys) std::memset(fKeys, 0, kKeyMapSize);
    return kNoErr;
  }
  MCErr Deactivate() override {
    LookUpService(fShell);
    if (kFault != Fault::kLeaksInActivate) MCfree(fScratch);
    fScratch = nullptr;
    MCfree(fKeys);
    if (kFault != Fault::kKeyAfterDeactivate) fKeys = nullptr;
    return kNoErr;
  }
  MCErr GetPreferredRoom(uint32_t& room) override {
    room = 3;
    return kNoErr;
  }
  uint32_t GetPrefsBufferSize() const override { return 0; }
  // The stamp's tool bars are numbered from 0; a number below that names none.
  MCErr IsToolBarActive(int toolBar) override { return toolBar >= 0 ? 1 : 0; }

  // IChangeListener: what changed may be another stamp, whose data it would take.
  void DataChanged(IChangeChannel*, uint32_t, IMCUnknown* changed) override {
    if (!changed) return;
    IStampInfo* info = nullptr;
    if (changed->QueryInterface(IID_IStampInfo, reinterpret_cast<void**>(&info)) == kNoErr &&
        info && kFault != Fault::kKeepsStampInfo)
      info->Release();
    if (kFault == Fault::kKeepsLentObject) changed->AddRef();
    if (kFault == Fault::kReleasesLentObject) changed->Release();
  }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}

  // IMFExResponder: a key is noted while the stamp is active, when the host gave memory.
  MCErr SelfKeyDown(TMCPlatformEvent*) override {
    if (fKeys) fKeys[0] = 1;
    return kNoErr;
  }

 private:
  TStampData fData;
  // The parameters as stored while dehydrated.
  TStampData fStored;
  bool fDehydrated = false;
  // The host's shell, between Initialize and Destroy; not counted, as the host outlives it.
  IMCUnknown* fShell = nullptr;
  // Where the stamp was set down last; host memory, freed with the object.
  TMCArray<uint32_t> fMarks;
  // While active: host memory, null otherwise.
  void* fScratch = nullptr;
  // The keys held down, between Activate and Deactivate; host memory.
  uint8_t* fKeys = nullptr;
};

}  // namespace

// The plug-in's class table.
TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (classId == CLSID_Stamp) return new TStamp;
  if (classId == CLSID_OutlineStamp && kFault != Fault::kForgetsOutline) return new TStamp;
  return nullptr;
}
