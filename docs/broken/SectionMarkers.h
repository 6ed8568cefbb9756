// Section markers of a header that the reference would show as descriptions: its
// check must fail on each of them.
#pragma once

// IBrokenService: a service whose operation is described by its table slot alone.
class IBrokenService {
 public:
  virtual void* AllocateBlock(unsigned byteCount) = 0;  // slot 3
};

// TBrokenModule: a module whose section marker ends a declaration's line.
class TBrokenModule {
 public:
  int Receive(int message);  // IMFExResponder.
};
