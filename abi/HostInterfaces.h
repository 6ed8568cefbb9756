// The host's interfaces, as the module calls them: slot positions are the contract.
//
// The module calls them from the thread the host called it on, and a service only while
// it holds it (from its look-up in MCDllInit to its release in MCDllCleanUp). Pointers it
// passes stay its own; interfaces the host stores into its out-parameters carry one
// reference for the module.
//
// The host is compiled separately and is called through its tables by slot position
// (QueryInterface, AddRef and Release are slots 0, 1 and 2). Operations whose meaning
// the module does not use are declared as placeholders, MCHostSlotN for slot N, so
// that every documented operation sits at its documented slot. The module never calls
// a placeholder.
#pragma once

#include <cstdint>

#include "abi/IMCUnknown.h"

// Declares slot n as a placeholder, MCHostSlotN, that the module never calls.
#define MC_HOST_SLOT(n) virtual void MCHostSlot##n() = 0;

class IChangeListener;
class IChangeChannel;

// The memory service behind all heap memory of the framework. Blocks are the arrays'
// storage; object memory holds the framework's objects. A null answer means no memory.
class IShMemoryUtilities : public IMCUnknown {
 public:
  // Slot 3. A block of `byteCount` bytes, an array's storage, or null.
  virtual void* AllocateBlock(uint32_t byteCount) = 0;
  MC_HOST_SLOT(4) MC_HOST_SLOT(5)
  // Slot 6. Gives back a block of AllocateBlock.
  virtual void FreeBlock(void* block) = 0;
  // Slot 7. Memory of `byteCount` bytes for one of the framework's objects, or null.
  virtual void* AllocateObjectMemory(uint32_t byteCount) = 0;
  // Slot 8. Gives back memory of AllocateObjectMemory.
  virtual void FreeObjectMemory(void* memory) = 0;
};

// The multiprocessing service: addresses of the host's per-thread storage indices, read
// once at start-up (either may be null).
class IShSMPUtilities : public IMCUnknown {
 public:
  MC_HOST_SLOT(3) MC_HOST_SLOT(4) MC_HOST_SLOT(5) MC_HOST_SLOT(6) MC_HOST_SLOT(7) MC_HOST_SLOT(8) MC_HOST_SLOT(9) MC_HOST_SLOT(10)
  MC_HOST_SLOT(11) MC_HOST_SLOT(12) MC_HOST_SLOT(13) MC_HOST_SLOT(14) MC_HOST_SLOT(15)
  // Slots 16 and 17. The address of one of the host's two per-thread storage indices;
  // either may be null.
  virtual uintptr_t* GetTLSIndexPtr() = 0;
  virtual uintptr_t* GetIsInMainSMPProcessTLSIndexPtr() = 0;
};

// The 3D utilities: the change channel, stored into *channel with one reference for the
// module (null when the host has none), and whether the host runs as a rendering node.
class I3DShUtilities : public IMCUnknown {
 public:
  MC_HOST_SLOT(3) MC_HOST_SLOT(4) MC_HOST_SLOT(5) MC_HOST_SLOT(6) MC_HOST_SLOT(7) MC_HOST_SLOT(8) MC_HOST_SLOT(9) MC_HOST_SLOT(10)
  MC_HOST_SLOT(11) MC_HOST_SLOT(12) MC_HOST_SLOT(13) MC_HOST_SLOT(14) MC_HOST_SLOT(15) MC_HOST_SLOT(16) MC_HOST_SLOT(17) MC_HOST_SLOT(18)
  MC_HOST_SLOT(19) MC_HOST_SLOT(20) MC_HOST_SLOT(21) MC_HOST_SLOT(22) MC_HOST_SLOT(23) MC_HOST_SLOT(24) MC_HOST_SLOT(25) MC_HOST_SLOT(26)
  MC_HOST_SLOT(27) MC_HOST_SLOT(28) MC_HOST_SLOT(29) MC_HOST_SLOT(30) MC_HOST_SLOT(31) MC_HOST_SLOT(32) MC_HOST_SLOT(33) MC_HOST_SLOT(34)
  MC_HOST_SLOT(35) MC_HOST_SLOT(36) MC_HOST_SLOT(37) MC_HOST_SLOT(38) MC_HOST_SLOT(39) MC_HOST_SLOT(40) MC_HOST_SLOT(41) MC_HOST_SLOT(42)
  MC_HOST_SLOT(43) MC_HOST_SLOT(44) MC_HOST_SLOT(45) MC_HOST_SLOT(46) MC_HOST_SLOT(47) MC_HOST_SLOT(48) MC_HOST_SLOT(49) MC_HOST_SLOT(50)
  MC_HOST_SLOT(51) MC_HOST_SLOT(52) MC_HOST_SLOT(53) MC_HOST_SLOT(54) MC_HOST_SLOT(55) MC_HOST_SLOT(56)
  // Slot 57. Stores the host's change channel in *channel with one reference for the
  // module, or null when the host has none.
  virtual MCErr GetChangeChannel(IChangeChannel** channel) = 0;
  MC_HOST_SLOT(58) MC_HOST_SLOT(59) MC_HOST_SLOT(60) MC_HOST_SLOT(61) MC_HOST_SLOT(62) MC_HOST_SLOT(63) MC_HOST_SLOT(64) MC_HOST_SLOT(65)
  MC_HOST_SLOT(66) MC_HOST_SLOT(67) MC_HOST_SLOT(68) MC_HOST_SLOT(69) MC_HOST_SLOT(70) MC_HOST_SLOT(71) MC_HOST_SLOT(72) MC_HOST_SLOT(73)
  MC_HOST_SLOT(74) MC_HOST_SLOT(75) MC_HOST_SLOT(76) MC_HOST_SLOT(77) MC_HOST_SLOT(78) MC_HOST_SLOT(79) MC_HOST_SLOT(80) MC_HOST_SLOT(81)
  MC_HOST_SLOT(82) MC_HOST_SLOT(83) MC_HOST_SLOT(84) MC_HOST_SLOT(85) MC_HOST_SLOT(86) MC_HOST_SLOT(87) MC_HOST_SLOT(88) MC_HOST_SLOT(89)
  MC_HOST_SLOT(90) MC_HOST_SLOT(91) MC_HOST_SLOT(92) MC_HOST_SLOT(93) MC_HOST_SLOT(94) MC_HOST_SLOT(95) MC_HOST_SLOT(96) MC_HOST_SLOT(97)
  MC_HOST_SLOT(98) MC_HOST_SLOT(99) MC_HOST_SLOT(100) MC_HOST_SLOT(101) MC_HOST_SLOT(102) MC_HOST_SLOT(103) MC_HOST_SLOT(104) MC_HOST_SLOT(105)
  MC_HOST_SLOT(106) MC_HOST_SLOT(107) MC_HOST_SLOT(108) MC_HOST_SLOT(109) MC_HOST_SLOT(110) MC_HOST_SLOT(111)
  // Slot 112. Whether the host runs as a rendering node.
  virtual MCBoolean IsRenderingNode() = 0;
};

// A channel of change notifications; the module base registers its listener with it in
// Initialize and unregisters it, with the same pointer, in Destroy.
class IChangeChannel : public IMCUnknown {
 public:
  // Slots 3 and 4. Registers `listener` for the channel's notifications, or
  // unregisters it (the same pointer that was registered).
  virtual MCErr AddListener(IChangeListener* listener) = 0;
  virtual MCErr RemoveListener(IChangeListener* listener) = 0;
};

// The host's responder, reached through the outer object of an aggregated module; told
// when the module becomes or stops being first responder.
class IMFResponder : public IMCUnknown {
 public:
  MC_HOST_SLOT(3) MC_HOST_SLOT(4) MC_HOST_SLOT(5) MC_HOST_SLOT(6) MC_HOST_SLOT(7)
  // Slot 8. Told that the module became (1) or stopped being (0) first responder.
  virtual MCErr NotifyFirstResponder(MCBoolean isFirst) = 0;
};

// Services that the module only looks up and releases.
class IShUtilities : public IMCUnknown {};
class IShFileFormatUtilities : public IMCUnknown {};
class IShFileUtilities : public IMCUnknown {};
class IShResourceUtilities : public IMCUnknown {};
class IShNetworkUtilities : public IMCUnknown {};
class IShDebugUtilities : public IMCUnknown {};
class IShSafeUtilities : public IMCUnknown {};
class IShComponentUtilities : public IMCUnknown {};
class IChangeManager : public IMCUnknown {};
class IShDragAndDropUtilities : public IMCUnknown {};
class IShPersonalityUtilities : public IMCUnknown {};
class IShPartUtilities : public IMCUnknown {};
class IShMenuUtilities : public IMCUnknown {};
class IShActionManager : public IMCUnknown {};
class IShThreadUtilities : public IMCUnknown {};
class IShMouseUtilities : public IMCUnknown {};
class IShSoundUtilities : public IMCUnknown {};
class IShParamUtilities : public IMCUnknown {};
class IMFClipboard : public IMCUnknown {};
class IShRasterLayerUtilities : public IMCUnknown {};
class IShColorConversionUtilities : public IMCUnknown {};
class IShImageUtilities : public IMCUnknown {};
class IShPixelBucketUtilities : public IMCUnknown {};
class IShMovieUtilities : public IMCUnknown {};
class I3DDBActionServer : public IMCUnknown {};

#undef MC_HOST_SLOT
