// The plug-in's table of creatable classes: the one place that maps a class identifier
// to a new object.
#include "MCCore/PublicAPI/BasicObjectFactory.h"
#include "abi/Identifiers.h"
#include "plugin/Modeler.h"

TBasicUnknown* MakeCOMObject(const MCGUID& classId) {
  if (classId == CLSID_Modeler) return new TModeler;
  return nullptr;
}
