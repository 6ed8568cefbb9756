// TBasicUnknown: the reference-counted base of every object handed to the host.
//
// Example: an object that offers an interface of the plug-in's own.
//
// ```cpp
// // An interface of the plug-in's own, and an object that offers it.
// constexpr MCGUID IID_ICounter = MCGUIDFromText("3C1F6A52-8E07-4B9D-A1C4-5D2E7F90B6A8");
// class ICounter : public IMCUnknown {
//  public:
//   virtual int32_t Next() = 0;
//
//  protected:
//   ~ICounter() = default;
// };
//
// class TCounter : public TBasicUnknown, public ICounter {
//  public:
//   // Its own identifier first, everything else through the base.
//   MCErr QueryInterface(const MCGUID& iid, void** result) override {
//     if (iid == IID_ICounter) return AnswerInterface<ICounter>(result, this);
//     return TBasicUnknown::QueryInterface(iid, result);
//   }
//   uint32_t AddRef() override { return TBasicUnknown::AddRef(); }
//   uint32_t Release() override { return ReleaseAs(this); }
//   int32_t Next() override { return ++fCount; }
//
//  private:
//   int32_t fCount = 0;
// };
// ```
#pragma once

#include <type_traits>

#include "MCCore/PublicAPI/MCCountedPtrHelper.h"
#include "MCCore/PublicAPI/MCObject.h"
#include "abi/IMCUnknown.h"
#include "abi/Identifiers.h"

// Live framework objects (factories and components alike), not references.
// MCDllCanUnloadNow reads it. Plain, not atomic: see TBasicUnknown.
extern int32_t gBasicComRefCount;

// Threads: counts are plain 32-bit integers. One object is used by one thread at a time
// (the host may hand it to another thread between uses), and the creation and
// destruction of objects, which change gBasicComRefCount, run one at a time across the
// module. Different objects are otherwise used on different threads at once.
// Destructors are not virtual: each concrete class supplies Release, written as
// `return ReleaseAs(this);`, and so deletes itself as its own type.
class TBasicUnknown : public IMCUnknown, public TMCObject {
 public:
  TBasicUnknown() : fRefCount(1), fOuterUnknown(nullptr) { ++gBasicComRefCount; }
  TBasicUnknown(const TBasicUnknown&) = delete;
  TBasicUnknown& operator=(const TBasicUnknown&) = delete;
  ~TBasicUnknown() { --gBasicComRefCount; }

  // IID_IMCUnknown is answered by the object itself, also when aggregated. Any other
  // identifier goes to the outer object if there is one, else kErrNoInterface with
  // *result emptied. A null result address gets kErrNoInterface and is not forwarded.
  MCErr QueryInterface(const MCGUID& iid, void** result) override {
    if (!result) return kErrNoInterface;
    if (iid == IID_IMCUnknown) return AnswerInterface<IMCUnknown>(result, this);
    if (fOuterUnknown) return fOuterUnknown->QueryInterface(iid, result);
    TMCCountedGetHelper<IMCUnknown>{result};
    return kErrNoInterface;
  }
  // Forwarded to the outer object when aggregated; else the own count plus one.
  uint32_t AddRef() override {
    if (fOuterUnknown) return fOuterUnknown->AddRef();
    return static_cast<uint32_t>(++fRefCount);
  }

  // The factory wires an aggregated object to its controlling object; no reference is
  // taken on it.
  void SetOuterUnknown(IMCUnknown* outer) { fOuterUnknown = outer; }

 protected:
  // The answer of a QueryInterface that knows the identifier: MCAnswerInterface, with the
  // object's count raised meanwhile. The reference that the result slot gives back may be
  // the object's last one (a host asking into the slot that holds it), and the object
  // must outlive that release to be handed out.
  template <class T>
  MCErr AnswerInterface(void** result, T* answer) {
    const TCountHold hold(fRefCount);
    return MCAnswerInterface<T>(result, answer);
  }

  // The release protocol. Aggregated: the outer object's answer is returned, and an
  // answer of kReleaseDestroysInner destroys the object. Otherwise the count falls by
  // one; at 0 the object is destroyed and 0 returned; below 0 TMCException
  // kErrRefCountUnderflow is thrown and the object lives on with the lowered count.
  //
  // Called with `this` from the Release that the concrete class itself declares, so that
  // the object is destroyed as the type it was created as.
  template <class TConcrete>
  static uint32_t ReleaseAs(TConcrete* object) {
    static_assert(std::is_same_v<decltype(&TConcrete::Release), uint32_t (TConcrete::*)()>,
                  "ReleaseAs(this) belongs in the Release of the concrete class itself: "
                  "write `uint32_t Release() override { return ReleaseAs(this); }` there");
    TBasicUnknown* self = object;
    if (self->fOuterUnknown) {
      const uint32_t answer = self->fOuterUnknown->Release();
      if (answer == kReleaseDestroysInner) Destroy(object);
      return answer;
    }
    const int32_t count = --self->fRefCount;
    if (count > 0) return static_cast<uint32_t>(count);
    if (count == 0) {
      Destroy(object);
      return 0;
    }
    throw TMCException(kErrRefCountUnderflow, kUnnamedSource);
  }

  int32_t fRefCount;          // references held on the object itself; 1 when made
  IMCUnknown* fOuterUnknown;  // the controlling object when aggregated, not counted; or null

 private:
  // Raises a count for the length of a scope, also when an exception leaves it.
  class TCountHold {
   public:
    explicit TCountHold(int32_t& count) : fCount(count) { ++fCount; }
    TCountHold(const TCountHold&) = delete;
    TCountHold& operator=(const TCountHold&) = delete;
    ~TCountHold() { --fCount; }

   private:
    int32_t& fCount;
  };

  template <class TConcrete>
  static void Destroy(TConcrete* object) {
    // Qualified, so that no virtual destructor is looked for: ReleaseAs names the type.
    object->TConcrete::~TConcrete();
    TMCObject::operator delete(object);
  }
};

// What the host sees of every object: the table pointer, then fRefCount and
// fOuterUnknown (both targets are 64-bit).
static_assert(sizeof(TBasicUnknown) == 24);
