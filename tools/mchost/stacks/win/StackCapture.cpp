// The Windows stack capture: a thread's stack is walked from its context with the x64
// images' unwind tables (RtlLookupFunctionEntry, RtlVirtualUnwind), each address placed
// in its module. A crash is walked from the exception's context by an unhandled-exception
// filter, which then hands the exception to the filter before it (PrepareChildProcess's,
// which ends the process). A stack request is a named event of the child's: a thread of
// its own waits for it, suspends the thread that runs the scenario and walks it.
#include <windows.h>

#include <cstdint>
#include <string>

#include "tools/mchost/stacks/FrameLine.h"
#include "tools/mchost/stacks/StackCapture.h"

namespace mchost {
namespace {

constexpr int kMaxFrames = 64;

LPTOP_LEVEL_EXCEPTION_FILTER gPrevious = nullptr;
HANDLE gScenarioThread = nullptr;

// The event that asks the child `processId` for its stack, named after it.
std::string StackRequestName(unsigned long processId) {
  return "mchost-stack-request-" + std::to_string(processId);
}

// Writes straight to the standard output's handle: the thread that was stopped may hold
// the C runtime's lock of stdout, whose buffer is empty (every event is flushed).
void WriteFrame(DWORD64 address, bool returnAddress) {
  HMODULE module = nullptr;
  char path[MAX_PATH] = "";
  GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(address), &module);
  if (module) GetModuleFileNameA(module, path, sizeof path);
  FrameLine line(path, address - reinterpret_cast<uintptr_t>(module), returnAddress);
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.Text().data(),
            static_cast<DWORD>(line.Text().size()), &written, nullptr);
}

// Writes the frames from where `context` stopped outwards, to the thread's first frame.
void WriteStack(CONTEXT context) {
  for (int i = 0; i < kMaxFrames && (i == 0 || context.Rip); ++i) {
    WriteFrame(context.Rip, i > 0);  // after the first, return addresses
    DWORD64 imageBase = 0;
    if (PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, nullptr)) {
      void* handlerData = nullptr;
      DWORD64 establisherFrame = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context, &handlerData,
                       &establisherFrame, nullptr);
    } else {  // a function without unwind data: its return address is on top of the stack
      context.Rip = *reinterpret_cast<DWORD64*>(context.Rsp);
      context.Rsp += sizeof(DWORD64);
    }
  }
}

LONG WINAPI OnCrash(EXCEPTION_POINTERS* exception) {
  WriteStack(*exception->ContextRecord);
  return gPrevious ? gPrevious(exception) : EXCEPTION_CONTINUE_SEARCH;
}

DWORD WINAPI AnswerStackRequest(void* request) {
  if (WaitForSingleObject(request, INFINITE) != WAIT_OBJECT_0) return 0;
  if (SuspendThread(gScenarioThread) == static_cast<DWORD>(-1)) return 0;
  CONTEXT context{};
  context.ContextFlags = CONTEXT_FULL;
  if (GetThreadContext(gScenarioThread, &context)) WriteStack(context);
  ResumeThread(gScenarioThread);
  return 0;
}

}  // namespace

void ReportStackOnCrash() {
  gPrevious = SetUnhandledExceptionFilter(OnCrash);
  // GetCurrentThread's handle means whichever thread uses it: the waiting thread needs
  // one of this thread.
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &gScenarioThread, 0,
                  FALSE, DUPLICATE_SAME_ACCESS);
  HANDLE request =
      CreateEventA(nullptr, FALSE, FALSE, StackRequestName(GetCurrentProcessId()).c_str());
  if (request && gScenarioThread)
    CloseHandle(CreateThread(nullptr, 0, AnswerStackRequest, request, 0, nullptr));
}

void RequestStack(unsigned long processId) {
  if (HANDLE request = OpenEventA(EVENT_MODIFY_STATE, FALSE, StackRequestName(processId).c_str())) {
    SetEvent(request);
    CloseHandle(request);
  }
}

}  // namespace mchost
