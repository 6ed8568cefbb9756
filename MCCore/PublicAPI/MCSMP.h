// The module's multiprocessing state: the processor count, copies of the host's
// per-thread storage indices, two critical sections and a per-thread storage table.
//
// Nothing in the module reads the count or the indices, enters the critical sections or
// fills the table: the state is only created at start-up and ended at clean-up. The
// portable front (InitSMP, TerminateSMP) forwards to the system-dependent back
// (InitSysDepSMP, TerminateSysDepSMP).
//
// Threads: start-up and termination write the globals, on the thread of MCDllInit and
// MCDllCleanUp; in between any host thread may read them and enter the critical
// sections.
#pragma once

#include <cstdint>

#include "MCCore/PublicAPI/MCArray.h"
#include "MCCore/PublicAPI/MCCriticalSection.h"
#include "abi/HostInterfaces.h"
#include "abi/MCTypes.h"

// One record of the per-thread storage table: the thread and its storage.
struct MacLocalStorageData {
  uint64_t fThread;  // the thread
  void* fStorage;    // its storage
};
static_assert(sizeof(MacLocalStorageData) == 16);

// The host's multiprocessing service, the state's seam to the host: null at load, set by
// the binding's start-up look-up and emptied by its clean-up, holding one reference in
// between.
extern IShSMPUtilities* gShellSMPUtilities;

// All zero at load.
extern int32_t gNumberOfProcessors;                         // processors scheduled, or 0
extern uintptr_t gTLSIndex;                                 // the host's per-thread index
extern uintptr_t gIsInMainSMPProcessTLSIndex;               // the host's in-main-process index
extern TMCCriticalSection* gAtomicExchangeCS;               // lock of the atomic exchanges
extern TMCCriticalSection* gMacLocalStorageCS;              // lock of the storage table
extern TMCArray<MacLocalStorageData>* gAllMacLocalStorage;  // set by nothing in the module

// Starts the state; `askSystem` true asks the system for the processor count.
void InitSMP(MCBoolean askSystem);
// Ends the state.
void TerminateSMP();

// Sets the processor count (0 when `askSystem` is false or the system is not ready),
// copies the values at the host SMP service's two index addresses (gTLSIndex is kept
// and gIsInMainSMPProcessTLSIndex cleared when the host gives no address, and both are
// left alone when the host has no SMP service), then creates gAtomicExchangeCS and
// gMacLocalStorageCS in that order. An exception from building a mutex passes on.
void InitSysDepSMP(MCBoolean askSystem);
// Destroys the storage table if set, then gAtomicExchangeCS and gMacLocalStorageCS in
// that order, and clears gTLSIndex.
void TerminateSysDepSMP();
