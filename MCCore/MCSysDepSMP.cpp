// The system-dependent back of the multiprocessing state, on the platform's processor
// count.
#include "MCCore/PublicAPI/MCSMP.h"
#include "platform/ProcessorCount.h"

namespace {
// The value at a host index address; `otherwise` when the host gives no address.
uintptr_t IndexAt(const uintptr_t* address, uintptr_t otherwise) {
  return address ? *address : otherwise;
}
}  // namespace

void InitSysDepSMP(MCBoolean askSystem) {
  gNumberOfProcessors = 0;
  if (askSystem && MPIsFullyInitialized()) {
    gNumberOfProcessors = static_cast<int32_t>(static_cast<uint32_t>(MPProcessorsScheduled()));
  }
  // A host without the SMP service gives no indices: both stay as they are (null).
  if (IShSMPUtilities* smp = gShellSMPUtilities) {
    gTLSIndex = IndexAt(smp->GetTLSIndexPtr(), gTLSIndex);
    gIsInMainSMPProcessTLSIndex = IndexAt(smp->GetIsInMainSMPProcessTLSIndexPtr(), 0);
  }
  gAtomicExchangeCS = NewCS();
  gMacLocalStorageCS = NewCS();
}

void TerminateSysDepSMP() {
  // The array's destructor frees its element storage; its operator delete returns the
  // array object to host object memory.
  if (gAllMacLocalStorage) {
    delete gAllMacLocalStorage;
    gAllMacLocalStorage = nullptr;
  }
  DeleteCS(gAtomicExchangeCS);
  gAtomicExchangeCS = nullptr;
  DeleteCS(gMacLocalStorageCS);
  gMacLocalStorageCS = nullptr;
  gTLSIndex = 0;
}
