// The Windows stack capture: an unhandled-exception filter that walks the stack with
// CaptureStackBackTrace and places each address in its module, then hands the exception
// to the filter before it (PrepareChildProcess's, which ends the process).
#include <windows.h>

#include <cstdint>
#include <cstdio>

#include "tools/mchost/Protocol.h"
#include "tools/mchost/StackCapture.h"

namespace mchost {
namespace {

constexpr ULONG kMaxFrames = 62;  // CaptureStackBackTrace's limit on older systems

LPTOP_LEVEL_EXCEPTION_FILTER gPrevious = nullptr;

void WriteFrame(void* address, bool returnAddress) {
  HMODULE module = nullptr;
  char path[MAX_PATH] = "";
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      static_cast<LPCSTR>(address), &module);
  if (module) GetModuleFileNameA(module, path, sizeof path);
  uintptr_t offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(module);
  Event frame = Event::Frame(path, offset, returnAddress);
  std::string line = "\n" + Encode(frame) + "\n";
  std::fwrite(line.data(), 1, line.size(), stdout);
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  void* stopped = reinterpret_cast<void*>(exception->ContextRecord->Rip);
  void* frames[kMaxFrames];
  USHORT count = CaptureStackBackTrace(0, kMaxFrames, frames, nullptr);
  USHORT first = 0;
  while (first < count && frames[first] != stopped) ++first;
  WriteFrame(stopped, false);
  for (USHORT i = first + 1; i < count; ++i) WriteFrame(frames[i], true);
  std::fflush(stdout);
  return gPrevious ? gPrevious(exception) : EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void ReportStackOnCrash() {
  gPrevious = SetUnhandledExceptionFilter(OnCrash);
}

}  // namespace mchost
