// The Windows form of the child-process runner, on CreateProcess and an anonymous pipe.
#include "tools/mchost/child/ChildProcess.h"

#include <io.h>
#include <windows.h>

#include <chrono>
#include <cstdio>

#include "tools/mchost/stacks/StackCapture.h"

namespace mchost {
namespace {

using Clock = std::chrono::steady_clock;

// How often, and how far apart, a child's start is tried.
constexpr int kStartAttempts = 5;
constexpr DWORD kStartPauseMs = 200;

// One argument of a command line, quoted so that the C runtime's parser gives it back.
std::string Quote(const std::string& argument) {
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  return quoted + "\"";
}

// One of the child's outputs: the read end of its pipe (null once it ended), the lines
// it fills, and the part of a line read so far.
struct Output {
  HANDLE pipe;
  std::vector<std::string>& lines;
  std::string pending{};

  void Take(const char* data, DWORD count) {
    for (DWORD i = 0; i < count; ++i) {
      if (data[i] == '\n') {
        if (!pending.empty() && pending.back() == '\r') pending.pop_back();
        lines.push_back(pending);
        pending.clear();
      } else {
        pending += data[i];
      }
    }
  }
  void Close() {
    CloseHandle(pipe);
    pipe = nullptr;
    if (!pending.empty()) lines.push_back(pending);
    pending.clear();
  }
};

// Reads both outputs into whole lines until both end (kEnd), something was read (kData) or
// `deadline` passes (kDeadline). An anonymous pipe has no waiting with a timeout: each is
// looked at until it breaks, so that a child that fills one never waits on mchost reading
// the other.
ChildRead ReadLines(Output (&outputs)[2], Clock::time_point deadline) {
  while (MillisecondsLeft(deadline) > 0) {
    bool read = false;
    bool open = false, waiting = true;
    for (Output& output : outputs) {
      if (!output.pipe) continue;
      DWORD available = 0;
      if (!PeekNamedPipe(output.pipe, nullptr, 0, nullptr, &available, nullptr)) {
        output.Close();  // the child closed it
        continue;
      }
      open = true;
      if (available == 0) continue;
      char buffer[4096];
      DWORD count = 0;
      if (!ReadFile(output.pipe, buffer, sizeof buffer, &count, nullptr) || count == 0) {
        output.Close();
        continue;
      }
      output.Take(buffer, count);
      read = true;
      waiting = false;
    }
    if (read) return ChildRead::kData;
    if (!open) return ChildRead::kEnd;
    if (waiting) Sleep(1);
  }
  return ChildRead::kDeadline;
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     unsigned timeoutMs, const Progress& progress) {
  ChildResult result;
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr;
  HANDLE writeEnd = nullptr;
  HANDLE errorReadEnd = nullptr;
  HANDLE errorWriteEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) {
    result.code = static_cast<int>(GetLastError());
    return result;
  }
  if (!CreatePipe(&errorReadEnd, &errorWriteEnd, &inherit, 0)) {
    result.code = static_cast<int>(GetLastError());
    CloseHandle(readEnd);
    CloseHandle(writeEnd);
    return result;
  }
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errorReadEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = errorWriteEnd;
  std::string commandLine = Quote(program);
  for (const std::string& argument : arguments) commandLine += " " + Quote(argument);
  PROCESS_INFORMATION process{};
  // On a loaded machine a process may fail to start for want of something the system frees
  // soon after (seen under Wine): it is tried a few times before the start counts as failed.
  BOOL started = FALSE;
  DWORD startError = 0;
  for (int attempt = 0; attempt < kStartAttempts && !started; ++attempt) {
    if (attempt > 0) Sleep(kStartPauseMs);
    started = CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0,
                             nullptr, nullptr, &startup, &process);
    startError = GetLastError();
  }
  CloseHandle(writeEnd);
  CloseHandle(errorWriteEnd);
  Output outputs[2] = {{readEnd, result.lines}, {errorReadEnd, result.errors}};
  if (!started) {
    result.code = static_cast<int>(startError);
    for (Output& output : outputs) output.Close();
    return result;
  }
  CloseHandle(process.hThread);

  Clock::time_point deadline;
  bool hung = !WaitForOutputEnd([&](Clock::time_point until) { return ReadLines(outputs, until); },
                                result.lines, timeoutMs, progress, deadline);
  if (hung) {
    // A child that does not answer in time is asked for its stack, which it writes at once.
    RequestStack(process.dwProcessId);
    ReadStackAnswer(
        [&](Clock::time_point until) { return ReadLines(outputs, until) == ChildRead::kData; });
  }
  for (Output& output : outputs)
    if (output.pipe) output.Close();

  if (hung || WaitForSingleObject(process.hProcess, MillisecondsLeft(deadline)) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, INFINITE);
    result.end = ChildResult::End::kTimedOut;
  } else {
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    result.end = ChildResult::End::kExited;
    result.code = static_cast<int>(code);
  }
  CloseHandle(process.hProcess);
  return result;
}

void PrepareChildProcess() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter([](EXCEPTION_POINTERS* exception) -> LONG {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
  });
}

std::string SelfPath() {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  return std::string(path, length);
}

bool OutputIsTerminal() {
  return _isatty(_fileno(stdout)) != 0;
}

std::string SignalName(int signal) {
  return "signal " + std::to_string(signal);
}

std::string StartErrorText(int code) {
  char text[256] = {};
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' ||
                        text[length - 1] == '.' || text[length - 1] == ' '))
    --length;
  return (length > 0 ? std::string(text, length) : std::string("error")) + " (" +
         std::to_string(code) + ")";
}

}  // namespace mchost
