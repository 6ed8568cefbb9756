/*
 * Defines the multiprocessing globals, null or zero at load; InitSMP and TerminateSMP only forward
 * to InitSysDepSMP and TerminateSysDepSMP.
 */
#include "MCCore/PublicAPI/MCSMP.h"

IShSMPUtilities* gShellSMPUtilities = nullptr;

int32_t gNumberOfProcessors = 0;
uintptr_t gTLSIndex = 0;
uintptr_t gIsInMainSMPProcessTLSIndex = 0;
TMCCriticalSection* gAtomicExchangeCS = nullptr;
TMCCriticalSection* gMacLocalStorageCS = nullptr;
TMCArray<MacLocalStorageData>* gAllMacLocalStorage = nullptr;

// With askSystem false, the processor count stays 0.
void InitSMP(MCBoolean askSystem) {
  InitSysDepSMP(askSystem);
}

void TerminateSMP() {
  TerminateSysDepSMP();
}
