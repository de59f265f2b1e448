// What a reader of the console sees while a run goes on, not only at its end:
// a terminal's Enter ends the wait of a run without arguments, and a pipe has
// the last percentage before the sheet's save begins.
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <poll.h>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/bmp_fixture.h"
#include "support/installed_tool.h"
#include "support/test_support.h"

namespace {

constexpr int kBoundMs = 10000;  // every wait of these tests ends by itself

// Starts exe with args, its standard input and output on in_fd and out_fd,
// and its standard error on err_fd unless that is -1; returns the child's
// process id.
pid_t Start(const std::string& exe, const std::vector<std::string>& args, int in_fd, int out_fd,
            bool new_session, int err_fd = -1) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(exe.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    if (new_session) setsid();
    dup2(in_fd, STDIN_FILENO);
    dup2(out_fd, STDOUT_FILENO);
    if (err_fd != -1) dup2(err_fd, STDERR_FILENO);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

// Reads from fd into seen until it holds text or the bound passes; false then.
bool ReadUntil(int fd, const std::string& text, std::string& seen) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
  while (seen.find(text) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buffer[4096];
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen.append(buffer, static_cast<size_t>(n));
  }
  return true;
}

// The child's exit code, or -1 after killing it when the bound passed.
int Reap(pid_t pid) {
  for (int waited = 0; waited < kBoundMs; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    usleep(10000);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

using ConsoleTerminal = talvo_test::InstalledTool;

TEST_F(ConsoleTerminal, EnterAsABareLineFeedEndsTheWaitOfARunWithoutArguments) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  pid_t pid = Start(exe, {}, slave, slave, true);
  close(slave);
  std::string seen;
  EXPECT_TRUE(ReadUntil(master, "Please type ENTER to exit.", seen)) << seen;
  ASSERT_EQ(write(master, "\n", 1), 1);
  EXPECT_EQ(Reap(pid), 0) << "the run did not end at a bare line feed";
  close(master);
}

TEST_F(ConsoleTerminal, APipeHasTheLastPercentageBeforeTheSaveStarts) {
  // A sheet large enough that its conversion and save take a while after the
  // last code is drawn.
  const std::string sheet = dir.File("sheet.bmp");
  talvo_test::WriteBytes(sheet, talvo_test::MakeBmp(talvo_test::GrayRampBmp(4096, 4096)));
  struct stat before;
  ASSERT_EQ(stat(sheet.c_str(), &before), 0);
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  int null_in = open("/dev/null", O_RDONLY);
  pid_t pid = Start(exe, {"-m", "gb2312.bin", sheet, "0", "3", "Style", "Rect", "24"}, null_in,
                    out[1], false);
  close(out[1]);
  close(null_in);
  std::string seen;
  const bool got = ReadUntil(out[0], "100 %", seen);
  struct stat at_hundred;
  ASSERT_EQ(stat(sheet.c_str(), &at_hundred), 0);
  EXPECT_TRUE(got) << seen;
  // The save replaces the file by a rename: the same file means it had not
  // happened yet when the percentage arrived.
  EXPECT_EQ(at_hundred.st_ino, before.st_ino) << "100 % arrived only after the save";
  std::string rest;
  ReadUntil(out[0], "\r\n\r\n", rest);
  close(out[0]);
  EXPECT_EQ(Reap(pid), 0);
  struct stat after;
  ASSERT_EQ(stat(sheet.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "the sheet was not saved";
}

// Runs exe with standard output on out_fd (closed here), standard error on
// /dev/null, and everything it writes read from read_fd; returns how many
// write calls the run made, as the system counts them, read once it has ended
// but before it is reaped; -1 when that count cannot be had.
long WriteCallsOfRun(const std::string& exe, const std::vector<std::string>& args, int read_fd,
                     int out_fd, bool new_session) {
  int null_fd = open("/dev/null", O_RDWR);
  const pid_t pid = Start(exe, args, null_fd, out_fd, new_session, null_fd);
  close(out_fd);
  close(null_fd);
  // Read until the run has ended and nothing is left, so that it never
  // waits on a full pipe or terminal.
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBoundMs);
  bool ended = false;
  while (std::chrono::steady_clock::now() < end) {
    pollfd p{read_fd, POLLIN, 0};
    if (poll(&p, 1, 10) > 0 && (p.revents & POLLIN) != 0) {
      char buffer[4096];
      if (read(read_fd, buffer, sizeof buffer) > 0) continue;
    }
    if (ended) break;
    siginfo_t info{};
    ended = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid;
  }
  long writes = -1;
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  for (std::string key; io >> key;) {
    if (key == "syscw:") io >> writes;
  }
  if (!ended) kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return writes;
}

// Each percentage reaches a terminal at once, one write an update, while a
// pipe gets them gathered: a run of many codes costs it a few dozen writes.
TEST_F(ConsoleTerminal, EveryPercentageReachesATerminalAndAPipeGetsThemGathered) {
  talvo_test::WriteBytes(dir.File("sheet.bmp"),
                         talvo_test::MakeBmp(talvo_test::GrayRampBmp(16, 16)));
  // Cells of no pixels (256 is 0 in the low 8 bits): every code is counted,
  // quickly, and nothing but the small sheet is saved.
  const uint32_t codes = 2000;
  const std::vector<std::string> args{
      "-m",   "gb2312.bin", dir.File("sheet.bmp"), "0", std::to_string(codes - 1), "Style",
      "Rect", "256"};
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  const long to_pipe = WriteCallsOfRun(exe, args, out[0], out[1], false);
  close(out[0]);
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  const long to_terminal = WriteCallsOfRun(exe, args, master, slave, true);
  close(master);
  if (to_pipe < 0 || to_terminal < 0) GTEST_SKIP() << "the system does not count write calls";
  EXPECT_GE(to_terminal, static_cast<long>(codes)) << "a terminal missed updates";
  EXPECT_LT(to_pipe, static_cast<long>(codes) / 10) << "a pipe got a write an update";
}

}  // namespace
