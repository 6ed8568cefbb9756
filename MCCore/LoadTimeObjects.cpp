// Defined in one unit, so that they are built in this order and destroyed in the
// reverse one: the references, the smart pointer, the arrays, then the strings.
#include "MCCore/PublicAPI/LoadTimeObjects.h"

constinit const TMCString15 kNullString;
constinit const TMCString15 kTintTokenText("{T}");
constinit const TMCString15 kScaleTokenText("{S}");
constinit const TMCString15 kTintChopProcTokenText("{TChp}");
constinit TMCString1023 gProgressString;

// Built by their constructors at load; an empty array allocates nothing.
TMCPtrArray<TResFileReference> TMCResourceFile::sOpenedFiles;
TMCArray<unsigned int> TMCResourceFile::sOpenLangFileList;
TMCPtrArray<TMCSharedResourcesOfType> TMCSharedResource::sSharedResources;
TMCArray<TMCUIImage::TTintRecord> TMCUIImage::sTintInfo;

TMCSmartPtr<TMultiCacheBuilderManager> TFaceSetTopologyCache::sBuilders;

constinit TMCCountedPtr<IMCUnknown> TMCGraphicContext::fgStringWidthContext;
constinit TMCCountedPtr<IMCUnknown> TMCMenuBar::fgMainMenuBar;
