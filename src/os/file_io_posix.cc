#include "os/file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace talvo {

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t max_bytes) {
  out.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (ok) {
    uint64_t size = static_cast<uint64_t>(st.st_size);
    out.resize(static_cast<size_t>(size < max_bytes ? size : max_bytes));
    size_t done = 0;
    while (ok && done < out.size()) {
      ssize_t n = read(fd, out.data() + done, out.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok = false;
      else done += static_cast<size_t>(n);
    }
  }
  close(fd);
  if (!ok) out.clear();
  return ok;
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

// A save through a symbolic link replaces the link's target, as writing the
// file in place would.
std::string ResolveLinks(const std::string& path) {
  char buf[PATH_MAX];
  std::string current = path;
  for (int depth = 0; depth < 40; ++depth) {
    ssize_t n = readlink(current.c_str(), buf, sizeof buf - 1);
    if (n < 0) return current;
    std::string target(buf, static_cast<size_t>(n));
    if (!target.empty() && target[0] != '/') {
      size_t slash = current.rfind('/');
      if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
    }
    current = target;
  }
  return current;
}

}  // namespace

bool SafeWriteFile(const std::string& path, const uint8_t* data, size_t size, std::string& reason) {
  const std::string target = ResolveLinks(path);
  struct stat existing;
  if (stat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    // Renaming over a folder, device or pipe would replace it, not write to it.
    reason = "Not a regular file";
    return false;
  }
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = folder + "." + name + ".XXXXXX";
  std::vector<char> templ(temp.begin(), temp.end());
  templ.push_back('\0');
  int fd = mkstemp(templ.data());
  if (fd < 0) {
    reason = strerror(errno);
    return false;
  }
  struct stat st;
  mode_t mode = 0666 & ~[] { mode_t m = umask(0); umask(m); return m; }();
  if (stat(target.c_str(), &st) == 0) mode = st.st_mode & 07777;
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data, size);
  int saved = errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    saved = errno;
  }
  if (ok && rename(templ.data(), target.c_str()) != 0) {
    ok = false;
    saved = errno;
  }
  if (!ok) {
    unlink(templ.data());
    reason = strerror(saved ? saved : EIO);
  }
  return ok;
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

bool OpenLocked(const std::string& path, LockMode mode, LockedFile& file) {
  CloseLocked(file);
  int flags = (mode == LockMode::Shared ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd = open(path.c_str(), flags);
  if (fd < 0) return false;
  struct stat st;
  int op = (mode == LockMode::Shared ? LOCK_SH : LOCK_EX) | LOCK_NB;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flock(fd, op) != 0) {
    close(fd);
    return false;
  }
  file.fd = fd;
  return true;
}

void CloseLocked(LockedFile& file) {
  if (file.fd >= 0) close(file.fd);  // closing releases the lock
  file.fd = -1;
}

LockedFile::~LockedFile() { CloseLocked(*this); }

LockedFile::LockedFile(LockedFile&& other) noexcept : fd(other.fd) { other.fd = -1; }

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
  if (this != &other) {
    CloseLocked(*this);
    fd = other.fd;
    other.fd = -1;
  }
  return *this;
}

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

}  // namespace talvo
