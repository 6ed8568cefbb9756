// The host services that the module looks up once at start-up and holds until clean-up.
//
// Each global is null at load; when set it holds exactly one reference, written by the
// shell's QueryInterface straight into it. Clean-up releases each non-null global and
// empties it. Two of them are the core's seams and are declared there: gMemoryUtilities
// with the host memory, gShellSMPUtilities with the multiprocessing state.
//
// Threads: start-up and clean-up alone write the globals, on the thread that calls
// them, with no other call into the module running. In between the globals are only
// read, from any host thread, and the module calls the services on the calling thread.
#pragma once

#include "MCCore/PublicAPI/HostMemory.h"
#include "MCCore/PublicAPI/MCCountedPtrHelper.h"
#include "MCCore/PublicAPI/MCSMP.h"
#include "abi/HostInterfaces.h"

// Looked up by InitSafeUtilities.
extern IShUtilities* gShellUtilities;
extern IShFileFormatUtilities* gFileFormatUtilities;
extern IShFileUtilities* gFileUtilities;
extern IShResourceUtilities* gResourceUtilities;
extern TMCCountedPtr<IShNetworkUtilities> gNetworkUtilities;
extern IShDebugUtilities* gDebugUtilities;
extern IShSafeUtilities* gShSafeUtilities;
extern IShComponentUtilities* gComponentUtilities;
extern IChangeManager* gChangeManager;
extern IShDragAndDropUtilities* gDragAndDropUtilities;
extern IShPersonalityUtilities* gPersonalityUtilities;
extern IShPartUtilities* gPartUtilities;
extern IShMenuUtilities* gMenuUtilities;
extern IShActionManager* gActionManager;
extern IShThreadUtilities* gShellThreadUtilities;
extern IShMouseUtilities* gMouseUtilities;
extern IShSoundUtilities* gSoundUtilities;
extern IShParamUtilities* gParamUtilities;
extern IMFClipboard* gClipboardUtilities;
// Looked up by InitImagesUtilities.
extern IShRasterLayerUtilities* gRasterLayerUtilities;
extern IShColorConversionUtilities* gColorConversionUtilities;
extern IShImageUtilities* gImageUtilities;
extern IShPixelBucketUtilities* gPixelBucketUtilities;
// Looked up by Init3DUtilities.
extern TMCCountedPtr<I3DShUtilities> gShell3DUtilities;
extern IShMovieUtilities* gShMovieUtilities;
extern I3DDBActionServer* g3DDBActionServer;

// The 3D utilities' answer to whether the host runs as a rendering node; false at load.
extern MCBoolean gIsRenderingNode;

// Each start-up function asks a non-null shell for its services in a fixed order; a
// null shell makes no call. The result codes are not read: a refused service leaves its
// global null. There is no retry and no rollback; an exception from the shell passes on.

// The 21 safe services, then InitSMP(true); a null shell starts no multiprocessing state.
void InitSafeUtilities(IMCUnknown* shell);
// The 4 image services.
void InitImagesUtilities(IMCUnknown* shell);
// The 3 3D services, then the rendering-node flag (left false without 3D utilities).
void Init3DUtilities(IMCUnknown* shell);

// Each clean-up function releases its non-null globals in its fixed order. The safe
// services' order is not the reverse of their look-up: the memory service goes third,
// and TerminateSMP follows the last release.
void CleanUpSafeUtilities();
void CleanupImagesUtilities();  // the 4 image services
void Cleanup3DUtilities();      // the 3 3D services
