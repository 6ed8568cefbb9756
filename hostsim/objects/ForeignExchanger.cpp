/*
 * Gives the host's own data exchanger its behaviour. The constructor points each interface slot at
 * a static handler. Every handler takes the host lock, records a fixed operation name under the
 * exchanger's name, and answers as an exchanger that holds nothing: a not-implemented or
 * not-supported code, a zero, a null output, or its own zeroed buffer. No handler changes any
 * state, so calls may come in any order.
 */
#include "hostsim/objects/ForeignExchanger.h"

#include "hostsim/interface/ComponentIdentifiers.h"
#include "hostsim/interface/ComponentSlots.h"
#include "hostsim/objects/CallLog.h"

namespace hostsim {
namespace {

// Records the call `operation` on the exchanger behind `self`.
void Record(const void* self, const char* operation) {
  // The log names the call by the Name of the object OwnerOf finds for `self`, so each handler
  // needs only the raw pointer it was called with.
  CallLog::Get().Record(OwnerOf(const_cast<void*>(self))->Name(), operation);
}

}  // namespace

ForeignExchanger::ForeignExchanger()
    : RecordingObject("IExDataExchanger(host)", kGetParamsBufferSize + 1) {
  AnswerAs(kIID_IExDataExchanger);
  SetSlot(kClone, reinterpret_cast<Slot>(&RawClone));
  SetSlot(kIsEqual, reinterpret_cast<Slot>(&RawIsEqual));
  // Get and set share one handler, so both are logged as "Parameter" and both answer not
  // implemented.
  SetSlot(kGetParameter, reinterpret_cast<Slot>(&RawParameter));
  SetSlot(kSetParameter, reinterpret_cast<Slot>(&RawParameter));
  SetSlot(kGetExtensionDataBuffer, reinterpret_cast<Slot>(&RawGetExtensionDataBuffer));
  SetSlot(kExtensionDataChanged, reinterpret_cast<Slot>(&RawNoError));
  // HandleEvent and SimpleHandleEvent share a handler and are both logged as "HandleEvent".
  SetSlot(kHandleEvent, reinterpret_cast<Slot>(&RawEvent));
  SetSlot(kSimpleHandleEvent, reinterpret_cast<Slot>(&RawEvent));
  SetSlot(kGetUIHandler, reinterpret_cast<Slot>(&RawGetUIHandler));
  SetSlot(kGetResID, reinterpret_cast<Slot>(&RawGetResID));
  SetSlot(kGetMiniPartID, reinterpret_cast<Slot>(&RawGetMiniPartID));
  // These handlers log a fixed name, so each is correct only on the slot it is set on here.
  SetSlot(kOverridesMiniPartID, reinterpret_cast<Slot>(&RawNotImplemented));
  SetSlot(kInitComponent, reinterpret_cast<Slot>(&RawNotSupported));
  SetSlot(kCopyComponentExtraData, reinterpret_cast<Slot>(&RawCopyComponentExtraData));
  SetSlot(kGetParamsBufferSize, reinterpret_cast<Slot>(&RawGetParamsBufferSize));
}

void ForeignExchanger::RawClone(void* self, void** result, void*) {
  const HostLock lock;
  Record(self, "Clone");
  // A null `result` is skipped; otherwise the caller is told there is no clone.
  if (result) *result = nullptr;  // the host's exchanger makes no copies
}

uint8_t ForeignExchanger::RawIsEqual(void* self, void* other) {
  const HostLock lock;
  Record(self, "IsEqual");
  // Pointer identity: any other exchanger, even another ForeignExchanger, is unequal.
  return other == self;
}

int32_t ForeignExchanger::RawParameter(void* self, uint32_t, void*) {
  const HostLock lock;
  Record(self, "Parameter");
  return kErrNotImplemented;
}

void* ForeignExchanger::RawGetExtensionDataBuffer(void* self) {
  const HostLock lock;
  Record(self, "GetExtensionDataBuffer");
  // The 64 zero bytes stored in the object itself; they remain valid as long as the exchanger
  // lives.
  return Host<ForeignExchanger>(self)->buffer_.data();
}

int32_t ForeignExchanger::RawNoError(void* self) {
  const HostLock lock;
  Record(self, "ExtensionDataChanged");
  return kNoErr;
}

int32_t ForeignExchanger::RawEvent(void* self, int32_t, void*, void*) {
  const HostLock lock;
  Record(self, "HandleEvent");
  return kErrNotImplemented;
}

void ForeignExchanger::RawGetUIHandler(void* self, void** handler) {
  const HostLock lock;
  Record(self, "GetUIHandler");
  // A null `handler` is skipped; otherwise no UI handler is given.
  if (handler) *handler = nullptr;
}

int16_t ForeignExchanger::RawGetResID(void* self) {
  const HostLock lock;
  Record(self, "GetResID");
  return 0;
}

int32_t ForeignExchanger::RawGetMiniPartID(void* self) {
  const HostLock lock;
  Record(self, "GetMiniPartID");
  return 0;
}

int32_t ForeignExchanger::RawNotImplemented(void* self) {
  const HostLock lock;
  Record(self, "OverridesMiniPartID");
  return kErrNotImplemented;
}

int32_t ForeignExchanger::RawNotSupported(void* self) {
  const HostLock lock;
  Record(self, "InitComponent");
  return kErrNotSupported;
}

int32_t ForeignExchanger::RawCopyComponentExtraData(void* self, void*) {
  const HostLock lock;
  Record(self, "CopyComponentExtraData");
  return kErrNotSupported;
}

uint32_t ForeignExchanger::RawGetParamsBufferSize(const void* self) {
  const HostLock lock;
  Record(self, "GetParamsBufferSize");
  // Zero, in keeping with the exchanger having no parameters.
  return 0;
}

}  // namespace hostsim
