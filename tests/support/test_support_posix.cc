// The helpers that make folders and run the built executable, for POSIX
// systems: fork and exec with pipes.
#include "support/test_support.h"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <stdlib.h>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace talvo_test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  // mkdtemp fills in the Xs in place and creates the folder, so path names a folder that already
  // exists and has no trailing separator.
  char templ[] = "/tmp/talvo-test-XXXXXX";
  if (!mkdtemp(templ)) throw std::runtime_error("mkdtemp failed");
  path = templ;
}

namespace {

std::string Drain(int fd) {
  std::string out;
  char buf[65536];
  // Reads until every writer of the pipe has closed it, or until an error, then closes the read
  // end.
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return out;
}

}  // namespace

namespace {

int ExitCodeOf(int status) {
  // A child ended by SIGKILL (9) gives 128 + 9 = 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

RunResult RunBounded(double seconds, const std::string& exe, const std::vector<std::string>& args,
                     const std::string& stdin_text, const std::string& cwd,
                     const std::vector<std::string>& env) {
  // With SIGPIPE ignored, the feeder's write fails with an error instead of killing the test
  // process.
  signal(SIGPIPE, SIG_IGN);  // a tool that exits without reading its input
  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // Once 0, 1 and 2 point at the pipes, the child closes every original end; holding in[1] open
    // would keep its own stdin from ever reaching end of file.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    // 126 and 127 set a failed chdir or exec apart as exit codes of their own.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  // The parent closes the child's ends so that the drains see end of file once the child closes
  // its ends.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // Input is written on its own thread, so a child that fills its output pipes before reading all
  // its input cannot deadlock against the parent.
  std::thread feeder([&] {
    size_t done = 0;
    while (done < stdin_text.size()) {
      ssize_t n = write(in[1], stdin_text.data() + done, stdin_text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    close(in[1]);
  });
  RunResult result;
  // The watchdog kills the child, never reaped before it stands down, once
  // the time is up; the pipes then close and the drains end.
  std::mutex mutex;
  std::condition_variable stand_down;
  bool finished = false;
  std::thread watchdog([&] {
    // A bound of 0 or less, which Run passes, means no watchdog.
    if (seconds <= 0) return;
    std::unique_lock<std::mutex> lock(mutex);
    if (!stand_down.wait_for(lock, std::chrono::duration<double>(seconds),
                             [&] { return finished; })) {
      result.timed_out = true;
      kill(pid, SIGKILL);
    }
  });
  // Both outputs are drained at once so that neither pipe fills and blocks the child.
  std::thread errors([&] { result.err = Drain(err[0]); });
  result.out = Drain(out[0]);
  errors.join();
  feeder.join();
  int status = 0;
  struct rusage usage = {};
  // With WNOHANG, wait4 returns 0 while the child still runs; usage receives the child's resource
  // totals once it is reaped.
  while (wait4(pid, &status, WNOHANG, &usage) == 0) {
    // Output closed but still running: wait for it here, bounded the same way.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    finished = true;
  }
  stand_down.notify_all();
  watchdog.join();
  result.exit_code = ExitCodeOf(status);
  result.peak_kb = usage.ru_maxrss;
  return result;
}

}  // namespace

RunResult Run(const std::string& exe, const std::vector<std::string>& args,
              const std::string& stdin_text, const std::string& cwd,
              const std::vector<std::string>& env) {
  return RunBounded(0, exe, args, stdin_text, cwd, env);
}

RunResult RunWithin(double seconds, const std::string& exe, const std::vector<std::string>& args,
                    const std::string& stdin_text, const std::string& cwd,
                    const std::vector<std::string>& env) {
  return RunBounded(seconds, exe, args, stdin_text, cwd, env);
}

int Spawn(const std::string& exe, const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Spawn does not wait: the child's standard streams go to /dev/null, and WaitFor must reap it.
    int null = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(null, fd);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

int WaitFor(int pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // The blocking wait after SIGKILL reaps the child so that it does not remain a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return ExitCodeOf(status);
}

void SetEnv(const char* name, const char* value) {
  // The 1 lets setenv overwrite an existing value.
  if (value != nullptr) setenv(name, value, 1);
  else unsetenv(name);
}

std::string BuiltTool() { return TALVO_EXE; }
std::string BuiltCodeTables() { return TALVO_CODETABLE_DIR; }

std::string InstallTool(const std::string& dir) {
  std::string exe = dir + "/talvofont";
  fs::copy_file(BuiltTool(), exe, fs::copy_options::overwrite_existing);
  std::error_code ec;
  // The tables are linked, not copied. The error is ignored, so a CodeTable already in dir stays
  // as it is.
  fs::create_symlink(BuiltCodeTables(), dir + "/CodeTable", ec);
  return exe;
}

}  // namespace talvo_test
