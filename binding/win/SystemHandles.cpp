/*
 * Closes each set handle of the global table at destruction and nulls every slot.
 */
#include "binding/win/SystemHandles.h"

#include <windows.h>

TSystemHandles gSystemHandles = {};

TSystemHandles::~TSystemHandles() {
  for (void*& handle : fHandles) {
    if (handle) CloseHandle(handle);
    handle = nullptr;
  }
}
