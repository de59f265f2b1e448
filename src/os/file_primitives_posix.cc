// Files on Linux: the calls file_io.cc stands on, and the file services that
// are no more than a system call.
#include "os/file_primitives.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace talvo {

namespace {

// Closes fd, keeping the errno of the failure that made us give it up.
int CloseKeepingError(int fd, int error) {
  close(fd);
  errno = error;
  return -1;
}

// Opens path without waiting (a named pipe with no writer would hold a plain
// open for ever) and keeps it only when it is a regular file; reads and writes
// then block as usual. -1 with errno set otherwise.
int OpenRegular(const std::string& path, int flags) {
  int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st;
  if (fstat(fd, &st) != 0) return CloseKeepingError(fd, errno);
  if (!S_ISREG(st.st_mode)) return CloseKeepingError(fd, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
  int status = fcntl(fd, F_GETFL);
  if (status < 0 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
    return CloseKeepingError(fd, errno);
  return fd;
}

// The outcome of a failure the system reported as error, with its own text.
FileResult FromError(int error) {
  FileResult r;
  r.reason = strerror(error);
  switch (error) {
    case ENOENT:
    case ENOTDIR: r.outcome = FileOutcome::NotFound; break;
    case EISDIR:
    case EINVAL:
    case ELOOP:
    case ENXIO:
    case ENODEV: r.outcome = FileOutcome::NotRegularFile; break;
    case EROFS: r.outcome = FileOutcome::ReadOnly; break;
    case EWOULDBLOCK: r.outcome = FileOutcome::Busy; break;
    case EACCES:
    case EPERM: r.outcome = FileOutcome::NoAccess; break;
    case ENAMETOOLONG: r.outcome = FileOutcome::TooLong; break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: r.outcome = FileOutcome::WriteFailed; break;
    default: r.outcome = FileOutcome::Io; break;
  }
  if (error == EINVAL) r.reason = "Not a regular file";
  return r;
}

// A failure while the bytes of a file were written or forced to the disk.
FileResult WriteFailure(int error) {
  FileResult r = FromError(error ? error : EIO);
  r.outcome = FileOutcome::WriteFailed;
  return r;
}

// A user who takes every write bit off a file means it not to change: root
// included, as an administrator cannot write a read-only file on Windows
// either. Anyone else reads "no write permission for me" the same way. An
// empty result for a file that may be written.
std::string ReadOnlyReason(const std::string& path, mode_t file_mode, uid_t owner) {
  char mode[8];
  snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(file_mode & 07777));
  if ((file_mode & 0222) == 0)
    return std::string("The file is read-only (mode ") + mode +
           "); make it writable (chmod u+w) to let it be replaced";
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return std::string();
  if (errno == EROFS) return strerror(EROFS);
  if (errno != EACCES && errno != EPERM) return std::string();
  return std::string("The file is read-only for this user (mode ") + mode + ", owner " +
         std::to_string(owner) + ")";
}

FileResult ReadOnly(const std::string& reason) {
  FileResult r;
  r.outcome = FileOutcome::ReadOnly;
  r.reason = reason;
  return r;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t max_bytes) {
  out.clear();
  int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) return FromError(errno);
  FileResult result;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    result = FromError(errno);
  } else {
    uint64_t size = static_cast<uint64_t>(st.st_size);
    out.resize(static_cast<size_t>(size < max_bytes ? size : max_bytes));
    size_t done = 0;
    while (result && done < out.size()) {
      ssize_t n = read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        result = FromError(errno);
      } else if (n == 0) {
        // Cut short by another program while this one read it.
        result.outcome = FileOutcome::Io;
        result.reason = "The file ended before all of it was read";
      } else {
        done += static_cast<size_t>(n);
      }
    }
  }
  close(fd);
  if (!result) out.clear();
  return result;
}

namespace {

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// The system's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;

std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Forces a folder's entries (a rename or removal in it) to the disk. Some file
// systems cannot sync a folder; the file itself is safe by then, so a failure
// here is not the save's.
void SyncFolder(const std::string& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The save in progress, for the signal handler: the temporary file's name
// and the actions that were in place for the signals it catches.
// A closed terminal or an ended remote session hangs up as surely as a
// terminate ends the run; a quit (Ctrl-\) ends it with a core dump.
constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t kCleanupSignalCount = sizeof kCleanupSignals / sizeof kCleanupSignals[0];
char g_temp_path[PATH_MAX + 1];
volatile sig_atomic_t g_temp_live = 0;
struct sigaction g_previous[kCleanupSignalCount];

void RemoveTempThenRaise(int sig) {
  if (g_temp_live) unlink(g_temp_path);
  g_temp_live = 0;
  for (size_t i = 0; i < kCleanupSignalCount; ++i)
    if (kCleanupSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  // Delivered as soon as this handler returns, with the action the process had.
  raise(sig);
}

// The rest of the save's hold on the process: the signals it blocks, the
// mask and the actions it puts back.
sigset_t g_blocked;
sigset_t g_before;
bool g_installed[kCleanupSignalCount] = {};
struct sigaction g_size_limit_before;
bool g_size_limit_set = false;

mode_t CurrentUmask() {
  mode_t m = umask(0);
  umask(m);
  return m;
}

}  // namespace

bool FollowLinks(const std::string& path, std::string& target) {
  char buf[PATH_MAX];
  target = path;
  for (int hops = 0; hops <= kMaxLinkHops; ++hops) {
    ssize_t n = readlink(target.c_str(), buf, sizeof buf);
    if (n < 0) return true;  // no link (or nothing) there: the end of the chain
    if (static_cast<size_t>(n) == sizeof buf) return false;
    std::string next(buf, static_cast<size_t>(n));
    if (next.empty()) return false;
    if (next[0] != '/') next = FolderOf(target) + next;
    target = next;
  }
  errno = ELOOP;
  return false;
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

FileResult OpenLocked(const std::string& path, LockMode mode, LockedFile& file) {
  CloseLocked(file);
  const bool exclusive = mode == LockMode::Exclusive;
  int fd = OpenRegular(path, exclusive ? O_RDWR : O_RDONLY);
  if (fd < 0) {
    const int error = errno;
    struct stat st;
    // A file this user may not write is read-only to this user.
    if (exclusive && (error == EACCES || error == EPERM) && stat(path.c_str(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
      const std::string read_only = ReadOnlyReason(path, st.st_mode, st.st_uid);
      if (!read_only.empty()) return ReadOnly(read_only);
    }
    return FromError(error);
  }
  struct stat st;
  if (exclusive && fstat(fd, &st) == 0) {
    // Root opens a file of any mode for writing; a file without a write bit
    // is still not to be changed.
    const std::string read_only =
        (st.st_mode & 0222) == 0 ? ReadOnlyReason(path, st.st_mode, st.st_uid) : "";
    if (!read_only.empty()) {
      close(fd);
      return ReadOnly(read_only);
    }
  }
  int op = (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
  if (flock(fd, op) != 0) {
    FileResult r = FromError(errno);
    close(fd);
    return r;
  }
  file.fd = fd;
  return FileResult();
}

void CloseLocked(LockedFile& file) {
  if (file.fd >= 0) close(file.fd);  // closing releases the lock
  file.fd = -1;
}

// A file held open does not stand in the way of the rename that replaces it.
void EndReading(LockedFile&) {}

bool FileSize(const LockedFile& file, uint64_t& size) {
  struct stat st;
  if (fstat(file.fd, &st) != 0) return false;
  size = static_cast<uint64_t>(st.st_size);
  return true;
}

namespace {

// Moves size bytes between p and the file from offset on with transfer (a
// pread or pwrite of the file), again after a signal or a short count; false
// on an error, or where the file ends before them.
template <typename Byte, typename Transfer>
bool TransferAt(Byte* p, uint64_t offset, size_t size, Transfer transfer) {
  while (size > 0) {
    ssize_t n = transfer(p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool ReadAt(const LockedFile& file, uint64_t offset, void* data, size_t size) {
  return TransferAt(static_cast<uint8_t*>(data), offset, size,
                    [&file](uint8_t* p, size_t n, off_t at) { return pread(file.fd, p, n, at); });
}

bool WriteAt(const LockedFile& file, uint64_t offset, const void* data, size_t size) {
  return TransferAt(
      static_cast<const uint8_t*>(data), offset, size,
      [&file](const uint8_t* p, size_t n, off_t at) { return pwrite(file.fd, p, n, at); });
}

bool SyncFile(const LockedFile& file) { return file.fd >= 0 && fsync(file.fd) == 0; }

}  // namespace talvo

// ---- Records that must never be written through a link ----

namespace talvo {

FileResult HoldRecord(const std::string& path, LockedFile& file) {
  CloseLocked(file);
  int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return FromError(errno);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FromError(EINVAL);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    FileResult r = FromError(errno);
    close(fd);
    return r;
  }
  file.fd = fd;
  return FileResult();
}

FileResult OpenForRewrite(const std::string& path, LockedFile& file) {
  CloseLocked(file);
  int fd = OpenRegular(path, O_RDWR);
  if (fd < 0) return FromError(errno);
  file.fd = fd;
  return FileResult();
}

FileResult ReserveSpace(const LockedFile& file, const std::string&, uint64_t size) {
  if (size == 0) return FileResult();
  // Blocks allocated now cannot run out while the bytes are written.
  if (fallocate(file.fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0)
    return FileResult();
  const int error = errno;
  if (error != EOPNOTSUPP && error != ENOSYS) return WriteFailure(error);
  // A file system without allocation: its free room tells.
  struct stat st;
  struct statvfs fs;
  if (fstat(file.fd, &st) != 0 || fstatvfs(file.fd, &fs) != 0) return FileResult();
  const uint64_t have = static_cast<uint64_t>(st.st_blocks) * 512;
  const uint64_t room = static_cast<uint64_t>(fs.f_bavail) * fs.f_frsize;
  if (size > have && size - have > room) return WriteFailure(ENOSPC);
  return FileResult();
}

bool SetFileLength(const LockedFile& file, uint64_t size) {
  return ftruncate(file.fd, static_cast<off_t>(size)) == 0;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (struct dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return true;
}

bool IdentityOfEntry(const std::string& path, FileIdentity& identity) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return false;
  identity.volume = static_cast<uint64_t>(st.st_dev);
  identity.index = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool PrivateToUser(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 022) == 0;
}

bool IdentityOf(const LockedFile& file, FileIdentity& identity) {
  struct stat st;
  if (file.fd < 0 || fstat(file.fd, &st) != 0) return false;
  identity.volume = static_cast<uint64_t>(st.st_dev);
  identity.index = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to, bool& taken,
                     std::string& reason) {
  taken = false;
  // A hard link is made only where no entry has the name; the old name then
  // goes. A file system without hard links takes the checked rename instead.
  if (link(from.c_str(), to.c_str()) == 0) {
    if (unlink(from.c_str()) != 0) {
      reason = strerror(errno);
      unlink(to.c_str());
      return false;
    }
    SyncFolder(FolderOf(to));
    return true;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) {
    taken = errno == EEXIST;
    reason = strerror(errno);
    return false;
  }
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    taken = errno == EEXIST;
    reason = strerror(errno);
    return false;
  }
  SyncFolder(FolderOf(to));
  return true;
}

EntryGuard GuardOfFolder(const std::string& folder, bool sticky_is_closed) {
  struct stat st;
  if (stat(folder.empty() ? "." : folder.c_str(), &st) != 0) return EntryGuard::OwnOnly;
  // The owner of a folder may always change it; the administrator may change anything anyway.
  if (st.st_uid != geteuid() && st.st_uid != 0) return EntryGuard::OtherOwner;
  const bool open = (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
  if (open && !(sticky_is_closed && (st.st_mode & S_ISVTX) != 0)) return EntryGuard::FolderOpen;
  return EntryGuard::OwnOnly;
}

bool RemoveEntryDurably(const std::string& path, std::string& reason) {
  if (unlink(path.c_str()) != 0) {
    if (errno == ENOENT) return true;
    reason = strerror(errno);
    return false;
  }
  SyncFolder(FolderOf(path));
  return true;
}

}  // namespace talvo

// ---- The calls file_io.cc stands on ----

namespace talvo::sys {

namespace {

EntryState StateOf(const struct stat& st) {
  EntryState state;
  state.regular = S_ISREG(st.st_mode);
  state.links = static_cast<uint64_t>(st.st_nlink);
  state.size = static_cast<uint64_t>(st.st_size);
  state.mode = static_cast<uint32_t>(st.st_mode);
  state.owner = static_cast<uint32_t>(st.st_uid);
  state.group = static_cast<uint32_t>(st.st_gid);
  return state;
}

}  // namespace

FileResult NotRegularFile() { return FromError(EINVAL); }

FileResult Busy() { return FromError(EWOULDBLOCK); }

// A loop of links names no file, as opening it says.
FileResult SaveTargetOf(const std::string& path, std::string& target) {
  if (!FollowLinks(path, target)) return FromError(ELOOP);
  return FileResult();
}

bool Examine(const std::string& target, EntryState& state) {
  struct stat st;
  if (stat(target.c_str(), &st) != 0) return false;
  state = StateOf(st);
  return true;
}

FileResult RefuseReadOnly(const std::string& target, const EntryState& state) {
  const std::string read_only =
      ReadOnlyReason(target, static_cast<mode_t>(state.mode), static_cast<uid_t>(state.owner));
  return read_only.empty() ? FileResult() : ReadOnly(read_only);
}

// The signals are blocked while the temporary file is created and while it
// is renamed or removed, so that the handler never sees a name half-recorded
// or a file already renamed; one that arrives then is delivered once the
// save lets go. A write past the process's file size limit would end the run
// with SIGXFSZ and leave the temporary file; it is ignored for the save, so
// that the write fails (EFBIG) and the save cleans up as after a full disk.
SaveSignals::SaveSignals() {
  struct sigaction ignore;
  memset(&ignore, 0, sizeof ignore);
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  g_size_limit_set = sigaction(SIGXFSZ, &ignore, &g_size_limit_before) == 0;
  sigemptyset(&g_blocked);
  for (int sig : kCleanupSignals) sigaddset(&g_blocked, sig);
  sigprocmask(SIG_BLOCK, &g_blocked, &g_before);
  for (size_t i = 0; i < kCleanupSignalCount; ++i) {
    g_installed[i] = false;
    struct sigaction current;
    if (sigaction(kCleanupSignals[i], nullptr, &current) != 0) continue;
    // A signal the run was started with ignored (nohup, a background job)
    // stays ignored: the user asked for the save to outlive it.
    if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN) continue;
    g_previous[i] = current;
    struct sigaction cleanup;
    memset(&cleanup, 0, sizeof cleanup);
    cleanup.sa_handler = RemoveTempThenRaise;
    sigemptyset(&cleanup.sa_mask);
    for (int sig : kCleanupSignals) sigaddset(&cleanup.sa_mask, sig);
    g_installed[i] = sigaction(kCleanupSignals[i], &cleanup, nullptr) == 0;
  }
}

SaveSignals::~SaveSignals() {
  sigprocmask(SIG_BLOCK, &g_blocked, nullptr);
  g_temp_live = 0;
  for (size_t i = 0; i < kCleanupSignalCount; ++i)
    if (g_installed[i]) sigaction(kCleanupSignals[i], &g_previous[i], nullptr);
  if (g_size_limit_set) sigaction(SIGXFSZ, &g_size_limit_before, nullptr);
  sigprocmask(SIG_SETMASK, &g_before, nullptr);
}

void SaveSignals::Arm(const std::string& temp) {
  strncpy(g_temp_path, temp.c_str(), PATH_MAX);
  g_temp_path[PATH_MAX] = '\0';
  g_temp_live = 1;
  sigprocmask(SIG_SETMASK, &g_before, nullptr);
}

void SaveSignals::Disarm() { sigprocmask(SIG_BLOCK, &g_blocked, nullptr); }

FileResult CreateTemporaryBeside(const std::string& target, std::string& temp, LockedFile& file) {
  CloseLocked(file);
  std::string pattern = FolderOf(target) + ".tvf.XXXXXX";
  const int fd = mkstemp(&pattern[0]);
  if (fd < 0) return FromError(errno);
  temp = pattern;
  file.fd = fd;
  return FileResult();
}

FileResult TakeAccessOf(const LockedFile& file, const EntryState* existing) {
  const mode_t mode =
      existing ? static_cast<mode_t>(existing->mode & 07777) : 0666 & ~CurrentUmask();
  // The owner first: changing it may clear the set-user and set-group bits
  // that the mode then puts back. Only a privileged process may give a file
  // away, so a refusal is no failure: the new file then stays the process's.
  if (existing && fchown(file.fd, static_cast<uid_t>(existing->owner),
                         static_cast<gid_t>(existing->group)) != 0) {
  }
  return fchmod(file.fd, mode) == 0 ? FileResult() : WriteFailure(errno);
}

FileResult WriteAndClose(LockedFile& file, const uint8_t* data, size_t size) {
  bool ok = WriteAll(file.fd, data, size) && fsync(file.fd) == 0;
  int saved = errno;
  const int fd = file.fd;
  file.fd = -1;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  return ok ? FileResult() : WriteFailure(saved);
}

// O_EXCL with O_CREAT fails on any entry at the name, a dangling link
// included, so nothing is ever written where a link points.
NewFileResult CreateExclusive(const std::string& path, NewFileAccess access, LockedFile& file) {
  CloseLocked(file);
  NewFileResult result;
  const mode_t mode = access == NewFileAccess::UserOnly ? 0600 : 0666;
  const int fd =
      open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    result.outcome = errno == EEXIST ? NewFileOutcome::Taken : NewFileOutcome::Failed;
    result.reason = strerror(errno);
    return result;
  }
  file.fd = fd;
  return result;
}

bool LockNewFile(const LockedFile& file, std::string& reason) {
  if (flock(file.fd, LOCK_EX | LOCK_NB) == 0) return true;
  reason = strerror(errno);
  return false;
}

FileResult ReplaceAtomically(const std::string& from, const std::string& to) {
  if (rename(from.c_str(), to.c_str()) != 0) return FromError(errno);
  return FileResult();
}

void RemoveQuietly(const std::string& path) { unlink(path.c_str()); }

void SyncFolderOf(const std::string& path) { SyncFolder(FolderOf(path)); }

int64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

void Pause(int ms) {
  struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&pause, nullptr);
}

// The lock is the file's own: a file held open does not stand in the way of
// the rename that replaces it.
LockTry TryUpdateLock(const std::string& path, LockedFile& file, FileResult& failure) {
  CloseLocked(file);
  // The lock needs no write access: whether the target may be replaced is
  // the save's to say, after the work is done.
  const int fd = OpenRegular(path, O_RDONLY);
  if (fd < 0) {
    failure = FromError(errno);
    return LockTry::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return LockTry::Held;
    failure = FromError(error);
    return LockTry::Failed;
  }
  struct stat held, named;
  if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
      held.st_ino == named.st_ino) {
    file.fd = fd;
    return LockTry::Locked;
  }
  close(fd);
  return LockTry::Replaced;
}

bool IsVolumeName(const std::string&) { return false; }

bool MakeFolder(const std::string& folder, std::string& reason) {
  if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return true;
  reason = strerror(errno);
  return false;
}

std::string NoFolderReason() { return strerror(ENOTDIR); }

EntryReadOutcome OpenEntry(const std::string& path, LockedFile& file, EntryState& state,
                           std::string& reason) {
  CloseLocked(file);
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    reason = strerror(error);
    struct stat st;
    // A name too long, or a path through a file, names nothing that can exist.
    const bool no_such_name = error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
    const bool seen = lstat(path.c_str(), &st) == 0;
    if (no_such_name && !seen) return EntryReadOutcome::Missing;
    if (error == EACCES && !seen && errno == EACCES) return EntryReadOutcome::Unreachable;
    // A link, or what cannot be opened to read.
    if (error == ELOOP || (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)))
      return EntryReadOutcome::NotRegular;
    return EntryReadOutcome::Failed;
  }
  file.fd = fd;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    reason = strerror(errno);
    return EntryReadOutcome::Failed;
  }
  state = StateOf(st);
  return EntryReadOutcome::Read;
}

std::string NotRegularReason(const EntryState& state) {
  return S_ISDIR(state.mode) ? strerror(EISDIR) : "Not a regular file";
}

EntryGuard GuardOfOpenEntry(const std::string& path, const EntryState& state) {
  if (state.owner != geteuid()) return EntryGuard::OtherOwner;
  if ((state.mode & (S_IWGRP | S_IWOTH)) != 0) return EntryGuard::OthersMayWrite;
  return GuardOfFolder(FolderOf(path), true);
}

bool ReadFromStart(const LockedFile& file, uint8_t* data, size_t size, std::string& reason) {
  ssize_t last = 0;  // what the read that stopped gave: 0 where the file ended
  const auto read_at = [&file, &last](uint8_t* p, size_t n, off_t at) {
    last = pread(file.fd, p, n, at);
    return last;
  };
  if (TransferAt(data, 0, size, read_at)) return true;
  reason = last == 0 ? "File shrank while read" : strerror(errno);
  return false;
}

}  // namespace talvo::sys
