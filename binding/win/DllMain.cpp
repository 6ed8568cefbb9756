// The DLL's own entry, called by the runtime's entry after it has set itself up and run
// the load-time initialisers (process attach) and before the exit handlers run (process
// detach). There is nothing to do for any reason, thread attach and detach included.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) {
  return TRUE;
}
