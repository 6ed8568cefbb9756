/*
 * Runs a program with its standard output captured through a pipe, splits that output into lines
 * and reports how the program ended, all within one deadline. RunChild spawns the child, reads
 * until end of file or the deadline, then waits for the exit using whatever time remains, and
 * kills the child with SIGKILL if it outlives the deadline. The other functions are small process
 * helpers: one sets up the child itself, and the others give the host's own executable path,
 * whether stdout is a terminal, and a signal's name.
 */
#include "tools/mchost/ChildProcess.h"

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

// The child gets this process's environment through posix_spawn.
extern char** environ;

namespace mchost {
namespace {

using Clock = std::chrono::steady_clock;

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
    // The code field carries errno, and end keeps ChildResult's default.
    result.code = errno;
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, channel[0]);
  // Closing both originals in the child leaves its stdout as its only handle on the pipe.
  posix_spawn_file_actions_addclose(&actions, channel[1]);

  // posix_spawn takes non-const char pointers; the strings outlive the call.
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns an error number rather than setting errno, and it uses the path as given,
  // with no PATH search.
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read would never see end of file.
  close(channel[1]);
  if (spawned != 0) {
    close(channel[0]);
    result.code = spawned;
    return result;
  }

  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string pending;
  bool open = true;
  while (open) {
    pollfd watch{channel[0], POLLIN, 0};
    // The timeout is recomputed from the deadline on each pass, so repeated reads cannot stretch
    // the total wait.
    int ready = poll(&watch, 1, static_cast<int>(MillisecondsLeft(deadline)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;  // the deadline passed
    char buffer[4096];
    ssize_t count = read(channel[0], buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    // A count of zero is end of file; an error other than EINTR also ends the loop after this
    // pass.
    if (count <= 0) open = false;
    for (ssize_t i = 0; i < count; ++i) {
      if (buffer[i] != '\n') {
        pending += buffer[i];
        continue;
      }
      result.lines.push_back(pending);
      pending.clear();
    }
  }
  close(channel[0]);
  // A last line without a newline is still kept.
  if (!pending.empty()) result.lines.push_back(pending);

  // The output has ended; the child gets what is left of its time to exit.
  int status = 0;
  while (true) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      Store(result, status);
      return result;
    }
    if (MillisecondsLeft(deadline) == 0) break;
    usleep(1000);
  }
  // The blocking waitpid after the kill reaps the child, and the lines read so far stay in the
  // result.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  result.end = ChildResult::End::kTimedOut;
  return result;
}

void PrepareChildProcess() {
  // The calling process receives SIGKILL when its parent exits, so it does not outlive the host.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
}

std::string SelfPath() {
  // This relies on Linux's /proc.
  return std::filesystem::read_symlink("/proc/self/exe").string();
}

bool OutputIsTerminal() {
  return isatty(STDOUT_FILENO) != 0;
}

std::string SignalName(int signal) {
  return strsignal(signal);
}

}  // namespace mchost
