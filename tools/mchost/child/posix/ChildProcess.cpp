// The POSIX form of the child-process runner, on posix_spawn, two pipes and poll.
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

// One of the child's outputs: the read end of its pipe (-1 once it ended), the lines it
// fills, and the part of a line read so far.
struct Output {
  int fd;
  std::vector<std::string>& lines;
  std::string pending{};

  void Take(const char* data, ssize_t count) {
    for (ssize_t i = 0; i < count; ++i) {
      if (data[i] != '\n') {
        pending += data[i];
        continue;
      }
      lines.push_back(pending);
      pending.clear();
    }
  }
  void Close() {
    close(fd);
    fd = -1;
    if (!pending.empty()) lines.push_back(pending);
    pending.clear();
  }
};

// Reads both outputs into whole lines until both end (kEnd), something was read (kData) or
// `deadline` passes (kDeadline). Each is read as it comes, so that a child that fills one
// pipe never waits on mchost reading the other.
ChildRead ReadLines(Output (&outputs)[2], Clock::time_point deadline) {
  while (outputs[0].fd >= 0 || outputs[1].fd >= 0) {
    pollfd watch[2] = {{outputs[0].fd, POLLIN, 0}, {outputs[1].fd, POLLIN, 0}};
    int ready = poll(watch, 2, static_cast<int>(MillisecondsLeft(deadline)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return ChildRead::kDeadline;
    bool read = false;
    for (int i = 0; i < 2; ++i) {
      if (watch[i].revents == 0) continue;
      char buffer[4096];
      ssize_t count = ::read(outputs[i].fd, buffer, sizeof buffer);
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        outputs[i].Close();
        continue;
      }
      read = true;
      outputs[i].Take(buffer, count);
    }
    if (read) return ChildRead::kData;
  }
  return ChildRead::kEnd;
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
                     unsigned timeoutMs, const Progress& progress) {
  ChildResult result;
  int channel[2];
  int errorChannel[2];
  if (pipe(channel) != 0) {
    result.code = errno;
    return result;
  }
  if (pipe(errorChannel) != 0) {
    result.code = errno;
    close(channel[0]);
    close(channel[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, channel[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorChannel[1], STDERR_FILENO);
  for (int fd : {channel[0], channel[1], errorChannel[0], errorChannel[1]})
    posix_spawn_file_actions_addclose(&actions, fd);

  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(channel[1]);
  close(errorChannel[1]);
  Output outputs[2] = {{channel[0], result.lines}, {errorChannel[0], result.errors}};
  if (spawned != 0) {
    for (Output& output : outputs) output.Close();
    result.code = spawned;
    return result;
  }

  Clock::time_point deadline;
  bool hung = !WaitForOutputEnd([&](Clock::time_point until) { return ReadLines(outputs, until); },
                                result.lines, timeoutMs, progress, deadline);
  if (hung) {
    // A child that does not answer in time is asked for its stack, which it writes at once.
    RequestStack(static_cast<unsigned long>(pid));
    ReadStackAnswer(
        [&](Clock::time_point until) { return ReadLines(outputs, until) == ChildRead::kData; });
  }
  for (Output& output : outputs)
    if (output.fd >= 0) output.Close();

  // The output has ended; the child gets what is left of its time to exit.
  int status = 0;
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
  waitpid(pid, &status, 0);
  result.end = ChildResult::End::kTimedOut;
  return result;
}

void PrepareChildProcess() {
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

std::string StartErrorText(int code) {
  return std::strerror(code);
}

}  // namespace mchost
