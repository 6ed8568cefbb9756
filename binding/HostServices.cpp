/*
 * Looks up the host's services into globals and gives them back, driven by one compile-time table
 * whose rows bind each global to its interface ID and release position. The table is cut into
 * safe, image and 3D groups. LookUp fills a group in table order, while Release walks positions 1
 * to n. The safe group also starts and ends the multiprocessing state.
 */
#include "binding/HostServices.h"

#include <algorithm>
#include <span>

#include "MCCore/PublicAPI/MCSMP.h"
#include "abi/Identifiers.h"

// Raw globals keep the reference QueryInterface gave until Drop releases it; the counted ones are
// emptied by assigning null.
IShUtilities* gShellUtilities = nullptr;
IShFileFormatUtilities* gFileFormatUtilities = nullptr;
IShFileUtilities* gFileUtilities = nullptr;
IShResourceUtilities* gResourceUtilities = nullptr;
TMCCountedPtr<IShNetworkUtilities> gNetworkUtilities;
IShDebugUtilities* gDebugUtilities = nullptr;
IShSafeUtilities* gShSafeUtilities = nullptr;
IShComponentUtilities* gComponentUtilities = nullptr;
IChangeManager* gChangeManager = nullptr;
IShDragAndDropUtilities* gDragAndDropUtilities = nullptr;
IShPersonalityUtilities* gPersonalityUtilities = nullptr;
IShPartUtilities* gPartUtilities = nullptr;
IShMenuUtilities* gMenuUtilities = nullptr;
IShActionManager* gActionManager = nullptr;
IShThreadUtilities* gShellThreadUtilities = nullptr;
IShMouseUtilities* gMouseUtilities = nullptr;
IShSoundUtilities* gSoundUtilities = nullptr;
IShParamUtilities* gParamUtilities = nullptr;
IMFClipboard* gClipboardUtilities = nullptr;
IShRasterLayerUtilities* gRasterLayerUtilities = nullptr;
IShColorConversionUtilities* gColorConversionUtilities = nullptr;
IShImageUtilities* gImageUtilities = nullptr;
IShPixelBucketUtilities* gPixelBucketUtilities = nullptr;
TMCCountedPtr<I3DShUtilities> gShell3DUtilities;
IShMovieUtilities* gShMovieUtilities = nullptr;
I3DDBActionServer* g3DDBActionServer = nullptr;

// Changed only by Init3DUtilities; stays false when the host provides no 3D service.
MCBoolean gIsRenderingNode = false;

namespace {

// The address the shell's QueryInterface writes the service into: the global itself.
template <class T>
void** OutSlot(T*& global) {
  // QueryInterface takes a void**, so the global's own address is reinterpreted as the slot.
  return reinterpret_cast<void**>(&global);
}
template <class T>
void** OutSlot(TMCCountedPtr<T>& global) {
  return reinterpret_cast<void**>(global.OutParameter());
}

// Gives back the global's reference, if it holds one, and empties it.
template <class T>
void Drop(T*& global) {
  // Emptied before Release, so the global never holds a reference already given back; a null
  // global is skipped.
  if (T* service = global) {
    global = nullptr;
    service->Release();
  }
}
template <class T>
void Drop(TMCCountedPtr<T>& global) {
  global = nullptr;
}

struct THostService {
  const MCGUID* fIID;
  void** (*fGlobal)();
  void (*fRelease)();
  size_t fReleasePosition;  // from 1, within the service's group
};

template <auto& kGlobal>
constexpr THostService Service(const MCGUID& iid, size_t releasePosition) {
  // Because kGlobal is a template argument, the lambdas capture nothing and convert to plain
  // function pointers, which keeps the table constexpr.
  return {&iid, [] { return OutSlot(kGlobal); }, [] { Drop(kGlobal); }, releasePosition};
}

// Every service in look-up order, with its release position within its group.
constexpr THostService kServices[] = {
    Service<gShellUtilities>(IID_IShUtilities, 9),
    Service<gFileFormatUtilities>(IID_IShFileFormatUtilities, 8),
    Service<gFileUtilities>(IID_IShFileUtilities, 7),
    Service<gResourceUtilities>(IID_IShResourceUtilities, 6),
    Service<gShellSMPUtilities>(IID_IShSMPUtilities, 2),
    Service<gNetworkUtilities>(IID_IShNetworkUtilities, 10),
    Service<gDebugUtilities>(IID_IShDebugUtilities, 4),
    Service<gMemoryUtilities>(IID_IShMemoryUtilities, 3),
    Service<gShSafeUtilities>(IID_IShSafeUtilities, 5),
    Service<gComponentUtilities>(IID_IShComponentUtilities, 1),
    Service<gChangeManager>(IID_IChangeManager, 17),
    Service<gDragAndDropUtilities>(IID_IShDragAndDropUtilities, 16),
    Service<gPersonalityUtilities>(IID_IShPersonalityUtilities, 15),
    Service<gPartUtilities>(IID_IShPartUtilities, 14),
    Service<gMenuUtilities>(IID_IShMenuUtilities, 13),
    Service<gActionManager>(IID_IShActionManager, 12),
    Service<gShellThreadUtilities>(IID_IShThreadUtilities, 11),
    Service<gMouseUtilities>(IID_IShMouseUtilities, 19),
    Service<gSoundUtilities>(IID_IShSoundUtilities, 20),
    Service<gParamUtilities>(IID_IShParamUtilities, 21),
    Service<gClipboardUtilities>(IID_IMFClipboard, 18),

    Service<gRasterLayerUtilities>(IID_IShRasterLayerUtilities, 1),
    Service<gColorConversionUtilities>(IID_IShColorConversionUtilities, 2),
    Service<gImageUtilities>(IID_IShImageUtilities, 3),
    Service<gPixelBucketUtilities>(IID_IShPixelBucketUtilities, 4),

    Service<gShell3DUtilities>(IID_I3DShUtilities, 1),
    Service<gShMovieUtilities>(IID_IShMovieUtilities, 2),
    Service<g3DDBActionServer>(IID_I3DDBActionServer, 3),
};

using TServiceGroup = std::span<const THostService>;
// The bounds follow the table's rows: 0 to 20 safe, 21 to 24 image, 25 to 27 3D; moving a row
// means moving these.
constexpr TServiceGroup kSafeServices = TServiceGroup(kServices).subspan(0, 21);
constexpr TServiceGroup kImageServices = TServiceGroup(kServices).subspan(21, 4);
constexpr TServiceGroup k3DServices = TServiceGroup(kServices).subspan(25, 3);

// Each position from 1 to the group's size names exactly one service.
constexpr bool IsReleaseOrder(TServiceGroup group) {
  // Each position 1..n must match exactly one row; with n rows, a duplicate or out-of-range
  // position leaves some count not 1, e.g. two rows at 3 among 4 give position 3 two hits.
  for (size_t position = 1; position <= group.size(); ++position) {
    const auto hits = std::count_if(group.begin(), group.end(), [position](const THostService& s) {
      return s.fReleasePosition == position;
    });
    if (hits != 1) return false;
  }
  return true;
}
// A wrong release position fails the build instead of skipping or double-releasing a service.
static_assert(IsReleaseOrder(kSafeServices) && IsReleaseOrder(kImageServices) &&
              IsReleaseOrder(k3DServices));
static_assert(std::size(kServices) == 28);

void LookUp(IMCUnknown* shell, TServiceGroup group) {
  // The answer of QueryInterface is not checked; whatever the shell writes into the slot stays.
  for (const THostService& service : group) shell->QueryInterface(*service.fIID, service.fGlobal());
}

void Release(TServiceGroup group) {
  // Position order, not table order: in the safe group gComponentUtilities goes first,
  // gShellSMPUtilities second, gMemoryUtilities third, gParamUtilities last.
  for (size_t position = 1; position <= group.size(); ++position) {
    for (const THostService& service : group) {
      if (service.fReleasePosition == position) service.fRelease();
    }
  }
}

}  // namespace

void InitSafeUtilities(IMCUnknown* shell) {
  // Without a shell nothing is looked up and the multiprocessing state is not started.
  if (!shell) return;
  LookUp(shell, kSafeServices);
  // Runs after the look-up, so gShellSMPUtilities is already set when InitSMP is called.
  InitSMP(true);
}

void InitImagesUtilities(IMCUnknown* shell) {
  if (shell) LookUp(shell, kImageServices);
}

void Init3DUtilities(IMCUnknown* shell) {
  if (shell) LookUp(shell, k3DServices);
  // A host without 3D utilities is not asked; the flag stays false.
  if (gShell3DUtilities) gIsRenderingNode = gShell3DUtilities->IsRenderingNode();
}

void CleanUpSafeUtilities() {
  Release(kSafeServices);
  TerminateSMP();
}

void CleanupImagesUtilities() {
  Release(kImageServices);
}

void Cleanup3DUtilities() {
  Release(k3DServices);
}
