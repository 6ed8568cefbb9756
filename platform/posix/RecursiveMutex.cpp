// The recursive mutex in the native build: QtCore's QRecursiveMutex.
#include "platform/RecursiveMutex.h"

#include <QRecursiveMutex>
#include <new>

// Placement new into fStorage needs room and alignment matching QRecursiveMutex; the build fails
// here otherwise.
static_assert(sizeof(QRecursiveMutex) == sizeof(TMCRecursiveMutex));
static_assert(alignof(QRecursiveMutex) <= alignof(TMCRecursiveMutex));

TMCRecursiveMutex::TMCRecursiveMutex() {
  new (fStorage) QRecursiveMutex;
}

namespace {
QRecursiveMutex& MutexIn(unsigned char* storage) {
  // std::launder lets the byte storage be read as the object that placement new built there.
  return *std::launder(reinterpret_cast<QRecursiveMutex*>(storage));
}
}  // namespace

TMCRecursiveMutex::~TMCRecursiveMutex() {
  MutexIn(fStorage).~QRecursiveMutex();
}

void TMCRecursiveMutex::Lock() {
  MutexIn(fStorage).lock();
}

void TMCRecursiveMutex::Unlock() {
  MutexIn(fStorage).unlock();
}
