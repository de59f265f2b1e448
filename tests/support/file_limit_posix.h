// A child process whose files may not grow past 4096 bytes, for the tests of
// a save that runs out of room (or is killed by it) in the middle.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvo_test {

// Runs body in a forked child under the limit, with the SIGXFSZ of a write
// past it left to end the child (ends_on_signal, as a shell's `ulimit -f`
// does) or ignored; the child exits with what body returns. True when the
// child ran and was waited for, its wait status in status.
template <typename Body>
bool InChildWithSmallFileLimit(bool ends_on_signal, Body body, int& status) {
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    struct rlimit limit = {4096, 4096};
    signal(SIGXFSZ, ends_on_signal ? SIG_DFL : SIG_IGN);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    _exit(body());
  }
  return waitpid(pid, &status, 0) == pid;
}

}  // namespace talvo_test
