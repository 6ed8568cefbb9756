#include "MCCore/PublicAPI/MCCriticalSection.h"

#include "MCCore/internal/MCThreadSanitizerMutex.h"

TMCCriticalSection::TMCCriticalSection() {
  MCThreadSanitizerMutexCreated(&fMutex);
}

TMCCriticalSection::~TMCCriticalSection() {
  MCThreadSanitizerMutexDestroyed(&fMutex);
}

void TMCCriticalSection::Enter() {
  MCThreadSanitizerBeforeLock(&fMutex);
  fMutex.Lock();
  MCThreadSanitizerAfterLock(&fMutex);
}

void TMCCriticalSection::Leave() {
  MCThreadSanitizerBeforeUnlock(&fMutex);
  fMutex.Unlock();
  MCThreadSanitizerAfterUnlock(&fMutex);
}

TMCCriticalSection* NewCS() {
  // TMCObject's operator new answers null instead of throwing, so a refused allocation
  // builds nothing; a throwing constructor hands the memory back through the matching
  // operator delete.
  return new TMCCriticalSection;
}

void DeleteCS(TMCCriticalSection* cs) {
  if (cs) delete cs;
}
