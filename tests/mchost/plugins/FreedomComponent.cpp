// A correct component that uses the freedoms the contract leaves an author, many at once,
// so that mchost is shown passing each of them: a ruler tool that
// - keeps a counted reference to one host service from Initialize to its own destruction
//   and to another from Initialize to Destroy, to the shell from Initialize to Destroy,
//   one more to the change channel from Initialize to its own destruction, and another,
//   which it asks the 3D utilities for itself, from Activate to Deactivate;
// - looks up a host service in an operation (BuildMenuBar) and takes host memory for a
//   moment in others (SelfMenuAction, HandleEvent, DataChanged);
// - allocates its history of values lazily, on the first SetParameter, and its key map on
//   the first key, keeps a block from its first Activate across Deactivate, and frees them
//   in its destructor;
// - has parameters but no extension data buffer, or (its second class, the marked ruler)
//   a buffer in a block it takes when it is made (and does without when the host refuses
//   it) that holds its ticks, unit and length as they were when the host asked for it,
//   while it keeps its label in itself alone, and answers an error code of its own for a
//   key it does not know;
// - copies its owned history in Clone, answers IsEqual 0 for a ruler that differs and
//   for any other exchanger, and answers two interfaces of its own, which it also asks of
//   the objects the host lends it (Import, DataChanged);
// - keeps, with a reference of its own, the last object the host lent it to import from
//   (to its end) and the last object of a change (to Destroy);
// - reads module-wide tables that never change, one built on first use, from any thread;
// - answers several operations other than the module base does, of which its
//   expectations state only some;
// - answers success codes other than 0 where an operation succeeds: 1, no error code, for a
//   value set (it shows when the ruler is next drawn), for a value the marked ruler reads
//   (its buffer holds it too), and for an Initialize or a Destroy that has nothing to do;
// - answers an error code where the host gives it no memory for its work (SelfMenuAction);
// - is known by its IExDataExchanger pointer: its identity is one of its interfaces;
// - answers by the state of its life: Activate fails before Initialize and after Destroy;
// - answers IID_IChangeListener, which the module base never hands out.
// Built correct (MC_FAULT=kNone), and with a mistake each that mchost must flag: the marked
// ruler's ExtensionDataChanged does not take back the marks the host wrote into its buffer,
// which the expectations do not say it carries (MC_FAULT=kIgnoresBuffer); the ruler answers
// IID_I3DExModule with its identity, its IExDataExchanger pointer (MC_FAULT=kSharedFace);
// it answers IID_IMCClassFactory too, with the same pointer, its expectations saying it does
// not (MC_FAULT=kAnswersFactory).
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "MCCore/PublicAPI/MCCountedPtrHelper.h"
#include "MCCore/PublicAPI/MCMemory.h"
#include "abi/Identifiers.h"
#include "extension/PublicAPI/BasicModule.h"

namespace {

enum class Fault { kNone, kIgnoresBuffer, kSharedFace, kAnswersFactory };
constexpr Fault kFault = Fault::MC_FAULT;

constexpr MCGUID CLSID_Ruler = MCGUIDFromText("3A8F61C2-9D04-4E7B-A1C5-2F6E8D9B0A14");
// The same ruler with an extension data buffer.
constexpr MCGUID CLSID_MarkedRuler = MCGUIDFromText("7B2E94D0-5C13-4A86-B2F7-1D9E3C8A6F25");
// The ruler's own interfaces: its values, and its units.
constexpr MCGUID IID_IRulerInfo = MCGUIDFromText("3A8F61C2-9D04-4E7B-A1C5-2F6E8D9B0A15");
constexpr MCGUID IID_IRulerUnits = MCGUIDFromText("3A8F61C2-9D04-4E7B-A1C5-2F6E8D9B0A16");

struct TRulerValues {
  int16_t fTicks = 10;
  uint8_t fUnit = 0;
  double fLength = 1.0;
  std::array<uint8_t, 6> fLabel = {'r', 'u', 'l', 'e', 'r', 0};

  bool operator==(const TRulerValues&) const = default;
};

// What the marked ruler's extension data buffer carries: not its label.
struct TRulerMarks {
  int16_t fTicks;
  uint8_t fUnit;
  double fLength;
};

class IRulerInfo : public IMCUnknown {
 public:
  virtual const TRulerValues* GetValues() = 0;
};
class IRulerUnits : public IMCUnknown {
 public:
  virtual double MillimetresPerUnit() = 0;
};

enum ERulerParameter : uint32_t { kTicks = 1, kUnit = 2, kLength = 3, kLabel = 4 };

// No error code, but not 0: the ruler's answer where an operation succeeds and the host
// may want to know more (a value shown only when next drawn, nothing left to do).
constexpr MCErr kNoErrNothingMore = 1;

// Millimetres per unit, by unit: module-wide, never written, read on any thread.
constexpr std::array<double, 4> kMillimetresPerUnit = {1.0, 10.0, 25.4, 1000.0};

// The history of lengths the ruler was set to, in a block of host memory it owns.
constexpr uint32_t kHistoryLength = 8;
constexpr uint32_t kKeyCount = 16;

// Tick spacing by tick count, module-wide, built on first use and never written again.
const std::array<double, 64>& TickSpacing() {
  static const std::array<double, 64> table = [] {
    std::array<double, 64> spacing{};
    for (size_t i = 1; i < spacing.size(); ++i) spacing[i] = 1.0 / static_cast<double>(i);
    return spacing;
  }();
  return table;
}

class TRuler : public TBasicModule, public IRulerInfo, public IRulerUnits {
 public:
  explicit TRuler(bool withBuffer) {
    if (withBuffer) fBuffer = static_cast<TRulerMarks*>(MCmalloc(sizeof(TRulerMarks)));
    if (fBuffer) std::memset(fBuffer, 0, sizeof(TRulerMarks));
  }
  ~TRuler() {
    MCfree(fBuffer);
    MCfree(fHistory);
    MCfree(fToolBlock);
    MCfree(fKeys);
    // The shell's utilities and the change channel are held to the ruler's end, not only
    // to Destroy.
    fUtilities = nullptr;
    fChannel = nullptr;
  }

  // Its identity is its first interface, as much COM code has it: IID_IMCUnknown is
  // answered with the IExDataExchanger pointer.
  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    if (iid == IID_IMCUnknown || (kFault == Fault::kSharedFace && iid == IID_I3DExModule) ||
        (kFault == Fault::kAnswersFactory && iid == IID_IMCClassFactory))
      return AnswerInterface<IExDataExchanger>(result, this);
    // Its change listener it hands out as any interface of its own.
    if (iid == IID_IChangeListener) return AnswerInterface<IChangeListener>(result, this);
    if (iid == IID_IRulerInfo) return AnswerInterface<IRulerInfo>(result, this);
    if (iid == IID_IRulerUnits) return AnswerInterface<IRulerUnits>(result, this);
    return TBasicModule::QueryInterface(iid, result);
  }
  uint32_t AddRef() override { return TBasicModule::AddRef(); }
  uint32_t Release() override { return ReleaseAs(this); }

  const TRulerValues* GetValues() override { return &fValues; }
  double MillimetresPerUnit() override {
    return kMillimetresPerUnit[fValues.fUnit % kMillimetresPerUnit.size()];
  }

  // IExDataExchanger.
  void Clone(IExDataExchanger** result, IMCUnknown*) override {
    TMCCountedGetHelper<IExDataExchanger> slot(result);
    TRuler* copy = new TRuler(fBuffer != nullptr);
    if (!copy) return;
    copy->fValues = fValues;
    if (fHistory) {
      copy->fHistory = static_cast<double*>(MCmalloc(kHistoryLength * sizeof(double)));
      if (copy->fHistory) std::memcpy(copy->fHistory, fHistory, kHistoryLength * sizeof(double));
    }
    slot = copy;
    copy->Release();
  }
  MCBoolean IsEqual(IExDataExchanger* other) override {
    if (!other) return false;
    IRulerInfo* info = nullptr;
    if (other->QueryInterface(IID_IRulerInfo, reinterpret_cast<void**>(&info)) != kNoErr || !info)
      return false;
    const bool equal = *info->GetValues() == fValues;
    info->Release();
    return equal;
  }
  MCErr GetParameter(uint32_t key, void* data) override {
    if (!data) return kErrFailed;
    switch (key) {
      case kTicks:
        std::memcpy(data, &fValues.fTicks, sizeof fValues.fTicks);
        break;
      case kUnit:
        std::memcpy(data, &fValues.fUnit, sizeof fValues.fUnit);
        break;
      case kLength:
        std::memcpy(data, &fValues.fLength, sizeof fValues.fLength);
        break;
      case kLabel:
        std::memcpy(data, fValues.fLabel.data(), fValues.fLabel.size());
        break;
      default:
        return kErrNotSupported;
    }
    // The marked ruler's values are in its buffer too.
    return fBuffer ? kNoErrNothingMore : kNoErr;
  }
  MCErr SetParameter(uint32_t key, void* data) override {
    if (!data) return kErrFailed;
    switch (key) {
      case kTicks:
        std::memcpy(&fValues.fTicks, data, sizeof fValues.fTicks);
        fSpacing = TickSpacing()[static_cast<uint16_t>(fValues.fTicks) % TickSpacing().size()];
        break;
      case kUnit: {
        uint8_t unit = 0;
        std::memcpy(&unit, data, sizeof unit);
        if (unit >= kMillimetresPerUnit.size()) return kErrFailed;
        fValues.fUnit = unit;
        break;
      }
      case kLength:
        std::memcpy(&fValues.fLength, data, sizeof fValues.fLength);
        NoteLength();
        break;
      case kLabel:
        std::memcpy(fValues.fLabel.data(), data, fValues.fLabel.size());
        break;
      default:
        return kErrNotSupported;
    }
    // Shown when the ruler is next drawn.
    return kNoErrNothingMore;
  }
  // The ruler's values live in the object alone: no buffer for the host.
  // The buffer holds the marks as they are when the host asks for it, and gives them back
  // to the ruler when the host says it changed it; the label is the ruler's alone.
  void* GetExtensionDataBuffer() override {
    if (fBuffer) {
      fBuffer->fTicks = fValues.fTicks;
      fBuffer->fUnit = fValues.fUnit;
      fBuffer->fLength = fValues.fLength;
    }
    return fBuffer;
  }
  MCErr ExtensionDataChanged() override {
    if (fBuffer && kFault != Fault::kIgnoresBuffer) {
      fValues.fTicks = fBuffer->fTicks;
      fValues.fUnit = fBuffer->fUnit;
      fValues.fLength = fBuffer->fLength;
    }
    return kNoErr;
  }
  uint32_t GetParamsBufferSize() const override { return fBuffer ? sizeof(TRulerMarks) : 0; }
  // An event draws the ticks through a scratch block.
  MCErr HandleEvent(int, IMFResponder*, void*) override {
    if (auto* ticks = static_cast<double*>(MCmalloc(2 * sizeof(double)))) {
      ticks[0] = 0;
      ticks[1] = fSpacing;
      MCfree(ticks);
    }
    return kNoErr;
  }
  int16_t GetResID() override { return 311; }
  int32_t GetMiniPartID() override { return 0x52554C52; }

  // I3DExModule.
  MCErr Initialize(IMCUnknown* shell) override {
    if (fChangeChannel) return kNoErrNothingMore;  // registered already
    if (shell && !fUtilities)
      shell->QueryInterface(IID_IShUtilities, reinterpret_cast<void**>(fUtilities.OutParameter()));
    if (shell && !fParams)
      shell->QueryInterface(IID_IShParamUtilities,
                            reinterpret_cast<void**>(fParams.OutParameter()));
    fShell = shell;
    const MCErr result = TBasicModule::Initialize(shell);
    fChannel = fChangeChannel.Get();
    return result;
  }
  MCErr Destroy() override {
    fLastChanged = nullptr;
    const bool registered = fChangeChannel.Get() != nullptr;
    // Unregistered first: a host exception from the channel leaves it as it was, registered.
    const MCErr result = TBasicModule::Destroy();
    fParams = nullptr;
    fShell = nullptr;
    return registered ? result : kNoErrNothingMore;
  }
  // Active, it watches the channel it asks the shell's 3D utilities for: without the shell
  // Initialize gives it, it cannot be activated.
  MCErr Activate() override {
    if (!fShell) return kErrFailed;
    if (!fToolBlock) fToolBlock = MCmalloc(48);
    if (!fWatched) {
      TMCCountedPtr<I3DShUtilities> threeD;
      fShell->QueryInterface(IID_I3DShUtilities, reinterpret_cast<void**>(threeD.OutParameter()));
      if (threeD) threeD->GetChangeChannel(fWatched.OutParameter());
    }
    return kNoErr;
  }
  MCErr Deactivate() override {
    fWatched = nullptr;
    return kNoErr;
  }
  MCErr BuildMenuBar() override {
    if (!fShell) return kNoErr;
    IMCUnknown* menus = nullptr;
    fShell->QueryInterface(IID_IShMenuUtilities, reinterpret_cast<void**>(&menus));
    if (menus) menus->Release();
    return kNoErr;
  }
  MCErr GetPreferredRoom(uint32_t& room) override {
    room = 2;
    return kNoErr;
  }
  MCErr WantsToBeInCurrentRoom() override { return 0; }
  uint32_t GetPrefsBufferSize() const override { return 16; }
  MCErr IsToolBarActive(int toolBar) override { return toolBar == 0 ? 1 : 0; }
  void GetToolBarsInfo(TMCArray<TToolBarInfo>&) override {}

  // IMFExResponder.
  // A menu action works in a scratch block: without one it fails.
  MCErr SelfMenuAction(int) override {
    void* scratch = MCmalloc(24);
    if (!scratch) return kErrFailed;
    MCfree(scratch);
    return kNoErr;
  }
  MCErr SelfToolAction(int, int) override { return 1; }
  MCErr SelfKeyDown(TMCPlatformEvent*) override {
    if (!fKeys) fKeys = static_cast<uint8_t*>(MCmalloc(kKeyCount));
    if (fKeys) std::memset(fKeys, 1, kKeyCount);
    return kNoErr;
  }

  // IChangeListener: a changed ruler's units are read through a scratch block.
  void DataChanged(IChangeChannel*, uint32_t, IMCUnknown* changed) override {
    if (!changed) return;
    fLastChanged = changed;
    IRulerUnits* units = nullptr;
    if (changed->QueryInterface(IID_IRulerUnits, reinterpret_cast<void**>(&units)) == kNoErr &&
        units) {
      if (auto* scratch = static_cast<double*>(MCmalloc(sizeof(double)))) {
        *scratch = units->MillimetresPerUnit();
        MCfree(scratch);
      }
      units->Release();
    }
  }
  // I3DExModule::Import: a source that is a ruler gives its values.
  MCErr Import(IMCUnknown* source, void*) override {
    if (!source) return kErrFailed;
    fSource = source;
    IRulerInfo* info = nullptr;
    if (source->QueryInterface(IID_IRulerInfo, reinterpret_cast<void**>(&info)) != kNoErr || !info)
      return kErrNotSupported;
    fValues = *info->GetValues();
    info->Release();
    return kNoErr;
  }

 private:
  // Notes a new length in the history, which is made on the first one.
  void NoteLength() {
    if (!fHistory) {
      fHistory = static_cast<double*>(MCmalloc(kHistoryLength * sizeof(double)));
      if (!fHistory) return;
      std::memset(fHistory, 0, kHistoryLength * sizeof(double));
    }
    fHistory[fHistoryNext++ % kHistoryLength] = fValues.fLength;
  }

  TRulerValues fValues;
  // The extension data buffer, host memory; null without one.
  TRulerMarks* fBuffer = nullptr;
  // The distance between ticks, from the module's table.
  double fSpacing = 0.1;
  // Host memory, made when first needed and freed with the ruler.
  double* fHistory = nullptr;
  uint32_t fHistoryNext = 0;
  void* fToolBlock = nullptr;
  // The shell, from Initialize to Destroy.
  TMCCountedPtr<IMCUnknown> fShell;
  // The shell's utilities, from Initialize to the ruler's end.
  TMCCountedPtr<IMCUnknown> fUtilities;
  // The parameter utilities, from Initialize to Destroy.
  TMCCountedPtr<IMCUnknown> fParams;
  // The change channel, from Initialize to the ruler's end.
  TMCCountedPtr<IChangeChannel> fChannel;
  // The change channel as the ruler asked for it, while active.
  TMCCountedPtr<IChangeChannel> fWatched;
  // The last object the host lent to import from, to the ruler's end, and the last object
  // of a change, to Destroy.
  TMCCountedPtr<IMCUnknown> fSource;
  TMCCountedPtr<IMCUnknown> fLastChanged;
  // The keys held down, made on the first key.
  uint8_t* fKeys = nullptr;
};

}  // namespace

// The plug-in's class table.
TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (classId == CLSID_Ruler) return new TRuler(false);
  if (classId == CLSID_MarkedRuler) return new TRuler(true);
  return nullptr;
}
