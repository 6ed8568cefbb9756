// The recursive mutex in the native build: QtCore's QRecursiveMutex.
#include "platform/RecursiveMutex.h"

#include <QRecursiveMutex>
#include <new>

static_assert(sizeof(QRecursiveMutex) == sizeof(TMCRecursiveMutex));
static_assert(alignof(QRecursiveMutex) <= alignof(TMCRecursiveMutex));

TMCRecursiveMutex::TMCRecursiveMutex() {
  new (fStorage) QRecursiveMutex;
}

TMCRecursiveMutex::~TMCRecursiveMutex() {
  std::launder(reinterpret_cast<QRecursiveMutex*>(fStorage))->~QRecursiveMutex();
}
