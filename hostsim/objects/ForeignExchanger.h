// A data exchanger of the host's own (IExDataExchanger), as the host hands one to a
// component's IsEqual or CopyComponentExtraData: it answers as an exchanger without data
// (no parameters, an empty extension data buffer), records every call, and counts the
// references the component takes and gives back.
#pragma once

#include <array>
#include <cstdint>

#include "hostsim/objects/RecordingObject.h"

namespace hostsim {

class ForeignExchanger : public RecordingObject {
 public:
  ForeignExchanger();

 private:
  static void RawClone(void* self, void** result, void* outer);
  static uint8_t RawIsEqual(void* self, void* other);
  static int32_t RawParameter(void* self, uint32_t key, void* data);
  static void* RawGetExtensionDataBuffer(void* self);
  static int32_t RawNoError(void* self);
  static int32_t RawEvent(void* self, int32_t event, void* responder, void* data);
  static void RawGetUIHandler(void* self, void** handler);
  static int16_t RawGetResID(void* self);
  static int32_t RawGetMiniPartID(void* self);
  static int32_t RawNotImplemented(void* self);
  static int32_t RawNotSupported(void* self);
  static int32_t RawCopyComponentExtraData(void* self, void* source);
  static uint32_t RawGetParamsBufferSize(const void* self);

  std::array<unsigned char, 64> buffer_{};
};

}  // namespace hostsim
