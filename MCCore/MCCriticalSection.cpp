#include "MCCore/MCCriticalSection.h"

TMCCriticalSection* NewCS() {
  // TMCObject's operator new answers null instead of throwing, so a refused allocation
  // builds nothing; a throwing constructor hands the memory back through the matching
  // operator delete.
  return new TMCCriticalSection;
}

void DeleteCS(TMCCriticalSection* cs) {
  if (cs) delete cs;
}
