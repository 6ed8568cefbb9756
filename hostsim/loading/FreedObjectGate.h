// The host never calls into an object whose memory the module took from the host and has
// given back: before each call into a module object (the call gate, CallGate.h), the
// memory services watched here are asked whether the object lies in a block they took
// back. Such a call is not made; it is named (the call, the object, where its block was
// allocated and freed) and handed to the refusal. An object whose memory the module did
// not take from a watched service is not judged.
#pragma once

#include <functional>
#include <string>

namespace hostsim {

class MemoryService;

// How such a call is described first.
inline constexpr const char* kFreedObjectMeaning =
    "an object of the module was used after it was destroyed";

// Watches `memory` until StopWatching; the call gate is set while any is watched.
void WatchFreedObjects(const MemoryService& memory);
void StopWatching(const MemoryService& memory);

// What is done in place of a call into freed memory, told what the call was
// ("an object of the module was used after it was destroyed: host: Release(the
// component) calls slot 2 of the object at 0x..., which lies in object memory of 48
// bytes allocated during host: ..., freed during host: ...; the call was not made"). It
// must not return. Null sets the default, which writes it on standard error and aborts.
using FreedObjectRefusal = std::function<void(const std::string& failure)>;
void OnFreedObjectCall(FreedObjectRefusal refusal);

}  // namespace hostsim
