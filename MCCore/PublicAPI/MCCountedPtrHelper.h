// Counted pointers and out-parameter helpers.
//
// A stored interface pointer holds one reference, taken with AddRef and given back
// with Release. These templates carry that rule so that callers never count by hand:
//   TMCCountedPtr          holds one counted reference;
//   TMCCountedGetHelper    fills an out-parameter with a pointer the callee keeps
//                          (it adds a reference);
//   TMCCountedCreateHelper fills an out-parameter with a new object whose creation
//                          reference passes to the caller;
//   TMCSmartPtr            owns an object that is not reference-counted.
// None of them locks or allocates; each is one pointer wide.
#pragma once

#include "MCCore/PublicAPI/MCException.h"
#include "abi/IMCUnknown.h"

namespace mc_internal {
// Stores `value` in `slot`, then releases what the slot held. Storing first means that a
// Release which reaches back into the slot already finds the new value.
template <class T>
void StoreReleasingOld(T** slot, T* value) {
  T* old = *slot;
  *slot = value;
  if (old) old->Release();
}

// Empties an out-parameter: a held pointer is released and the slot set to null. A null
// slot address does nothing.
template <class T>
void EmptyOutParameter(T** slot) {
  if (slot) StoreReleasingOld(slot, static_cast<T*>(nullptr));
}
}  // namespace mc_internal

// A pointer that holds one counted reference to its object, or null.
//
// Example: a counted pointer filled by QueryInterface, and an out-parameter filled with
// TMCCountedGetHelper.
//
// ```cpp
// #include "abi/I3DExModule.h"
// #include "abi/Identifiers.h"
//
// // Asks `object` for its module interface and activates it; the counted pointer gives
// // the reference back however the function is left.
// MCErr ActivateModule(IMCUnknown* object) {
//   TMCCountedPtr<I3DExModule> module;
//   const MCErr answer =
//       object->QueryInterface(IID_I3DExModule, reinterpret_cast<void**>(module.OutParameter()));
//   if (answer != kNoErr) return answer;
//   return module->Activate();
// }
//
// // Hands the caller an object this one keeps: the helper empties the slot, then stores
// // the pointer with one reference for the caller.
// MCErr GetShell(IMCUnknown* kept, IMCUnknown** result) {
//   TMCCountedGetHelper<IMCUnknown>{result} = kept;
//   return kNoErr;
// }
// ```
template <class T>
class TMCCountedPtr {
 public:
  TMCCountedPtr() = default;
  TMCCountedPtr(const TMCCountedPtr&) = delete;
  TMCCountedPtr& operator=(const TMCCountedPtr&) = delete;
  // Gives the held reference back. Nothing leaves a destructor: an exception from the
  // object's Release (a host object may fail it) ends here, the pointer already null.
  // Code that must let such an exception pass on assigns null itself first.
  ~TMCCountedPtr() {
    try {
      Assign(&fPointer, nullptr);
    } catch (...) {
    }
  }

  // Stores `value` in `slot`, taking the new reference before it gives back the old
  // one, so that assigning an object reachable only through the old one is safe.
  // Assigning the pointer already held changes no count. Returns `value`.
  static T* Assign(T** slot, T* value) {
    if (*slot == value) return value;
    if (value) value->AddRef();
    mc_internal::StoreReleasingOld(slot, value);
    return value;
  }
  // Assign on this pointer's own slot.
  T* operator=(T* value) { return Assign(&fPointer, value); }

  // The held pointer, or null; no reference is added.
  T* operator->() const { return fPointer; }
  operator T*() const { return fPointer; }  // as operator->
  T* Get() const { return fPointer; }       // as operator->

  // The slot as an out-parameter, for a callee that stores one reference straight into
  // it (the shell's QueryInterface does). It must be null: a held pointer would be
  // overwritten without its Release.
  T** OutParameter() { return &fPointer; }

 private:
  T* fPointer = nullptr;
};

// Fills a caller's out-parameter with an object the callee keeps: one reference is added.
template <class T>
class TMCCountedGetHelper {
 public:
  // Empties the out-parameter: a held pointer is released and the slot set to null.
  // A null slot address is tolerated and makes the helper do nothing.
  explicit TMCCountedGetHelper(T** slot) : fSlot(slot) { mc_internal::EmptyOutParameter(fSlot); }
  // As above, for the void** out-parameter of QueryInterface, which must not be null.
  explicit TMCCountedGetHelper(void** slot) : TMCCountedGetHelper(reinterpret_cast<T**>(slot)) {}

  // Stores `value` with one new reference. The new reference is taken before a held
  // pointer is given back, so that assigning the object already held is safe.
  T** operator=(T* value) const {
    if (value) value->AddRef();
    mc_internal::StoreReleasingOld(fSlot, value);
    return fSlot;
  }

 private:
  T** fSlot;
};

// Fills a caller's out-parameter with a new object whose creation reference passes to it.
template <class T>
class TMCCountedCreateHelper {
 public:
  // Empties the out-parameter, as TMCCountedGetHelper does.
  explicit TMCCountedCreateHelper(T** slot) : fSlot(slot) { mc_internal::EmptyOutParameter(fSlot); }

  // Takes over the creation reference of a new object, without AddRef. A null object
  // (its allocation failed) throws TMCException kErrNullObject and leaves the slot as
  // it was.
  T** operator=(T* created) const {
    if (!created) throw TMCException(kErrNullObject, kCountedCreateFailedSource);
    mc_internal::StoreReleasingOld(fSlot, created);
    return fSlot;
  }

 private:
  T** fSlot;
};

// A pointer that owns an object that is not reference-counted, and deletes it.
template <class T>
class TMCSmartPtr {
 public:
  // Takes `owned` over (null by default).
  explicit TMCSmartPtr(T* owned = nullptr) : fPointer(owned) {}
  TMCSmartPtr(const TMCSmartPtr&) = delete;
  TMCSmartPtr& operator=(const TMCSmartPtr&) = delete;
  ~TMCSmartPtr() { Assign(&fPointer, nullptr); }

  // Deletes the owned object, unless it is `value` itself, and takes `value` over.
  static T* Assign(T** slot, T* value) {
    if (*slot == value) return value;
    T* old = *slot;
    *slot = value;
    delete old;
    return value;
  }

  // The owned object, or null.
  T* operator->() const { return fPointer; }
  T* Get() const { return fPointer; }  // as operator->

 private:
  T* fPointer;
};

// A counted pointer's address serves as a void** out-parameter, and the helpers are built
// on the stack as temporaries: each template is exactly one pointer wide.
static_assert(sizeof(TMCCountedPtr<IMCUnknown>) == sizeof(void*));
static_assert(sizeof(TMCCountedGetHelper<IMCUnknown>) == sizeof(void*));
static_assert(sizeof(TMCCountedCreateHelper<IMCUnknown>) == sizeof(void*));
static_assert(sizeof(TMCSmartPtr<IMCUnknown>) == sizeof(void*));

// The answer of a QueryInterface that knows the identifier: empties the result slot,
// stores `object` with one new reference and answers 0. A null result address gets
// kErrNoInterface: nothing is stored and no reference taken. An object derived from
// TBasicUnknown answers through its AnswerInterface, which keeps the object alive while
// the slot's old reference, possibly its last, is given back.
template <class T>
inline MCErr MCAnswerInterface(void** result, T* object) {
  if (!result) return kErrNoInterface;
  // The helper empties the slot, so there is no old reference left to give back. The
  // answer is counted before it is stored: an AddRef that throws (an aggregated object's
  // outer object may) leaves the slot empty, never holding a pointer without its reference.
  TMCCountedGetHelper<T>{result};
  object->AddRef();
  *result = object;
  return kNoErr;
}
