// Four operating-system handles of the DLL, null at load. Nothing in the module opens
// them; whoever does leaves them here to be closed when the DLL unloads.
#pragma once

struct TSystemHandles {
  // Closes each handle that is set, with CloseHandle.
  ~TSystemHandles();

  void* fHandles[4];
};

// Constant-initialised to null; its exit handler is registered when the DLL loads.
extern TSystemHandles gSystemHandles;
