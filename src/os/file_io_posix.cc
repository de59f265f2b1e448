#include "os/file_io.h"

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
std::string ReadOnlyReason(const std::string& path, const struct stat& st) {
  char mode[8];
  snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
  if ((st.st_mode & 0222) == 0)
    return std::string("The file is read-only (mode ") + mode +
           "); make it writable (chmod u+w) to let it be replaced";
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0) return std::string();
  if (errno == EROFS) return strerror(EROFS);
  if (errno != EACCES && errno != EPERM) return std::string();
  return std::string("The file is read-only for this user (mode ") + mode + ", owner " +
         std::to_string(st.st_uid) + ")";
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

// Holds the cleanup handlers for the length of one save. The signals are
// blocked while the temporary file is created and while it is renamed or
// removed, so that the handler never sees a name half-recorded or a file
// already renamed; one that arrives then is delivered once the guard lets go.
// A write past the process's file size limit would end the run with SIGXFSZ
// and leave the temporary file; it is ignored for the save, so that the write
// fails (EFBIG) and the save cleans up as after a full disk.
struct SaveSignalGuard {
  sigset_t blocked;
  sigset_t before;
  bool installed[kCleanupSignalCount] = {};
  struct sigaction size_limit_before;
  bool size_limit_set = false;

  SaveSignalGuard() {
    struct sigaction ignore;
    memset(&ignore, 0, sizeof ignore);
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    size_limit_set = sigaction(SIGXFSZ, &ignore, &size_limit_before) == 0;
    sigemptyset(&blocked);
    for (int sig : kCleanupSignals) sigaddset(&blocked, sig);
    sigprocmask(SIG_BLOCK, &blocked, &before);
    for (size_t i = 0; i < kCleanupSignalCount; ++i) {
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
      installed[i] = sigaction(kCleanupSignals[i], &cleanup, nullptr) == 0;
    }
  }
  ~SaveSignalGuard() {
    sigprocmask(SIG_BLOCK, &blocked, nullptr);
    g_temp_live = 0;
    for (size_t i = 0; i < kCleanupSignalCount; ++i)
      if (installed[i]) sigaction(kCleanupSignals[i], &g_previous[i], nullptr);
    if (size_limit_set) sigaction(SIGXFSZ, &size_limit_before, nullptr);
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  SaveSignalGuard(const SaveSignalGuard&) = delete;
  SaveSignalGuard& operator=(const SaveSignalGuard&) = delete;

  // Called with the signals blocked, right after the file is created.
  void Arm(const char* temp) {
    strncpy(g_temp_path, temp, PATH_MAX);
    g_temp_path[PATH_MAX] = '\0';
    g_temp_live = 1;
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  // Blocks the signals again before the file is renamed or removed.
  void Disarm() { sigprocmask(SIG_BLOCK, &blocked, nullptr); }
};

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

FileResult SafeWriteFile(const std::string& path, const uint8_t* data, size_t size,
                         const std::string& keep_folder) {
  // A save through a symbolic link replaces the link's target, as writing the
  // file in place would; a loop of links names no file, as opening it says.
  std::string target;
  if (!FollowLinks(path, target)) return FromError(ELOOP);
  struct stat existing;
  const bool exists = stat(target.c_str(), &existing) == 0;
  if (exists && !S_ISREG(existing.st_mode)) {
    // Renaming over a folder, device or pipe would replace it, not write to it.
    return FromError(EINVAL);
  }
  if (exists) {
    const std::string read_only = ReadOnlyReason(target, existing);
    if (!read_only.empty()) return ReadOnly(read_only);
  }
  // A short name, so that a target whose own name is as long as a name may be
  // still has a temporary file beside it; the dot hides it from listings.
  std::string temp = FolderOf(target) + ".tvf.XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  // The signals stay blocked for a write in place: one that arrives ends the
  // run only once the file is whole again.
  SaveSignalGuard guard;
  if (exists && existing.st_nlink > 1) {
    // A rename would leave the file's other names with the old picture.
    // Written in place under a record of its old bytes, every name shows the
    // new one; without that record the rename still saves this name safely.
    FileResult linked = WriteInPlaceKeepingOld(target, data, size, keep_folder);
    linked.in_place = false;
    if (linked || linked.outcome == FileOutcome::WriteFailed) return linked;
  }
  int fd = mkstemp(templ.data());
  if (fd < 0) {
    const int error = errno;
    // A folder this user may not write, with a file in it the user may.
    if (exists && (error == EACCES || error == EPERM)) {
      FileResult in_place = WriteInPlaceKeepingOld(target, data, size, keep_folder);
      if (!in_place && !in_place.target_changed && in_place.outcome != FileOutcome::WriteFailed)
        in_place.reason = "its folder takes no new file for this user (" +
                          std::string(strerror(error)) + "), and " + in_place.reason;
      return in_place;
    }
    return FromError(error);
  }
  guard.Arm(templ.data());
  mode_t mode = exists ? existing.st_mode & 07777 : 0666 & ~CurrentUmask();
  // The owner first: changing it may clear the set-user and set-group bits
  // that the mode then puts back. Only a privileged process may give a file
  // away, so a refusal is no failure: the new file then stays the process's.
  if (exists && fchown(fd, existing.st_uid, existing.st_gid) != 0) {
  }
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data, size) && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  FileResult result;
  if (!ok) result = WriteFailure(saved);
  guard.Disarm();
  if (ok && rename(templ.data(), target.c_str()) != 0) {
    ok = false;
    result = FromError(errno);
  }
  if (!ok) {
    unlink(templ.data());
    return result;
  }
  SyncFolder(FolderOf(target));
  return result;
}

bool WriteFileDurably(const std::string& path, const uint8_t* data, size_t size) {
  // Emptied only once it is known to be a regular file.
  int fd = OpenRegular(path, O_WRONLY | O_CREAT);
  if (fd < 0) return false;
  bool ok = ftruncate(fd, 0) == 0 && WriteAll(fd, data, size) && fsync(fd) == 0;
  if (close(fd) != 0) ok = false;
  if (ok) SyncFolder(FolderOf(path));
  return ok;
}

bool RemoveFileDurably(const std::string& path) {
  if (unlink(path.c_str()) != 0) return errno == ENOENT;
  SyncFolder(FolderOf(path));
  return true;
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
      const std::string read_only = ReadOnlyReason(path, st);
      if (!read_only.empty()) return ReadOnly(read_only);
    }
    return FromError(error);
  }
  struct stat st;
  if (exclusive && fstat(fd, &st) == 0) {
    // Root opens a file of any mode for writing; a file without a write bit
    // is still not to be changed.
    const std::string read_only = (st.st_mode & 0222) == 0 ? ReadOnlyReason(path, st) : "";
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

namespace {

int64_t MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

// How often a waiting run tries the lock again: a save is seldom shorter.
constexpr int kLockRetryMs = 10;

}  // namespace

FileResult LockForUpdate(const std::string& path, int wait_ms, LockedFile& file) {
  CloseLocked(file);
  const int64_t begun = MonotonicMs();
  const int64_t deadline = begun + (wait_ms > 0 ? wait_ms : 0);
  for (;;) {
    // The lock needs no write access: whether the target may be replaced is
    // the save's to say, after the work is done.
    int fd = OpenRegular(path, O_RDONLY);
    if (fd < 0) return FromError(errno);
    bool locked;
    while (!(locked = flock(fd, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK &&
           MonotonicMs() < deadline) {
      struct timespec pause = {0, kLockRetryMs * 1000000L};
      nanosleep(&pause, nullptr);
    }
    const int lock_error = errno;
    // The holder may have renamed its save over path: the lock is then on a
    // file that path no longer names, and must be taken on the new one.
    struct stat held, named;
    bool same = locked && fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino;
    if (same) {
      file.fd = fd;
      return FileResult();
    }
    close(fd);
    if (!locked && lock_error != EWOULDBLOCK) return FromError(lock_error);
    if (!locked || MonotonicMs() >= deadline) {
      FileResult r = FromError(EWOULDBLOCK);
      r.waited_ms = static_cast<int>(MonotonicMs() - begun);
      return r;
    }
  }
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

bool ReadAt(const LockedFile& file, uint64_t offset, void* data, size_t size) {
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    ssize_t n = pread(file.fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteAt(const LockedFile& file, uint64_t offset, const void* data, size_t size) {
  auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    ssize_t n = pwrite(file.fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += static_cast<uint64_t>(n);
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool SyncFile(const LockedFile& file) { return file.fd >= 0 && fsync(file.fd) == 0; }

}  // namespace talvo

// ---- Records that must never be written through a link ----

namespace talvo {

NewFileResult CreateHeldRecord(const std::string& path, LockedFile& file) {
  CloseLocked(file);
  NewFileResult result;
  int fd =
      open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    result.outcome = errno == EEXIST ? NewFileOutcome::Taken : NewFileOutcome::Failed;
    result.reason = strerror(errno);
    return result;
  }
  // Nobody else knows the file yet: the lock cannot be refused but by error.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    result.outcome = NewFileOutcome::Failed;
    result.reason = strerror(errno);
    close(fd);
    unlink(path.c_str());
    return result;
  }
  file.fd = fd;
  return result;
}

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

NewFileResult CreateFileDurably(const std::string& path, const uint8_t* data, size_t size,
                                NewFileAccess access) {
  NewFileResult result;
  const mode_t mode = access == NewFileAccess::UserOnly ? 0600 : 0666;
  // O_EXCL with O_CREAT fails on any entry at the name, a dangling link
  // included, so nothing is ever written where a link points.
  int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) {
    result.outcome = errno == EEXIST ? NewFileOutcome::Taken : NewFileOutcome::Failed;
    result.reason = strerror(errno);
    return result;
  }
  bool ok = WriteAll(fd, data, size) && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(path.c_str());  // ours: created above
    result.outcome = NewFileOutcome::Failed;
    result.reason = strerror(saved ? saved : EIO);
    return result;
  }
  SyncFolder(FolderOf(path));
  return result;
}

EntryReadResult ReadRegularEntry(const std::string& path, uint64_t max_bytes,
                                 std::vector<uint8_t>& out) {
  EntryReadResult result;
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    struct stat st;
    // A name too long, or a path through a file, names nothing that can exist.
    const bool no_such_name = error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG;
    const bool seen = lstat(path.c_str(), &st) == 0;
    if (no_such_name && !seen) {
      result.outcome = EntryReadOutcome::Missing;
    } else if (error == EACCES && !seen && errno == EACCES) {
      result.outcome = EntryReadOutcome::Unreachable;
    } else if (error == ELOOP || (lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))) {
      result.outcome = EntryReadOutcome::NotRegular;  // a link, or what cannot be opened to read
    } else {
      result.outcome = EntryReadOutcome::Failed;
    }
    result.reason = strerror(error);
    return result;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    result.outcome = EntryReadOutcome::Failed;
    result.reason = strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    result.outcome = EntryReadOutcome::NotRegular;
    result.reason = S_ISDIR(st.st_mode) ? strerror(EISDIR) : "Not a regular file";
  } else if (static_cast<uint64_t>(st.st_size) > max_bytes) {
    result.outcome = EntryReadOutcome::TooLarge;
  } else {
    // The open file's owner and mode, not the name's: what was read is what was judged.
    result.guard = st.st_uid != geteuid()                    ? EntryGuard::OtherOwner
                   : (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 ? EntryGuard::OthersMayWrite
                                                             : GuardOfFolder(FolderOf(path), true);
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < out.size()) {
      ssize_t n = pread(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        result.outcome = EntryReadOutcome::Failed;
        result.reason = n == 0 ? "File shrank while read" : strerror(errno);
        out.clear();
        break;
      }
      done += static_cast<size_t>(n);
    }
  }
  close(fd);
  return result;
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

bool CreateFolders(const std::string& folder, std::string& reason) {
  if (folder.empty()) {
    reason = strerror(ENOENT);
    return false;
  }
  for (size_t end = 1; end <= folder.size(); ++end) {
    if (end < folder.size() && folder[end] != '/') continue;
    const std::string part = folder.substr(0, end);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      reason = part + ": " + strerror(errno);
      return false;
    }
  }
  if (!FolderExists(folder)) {
    reason = folder + ": " + strerror(ENOTDIR);
    return false;
  }
  return true;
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
