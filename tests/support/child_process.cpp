/*
 * Runs a shell command in a forked child whose standard input and output share one end of a socket
 * pair, while the parent reads and writes the other end. The child leads a process group of its
 * own, which lets one signal reach what it started as well. Reap stores the exit code once, and
 * IsRunning and Stop go by that stored value.
 */
#include "support/child_process.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/error.h"

namespace orvalen {

ChildProcess::ChildProcess(const std::string& command) {
  // With exec the command takes the shell's place, so id_ is the command itself rather than a
  // shell waiting for it.
  const std::string script = "exec " + command;
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0 || (id_ = fork()) < 0) {
    throw Error("cannot start {}", command);
  }
  if (id_ == 0) {
    setpgid(0, 0);
    // A test that crashes or runs out of time must leave nothing running.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    dup2(ends[1], STDIN_FILENO);
    dup2(ends[1], STDOUT_FILENO);
    execl("/bin/sh", "sh", "-c", script.c_str(), nullptr);
    _exit(127);
  }
  // Parent and child both set the group, so it exists whichever runs first; Stop signals the group
  // by its negative id.
  setpgid(id_, id_);
  // While the parent held a copy of this end, ReadLine would never see the output end.
  close(ends[1]);
  stream_ = fdopen(ends[0], "r");
}

ChildProcess::~ChildProcess() {
  Stop(SIGKILL);
  std::fclose(stream_);
}

void ChildProcess::WriteLine(std::string_view line) const {
  const std::string text = std::string(line) + '\n';
  if (send(fileno(stream_), text.data(), text.size(), MSG_NOSIGNAL) < 0) {
    throw Error("the process ended before it could be told \"{}\"", line);
  }
}

std::optional<std::string> ChildProcess::ReadLine() {
  std::string line;
  for (int character = 0; (character = std::fgetc(stream_)) != EOF;) {
    if (character == '\n') {
      return line;
    }
    line += static_cast<char>(character);
  }
  return std::nullopt;
}

bool ChildProcess::IsRunning() {
  Reap(WNOHANG);
  return !exitCode_;
}

int ChildProcess::Stop(int signal) {
  if (!exitCode_) {
    kill(-id_, signal);
    Reap(0);
  }
  return exitCode_.value_or(-1);
}

void ChildProcess::Reap(int options) {
  // A child can be waited for only once, hence the check of exitCode_ first. Death by SIGKILL,
  // signal 9, is stored as 128 + 9 = 137.
  if (int status = 0; !exitCode_ && waitpid(id_, &status, options) == id_) {
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
}

}  // namespace orvalen
