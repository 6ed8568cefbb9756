// Objects the host lends a component for one call: the object of a change, an exchanger
// to compare with or copy from, a source to import. The component may ask them and keep
// one with references of its own (AddRef), to give back later, by its end at the latest;
// it never gives back the host's own. An object it keeps stays alive here, so that what
// the component does with it later is recorded, not a crash, and the accounts at the end
// find each reference it did not give back.
#pragma once

#include <memory>
#include <vector>

#include "hostsim/model/ComponentOperations.h"
#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

// What the component did with the references of `lent`, holding the host's one reference,
// during the call: the contract wants the host's own left alone, and lets the component
// keep references of its own.
OutParameter LentOut(const char* name, std::unique_ptr<RecordingObject> lent);

// Whether `object` is a lent object that the component kept (it holds or held references
// of its own on it after its call): its calls are the component's own, as on a service.
bool IsKeptLentObject(const RecordingObject* object);

// The kept lent objects on which the module still holds references of its own.
std::vector<const RecordingObject*> LentObjectsStillHeld();

}  // namespace hostsim
