// The framework's module-wide objects: built while the module loads, before the host can
// call any entry point, and destroyed when it unloads in the reverse order of their
// construction. No code of the module stores into them after load.
//
// The classes that own the static members are opaque here: the module holds only these
// members of them.
#pragma once

#include <cstdint>

#include "MCCore/PublicAPI/MCArray.h"
#include "MCCore/PublicAPI/MCCountedPtrHelper.h"
#include "MCCore/PublicAPI/MCString.h"
#include "abi/IMCUnknown.h"

// Constant-initialised: at load only their destructors are registered, and they release
// nothing.
extern const TMCString15 kNullString;             // empty
extern const TMCString15 kTintTokenText;          // "{T}"
extern const TMCString15 kScaleTokenText;         // "{S}"
extern const TMCString15 kTintChopProcTokenText;  // "{TChp}"
extern TMCString1023 gProgressString;             // empty

class TResFileReference;
class TMCSharedResourcesOfType;

// Each array is empty from load on and at unload frees its element storage, if any, and
// clears fAllocated.
class TMCResourceFile {
 public:
  static TMCPtrArray<TResFileReference> sOpenedFiles;  // the resource files open
  static TMCArray<unsigned int> sOpenLangFileList;     // the language files open
};

// The framework's shared resources (one array, empty from load on).
class TMCSharedResource {
 public:
  static TMCPtrArray<TMCSharedResourcesOfType> sSharedResources;  // by type
};

// The framework's interface images (one array, empty from load on).
class TMCUIImage {
 public:
  // An opaque 8-byte record, copied and zeroed as bytes.
  struct TTintRecord {
    uint8_t fBytes[8];  // the record
  };
  static TMCArray<TTintRecord> sTintInfo;  // the tints of the images
};

// A reference-counted item of a builder manager's array; opaque beyond its counting.
class TAssoc8x8Item : public IMCUnknown {};

// Holds counted items; deleting it releases them, and its memory goes back to the
// standard global delete, not to the host.
class TMultiCacheBuilderManager {
 public:
  TMCCountedPtrArray<TAssoc8x8Item> fItems;  // one reference held on each
};

// Null from load on; at unload the owned manager, if any, is deleted.
class TFaceSetTopologyCache {
 public:
  static TMCSmartPtr<TMultiCacheBuilderManager> sBuilders;  // the owned manager, or null
};

// Null from load on; at unload each reference that is set is released and cleared.
class TMCGraphicContext {
 public:
  static TMCCountedPtr<IMCUnknown> fgStringWidthContext;  // measures text widths
};

// Null from load on; at unload the reference, if set, is released and cleared.
class TMCMenuBar {
 public:
  static TMCCountedPtr<IMCUnknown> fgMainMenuBar;  // the host's main menu bar
};
