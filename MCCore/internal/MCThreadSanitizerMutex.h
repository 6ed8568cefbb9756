// ThreadSanitizer's view of a mutex that it cannot see by itself. QtCore, as the system
// packages it, is not built for ThreadSanitizer, so its mutex takes no part in the
// ordering of memory accesses that ThreadSanitizer follows, and two threads that take
// turns under it look like a data race. These announcements around its construction,
// locking and unlocking make it an ordinary recursive mutex to ThreadSanitizer. Outside a
// ThreadSanitizer build they are empty.
#pragma once

#if defined(__SANITIZE_THREAD__)
#define MC_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MC_THREAD_SANITIZER 1
#endif
#endif

#if defined(MC_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>

inline void MCThreadSanitizerMutexCreated(void* mutex) {
  __tsan_mutex_create(mutex, __tsan_mutex_write_reentrant);
}
inline void MCThreadSanitizerMutexDestroyed(void* mutex) {
  __tsan_mutex_destroy(mutex, 0);
}
inline void MCThreadSanitizerBeforeLock(void* mutex) {
  __tsan_mutex_pre_lock(mutex, 0);
}
inline void MCThreadSanitizerAfterLock(void* mutex) {
  __tsan_mutex_post_lock(mutex, 0, 0);
}
inline void MCThreadSanitizerBeforeUnlock(void* mutex) {
  __tsan_mutex_pre_unlock(mutex, 0);
}
inline void MCThreadSanitizerAfterUnlock(void* mutex) {
  __tsan_mutex_post_unlock(mutex, 0);
}
#else
inline void MCThreadSanitizerMutexCreated(void*) {}
inline void MCThreadSanitizerMutexDestroyed(void*) {}
inline void MCThreadSanitizerBeforeLock(void*) {}
inline void MCThreadSanitizerAfterLock(void*) {}
inline void MCThreadSanitizerBeforeUnlock(void*) {}
inline void MCThreadSanitizerAfterUnlock(void*) {}
#endif
