// A library that carries the framework's module-wide objects and lets a test fill them,
// so that unloading it shows what their destruction does.
#include <memory>

#include "MCCore/PublicAPI/HostMemory.h"
#include "MCCore/PublicAPI/LoadTimeObjects.h"

// Lends the library the host's memory service, gives every array storage, hands the
// smart pointer a manager holding `item`, and sets both counted references.
extern "C" MC_EXPORT void FillLoadTimeObjects(void* memory, void* graphicContext, void* menuBar,
                                              void* item) {
  gMemoryUtilities = static_cast<IShMemoryUtilities*>(memory);
  TMCResourceFile::sOpenedFiles.SetElemCount(1);        // 8 bytes
  TMCResourceFile::sOpenLangFileList.SetElemCount(3);   // 12 bytes
  TMCSharedResource::sSharedResources.SetElemCount(2);  // 16 bytes
  TMCUIImage::sTintInfo.SetElemCount(3);                // 24 bytes

  auto* manager = new TMultiCacheBuilderManager;
  manager->fItems.SetElemCount(1);  // 8 bytes
  manager->fItems.SetElem(0, static_cast<TAssoc8x8Item*>(item));
  // The smart pointer takes an owner only when built: rebuild it around the manager.
  std::destroy_at(&TFaceSetTopologyCache::sBuilders);
  std::construct_at(&TFaceSetTopologyCache::sBuilders, manager);

  TMCGraphicContext::fgStringWidthContext = static_cast<IMCUnknown*>(graphicContext);
  TMCMenuBar::fgMainMenuBar = static_cast<IMCUnknown*>(menuBar);
}
