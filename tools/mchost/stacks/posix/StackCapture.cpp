// The POSIX stack capture: signal handlers on an alternate stack that walk the stack
// with glibc's backtrace and place each address in its module with dladdr. Nothing in
// a handler allocates: each frame is written with write(2) from a fixed buffer.
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string_view>

#include "tools/mchost/stacks/FrameLine.h"
#include "tools/mchost/stacks/StackCapture.h"

namespace mchost {
namespace {

// The signal that asks a hung child for its stack.
constexpr int kStackRequestSignal = SIGUSR1;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 64;

alignas(16) char gSignalStack[64 * 1024];

void* InterruptedAt(void* context) {
#if defined(__x86_64__)
  return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return reinterpret_cast<void*>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
  (void)context;
  return nullptr;
#endif
}

// Writes the frames from the interrupted instruction outwards. The walk starts in this
// handler; the frames up to the interrupted one are the handler's own and are left out.
void WriteStack(void* interrupted) {
  void* frames[kMaxFrames];
  int count = backtrace(frames, kMaxFrames);
  int first = 0;
  while (first < count && frames[first] != interrupted) ++first;
  if (first == count) {  // the walk did not cross the signal frame: the one address known
    frames[0] = interrupted;
    first = 0;
    count = interrupted ? 1 : 0;
  }
  for (int i = first; i < count; ++i) {
    Dl_info info{};
    bool placed = dladdr(frames[i], &info) && info.dli_fname;
    // After the first, the addresses are return addresses.
    FrameLine line(placed ? info.dli_fname : "",
                   reinterpret_cast<uintptr_t>(frames[i]) -
                       (placed ? reinterpret_cast<uintptr_t>(info.dli_fbase) : 0),
                   i != first);
    for (std::string_view text = line.Text(); !text.empty();) {
      ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
      if (written <= 0) break;
      text.remove_prefix(static_cast<size_t>(written));
    }
  }
}

void OnCrash(int signal, siginfo_t*, void* context) {
  WriteStack(InterruptedAt(context));
  // The handler was reset on entry: the signal, raised again, ends the process as it would
  // have without it, once this handler returns.
  raise(signal);
}

void OnStackRequest(int, siginfo_t*, void* context) {
  int saved = errno;
  WriteStack(InterruptedAt(context));
  errno = saved;
}

}  // namespace

void ReportStackOnCrash() {
  // The first walk loads the unwinder, which must not happen inside a handler.
  void* warmUp[1];
  backtrace(warmUp, 1);

  stack_t alternate{};
  alternate.ss_sp = gSignalStack;
  alternate.ss_size = sizeof gSignalStack;
  sigaltstack(&alternate, nullptr);

  struct sigaction action {};
  action.sa_sigaction = OnCrash;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signal : kCrashSignals) sigaction(signal, &action, nullptr);

  action.sa_sigaction = OnStackRequest;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
  sigaction(kStackRequestSignal, &action, nullptr);
}

void RequestStack(unsigned long processId) {
  kill(static_cast<pid_t>(processId), kStackRequestSignal);
}

}  // namespace mchost
