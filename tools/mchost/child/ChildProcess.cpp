/*
 * Runs a scenario's child on Linux: posix_spawn starts it with standard output on a pipe,
 * ReadLines gathers whole lines until the output ends or the deadline counted from the start
 * passes, a child still writing or silent then is asked for its stack, and the child gets the rest
 * of its time to exit before it is killed. The pipe's read end is closed before the wait for the
 * exit, so no more output is taken after that.
 */
#include "tools/mchost/child/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "tools/mchost/stacks/StackCapture.h"

extern char** environ;

namespace mchost {
namespace {

using Clock = std::chrono::steady_clock;

enum class Read { kEnd, kDeadline, kData };

// Reads `fd` into whole lines until it ends (kEnd) or `deadline` passes: kData when
// something was read by then, kDeadline when nothing was.
Read ReadLines(int fd, Clock::time_point deadline, ChildResult& result, std::string& pending) {
  // Tells the deadline's two outcomes apart: kData when this call read anything, kDeadline when it
  // read nothing.
  bool read = false;
  while (true) {
    pollfd watch{fd, POLLIN, 0};
    int ready = poll(&watch, 1, static_cast<int>(MillisecondsLeft(deadline)));
    // A poll cut short by a signal is retried; the time left is worked out again, so the deadline
    // holds.
    if (ready < 0 && errno == EINTR) continue;
    // Zero means the deadline passed; any other poll error is taken as a passed deadline too.
    if (ready <= 0) return read ? Read::kData : Read::kDeadline;
    char buffer[4096];
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // Zero bytes means every writer has closed the pipe, which needs the parent's own write end
    // closed first.
    if (count <= 0) return Read::kEnd;
    read = true;
    // Bytes after the last newline stay in `pending` between calls, so a line split across two
    // reads comes out whole.
    for (ssize_t i = 0; i < count; ++i) {
      if (buffer[i] != '\n') {
        pending += buffer[i];
        continue;
      }
      result.lines.push_back(pending);
      pending.clear();
    }
  }
}

void Store(ChildResult& result, int status) {
  if (WIFSIGNALED(status)) {
    result.end = ChildResult::End::kSignalled;
    result.code = WTERMSIG(status);
  } else {
    result.end = ChildResult::End::kExited;
    result.code = WEXITSTATUS(status);
  }
}

}  // namespace

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     unsigned timeoutMs) {
  ChildResult result;
  int channel[2];
  if (pipe(channel) != 0) {
    result.code = errno;
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // In the child the write end becomes its standard output, and both original ends are closed, so
  // that standard output is the only writer the child holds.
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  posix_spawn_file_actions_addclose(&actions, channel[1]);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns its error number rather than setting errno; it stays in `code` with `end`
  // left kNotStarted.
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must be closed, or the read would never see the output end.
  close(channel[1]);
  if (spawned != 0) {
    close(channel[0]);
    result.code = spawned;
    return result;
  }

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string pending;
  // Any answer but kEnd means the deadline passed with the output still open.
  bool hung = ReadLines(channel[0], deadline, result, pending) != Read::kEnd;
  if (hung) {
    // A child that does not answer in time is asked for its stack, which it writes at once.
    RequestStack(static_cast<unsigned long>(pid));
    ReadStackAnswer([&](Clock::time_point until) {
      return ReadLines(channel[0], until, result, pending) == Read::kData;
    });
  }
  close(channel[0]);
  // A last line with no newline is still kept.
  if (!pending.empty()) result.lines.push_back(pending);

  // The output has ended; the child gets what is left of its time to exit.
  int status = 0;
  // The exit is polled every millisecond until the deadline; a hung child goes straight to the
  // kill.
  while (!hung) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      Store(result, status);
      return result;
    }
    if (MillisecondsLeft(deadline) == 0) break;
    usleep(1000);
  }
  kill(pid, SIGKILL);
  // The blocking wait reaps the killed child so it is not left behind.
  waitpid(pid, &status, 0);
  result.end = ChildResult::End::kTimedOut;
  return result;
}

void PrepareChildProcess() {
  // The kernel sends SIGKILL to this process when its parent ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}

std::string SelfPath() {
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO) != 0;
}

std::string SignalName(int signal) {
  return strsignal(signal);
}

}  // namespace mchost
