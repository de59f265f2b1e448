// Files on Windows: the calls file_io.cc stands on, and the file services that
// are no more than a system call. A LockedFile keeps its handle as a C run-time descriptor
// (_open_osfhandle), so that the shared header holds one kind of descriptor on
// every system; the lock itself is a LockFileEx lock on the whole file. Paths
// are UTF-8 here and reach the system only through SystemPath and the
// wide-character calls, so that any name works whatever the code page.
#include "os/file_primitives.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "os/path_rules.h"
#include "os/wide_text.h"

namespace talvo {

namespace {

// ReadFile and WriteFile move at most a DWORD of bytes at a time; a gigabyte
// a call keeps well inside that.
constexpr DWORD kMaxTransfer = DWORD{1} << 30;

// A temporary name that is taken when we try it is another run's: try a few.
constexpr int kTempNameTries = 100;

// Other programs may read, write and rename the file while we hold it, as
// they may on Linux; our own runs keep off through the lock.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// How long a save's rename waits out a brief hold of its target (a waiting
// run reading the target's identity, a scanner): half a second in all.
constexpr int kRenameTries = 50;
constexpr DWORD kRenameRetryMs = 10;

// The C library's text for the errors a caller tells apart (a full disk is a
// write failure, not a file that cannot be created); the system's own text
// for every other error.
std::string ErrorText(DWORD error) {
  switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return std::strerror(ENOSPC);
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return std::strerror(ENOENT);
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: return std::strerror(EACCES);
    default: break;
  }
  // The system's text in UTF-8, as every text inside the tool.
  wchar_t buf[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, buf, sizeof buf / sizeof buf[0], nullptr);
  std::string text = Utf8FromWide(std::wstring_view(buf, n));
  while (!text.empty() &&
         (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  return text.empty() ? "Windows error " + std::to_string(error) : text;
}

DWORD Attributes(const std::string& path) {
  return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(SystemPath(path).c_str());
}

// The outcome of a failure the system reported as error, with its own text.
FileResult FromError(DWORD error) {
  FileResult r;
  r.reason = ErrorText(error);
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH: r.outcome = FileOutcome::NotFound; break;
    case ERROR_DIRECTORY:
    case ERROR_CANT_RESOLVE_FILENAME: r.outcome = FileOutcome::NotRegularFile; break;
    case ERROR_WRITE_PROTECT: r.outcome = FileOutcome::ReadOnly; break;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: r.outcome = FileOutcome::Busy; break;
    case ERROR_ACCESS_DENIED: r.outcome = FileOutcome::NoAccess; break;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW: r.outcome = FileOutcome::TooLong; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: r.outcome = FileOutcome::WriteFailed; break;
    default: r.outcome = FileOutcome::Io; break;
  }
  return r;
}

FileResult NotRegularFile() {
  FileResult r;
  r.outcome = FileOutcome::NotRegularFile;
  r.reason = "Not a regular file";
  return r;
}

// A file with the read-only attribute is not to be changed, by anyone.
bool MarkedReadOnly(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY) != 0;
}

FileResult ReadOnly() {
  FileResult r;
  r.outcome = FileOutcome::ReadOnly;
  r.reason =
      "The file has the read-only attribute; clear it (attrib -r, or the file's "
      "Properties) to let it be replaced";
  return r;
}

// An open or a replacement refused while another program holds the file: its
// own reason, or the read-only attribute behind a denied access.
FileResult OpenFailure(const std::string& path, DWORD error) {
  if (error == ERROR_ACCESS_DENIED && MarkedReadOnly(path)) return ReadOnly();
  return FromError(error);
}

// A disk file, not a console, pipe or device such as NUL.
bool IsDiskFile(HANDLE h) { return GetFileType(h) == FILE_TYPE_DISK; }

// A name the system takes for a device wherever it stands (CON, AUX, NUL,
// COM1, LPT1, ... , on older systems with any extension too): the system's
// own full form of it is then the device's, \\.\NAME.
bool IsDeviceName(const std::string& path) {
  if (path.empty()) return false;
  const std::wstring wide = SystemPath(path);
  wchar_t full[64];
  const DWORD n = GetFullPathNameW(wide.c_str(), sizeof full / sizeof full[0], full, nullptr);
  return n >= 4 && n < sizeof full / sizeof full[0] && full[0] == L'\\' && full[1] == L'\\' &&
         full[2] == L'.' && full[3] == L'\\';
}

FileResult DeviceName(const std::string& path) {
  FileResult r;
  r.outcome = FileOutcome::NotRegularFile;
  r.reason = "Not a regular file: \"" + path.substr(FolderPartLength(path)) +
             "\" is the name of a device on Windows; choose another name";
  return r;
}

HANDLE HandleOf(const LockedFile& file) {
  return file.fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(file.fd));
}

OVERLAPPED At(uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Moves size bytes between p and the file from offset on with transfer (a
// ReadFile or WriteFile of the handle), at most kMaxTransfer at a time and
// again after a short count; false on an error, or where the file ends
// before them.
template <typename Byte, typename Transfer>
bool TransferAtHandle(Byte* p, uint64_t offset, size_t size, Transfer transfer) {
  while (size > 0) {
    DWORD chunk = size < kMaxTransfer ? static_cast<DWORD>(size) : kMaxTransfer;
    DWORD moved = 0;
    OVERLAPPED at = At(offset);
    if (!transfer(p, chunk, &moved, &at) || moved == 0) return false;
    p += moved;
    offset += moved;
    size -= moved;
  }
  return true;
}

bool ReadAtHandle(HANDLE h, uint64_t offset, void* data, size_t size) {
  return TransferAtHandle(static_cast<uint8_t*>(data), offset, size,
                          [h](uint8_t* p, DWORD n, DWORD* got, OVERLAPPED* at) {
                            return ReadFile(h, p, n, got, at) != 0;
                          });
}

bool WriteAtHandle(HANDLE h, uint64_t offset, const void* data, size_t size) {
  return TransferAtHandle(static_cast<const uint8_t*>(data), offset, size,
                          [h](const uint8_t* p, DWORD n, DWORD* put, OVERLAPPED* at) {
                            return WriteFile(h, p, n, put, at) != 0;
                          });
}

// A new file beside the target that nobody else has open. Its name is short,
// so that a target whose own name is as long as a name may be still has one.
HANDLE CreateTemporary(const std::string& target, std::string& temp) {
  std::string base = target.substr(0, FolderPartLength(target)) + ".tvf.";
  static unsigned counter = 0;
  for (int i = 0; i < kTempNameTries; ++i) {
    char suffix[32];
    snprintf(suffix, sizeof suffix, "%lx%04x", GetCurrentProcessId(), ++counter & 0xFFFF);
    temp = base + suffix;
    HANDLE h = CreateFileW(SystemPath(temp).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return h;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

bool FileExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES &&
         (a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool FolderExists(const std::string& path) {
  DWORD a = Attributes(path);
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, uint64_t max_bytes) {
  out.clear();
  if (IsDeviceName(path)) return DeviceName(path);
  HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FromError(GetLastError());
  FileResult result;
  LARGE_INTEGER size{};
  if (!IsDiskFile(h)) {
    result = NotRegularFile();
  } else if (!GetFileSizeEx(h, &size) || size.QuadPart < 0) {
    result = FromError(GetLastError());
  } else {
    const uint64_t whole = static_cast<uint64_t>(size.QuadPart);
    const uint64_t wanted = whole < max_bytes ? whole : max_bytes;
    if (wanted > SIZE_MAX) {
      result = FromError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
      out.resize(static_cast<size_t>(wanted));
      if (!ReadAtHandle(h, 0, out.data(), out.size())) {
        const DWORD error = GetLastError();
        result = FromError(error != 0 ? error : ERROR_HANDLE_EOF);
        result.outcome = FileOutcome::Io;
      }
    }
  }
  CloseHandle(h);
  if (!result) out.clear();
  return result;
}

namespace {

// The number of names the file at path has; 1 when the system does not say.
DWORD LinkCountOf(const std::string& path) {
  HANDLE h = CreateFileW(SystemPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return 1;
  BY_HANDLE_FILE_INFORMATION info;
  const DWORD links = GetFileInformationByHandle(h, &info) ? info.nNumberOfLinks : 1;
  CloseHandle(h);
  return links;
}

}  // namespace

std::string ExecutablePath() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, &buf[0], static_cast<DWORD>(buf.size()));
    if (n == 0) return std::string();
    if (n < buf.size()) return Utf8FromWide(std::wstring_view(buf.data(), n));
    if (buf.size() >= 32768) return std::string();  // longer than any Windows path
    buf.resize(buf.size() * 2);
  }
}

FileResult OpenLocked(const std::string& path, LockMode mode, LockedFile& file) {
  CloseLocked(file);
  if (IsDeviceName(path)) return DeviceName(path);
  bool exclusive = mode == LockMode::Exclusive;
  if (exclusive && MarkedReadOnly(path)) return ReadOnly();
  DWORD access = exclusive ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
  HANDLE h = CreateFileW(SystemPath(path).c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // Opening a folder is denied rather than refused as no file.
    if (error == ERROR_ACCESS_DENIED && FolderExists(path)) return NotRegularFile();
    return OpenFailure(path, error);
  }
  if (!IsDiskFile(h)) {
    CloseHandle(h);
    return NotRegularFile();
  }
  OVERLAPPED whole{};
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  if (!LockFileEx(h, flags, 0, MAXDWORD, MAXDWORD, &whole)) {
    FileResult r = FromError(GetLastError());
    CloseHandle(h);
    return r;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), exclusive ? _O_RDWR : _O_RDONLY);
  if (fd < 0) {
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &whole);
    CloseHandle(h);
    return FromError(ERROR_TOO_MANY_OPEN_FILES);
  }
  file.fd = fd;
  return FileResult();
}

void CloseLocked(LockedFile& file) {
  EndReading(file);
  if (file.guard >= 0) _close(file.guard);  // the lock file goes with its handle
  file.guard = -1;
}

bool FileSize(const LockedFile& file, uint64_t& size) {
  LARGE_INTEGER got{};
  if (!GetFileSizeEx(HandleOf(file), &got) || got.QuadPart < 0) return false;
  size = static_cast<uint64_t>(got.QuadPart);
  return true;
}

bool ReadAt(const LockedFile& file, uint64_t offset, void* data, size_t size) {
  return ReadAtHandle(HandleOf(file), offset, data, size);
}

bool WriteAt(const LockedFile& file, uint64_t offset, const void* data, size_t size) {
  return WriteAtHandle(HandleOf(file), offset, data, size);
}

bool SyncFile(const LockedFile& file) { return FlushFileBuffers(HandleOf(file)) != 0; }

// Saves write the file a path names, links included, so there is nothing to
// follow: the path is its own target.
bool FollowLinks(const std::string& path, std::string& target) {
  target = path;
  return true;
}

namespace {

// The file a handle has open, as the volume and the file's index on it name
// it: the same for every path to the file, and for every run.
bool IdentityText(HANDLE h, std::string& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  char text[32];
  snprintf(text, sizeof text, "%08lx%08lx%08lx",
           static_cast<unsigned long>(info.dwVolumeSerialNumber),
           static_cast<unsigned long>(info.nFileIndexHigh),
           static_cast<unsigned long>(info.nFileIndexLow));
  identity = text;
  return true;
}

// The identity of the file path names now, through a handle that is let go
// at once: a handle kept open would stand in the way of the holder's save.
FileResult IdentityTextOf(const std::string& path, std::string& identity) {
  LockedFile probe;
  FileResult opened = OpenLocked(path, LockMode::Shared, probe);
  if (!opened) return opened;
  if (!IdentityText(HandleOf(probe), identity)) return FromError(GetLastError());
  return opened;
}

// The update lock of a file: a hidden file beside it, held open without
// sharing and removed by the system when its last handle closes, even when
// the process is killed. The file itself cannot stay open under the lock: an
// open file cannot be replaced by the save's rename. The name comes from the
// file's identity, so that it stays short whatever the file's own name.
std::string UpdateLockPath(const std::string& path, const std::string& identity) {
  return path.substr(0, FolderPartLength(path)) + ".tvf-lock." + identity;
}

// Where the lock goes when the file's folder takes no new file (its save is
// then written in place): the user's folder for temporary files, under the
// same name, which the file's identity makes unique on the system.
std::string FallbackLockPath(const std::string& identity) {
  wchar_t buf[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, buf);
  if (n == 0 || n > MAX_PATH) return std::string();
  return Utf8FromWide(std::wstring_view(buf, n)) + ".tvf-lock." + identity;
}

// Opens (creating) the lock file, without sharing, removed when closed.
HANDLE OpenLockFile(const std::string& lock_path) {
  return CreateFileW(SystemPath(lock_path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                     FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

}  // namespace

// The lock is given back before the handle closes: the system releases the
// locks of a closed handle only when it gets round to it.
void EndReading(LockedFile& file) {
  if (file.fd >= 0) {
    OVERLAPPED whole{};
    UnlockFileEx(HandleOf(file), 0, MAXDWORD, MAXDWORD, &whole);
    _close(file.fd);
  }
  file.fd = -1;
}

}  // namespace talvo

// ---- Records that must never be written through a link ----

namespace talvo {

namespace {

// A reparse point (a symbolic link or a junction) is opened as itself, never
// followed to what it names.
constexpr DWORD kNoReparse = FILE_FLAG_OPEN_REPARSE_POINT;

constexpr DWORD kNotAFile =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE | FILE_ATTRIBUTE_REPARSE_POINT;

// Nothing has the name: also a name too long, or one through a file, that
// nothing can have.
bool NameIsMissing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_FILENAME_EXCED_RANGE ||
         error == ERROR_DIRECTORY;
}

}  // namespace

namespace {

// A handle kept as the C run-time descriptor a LockedFile holds.
bool Adopt(HANDLE h, LockedFile& file) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_RDWR);
  if (fd < 0) {
    CloseHandle(h);
    return false;
  }
  file.fd = fd;
  return true;
}

// What a create-new of path that failed with error says: Taken when anything
// has the name (Windows says "access denied" for a folder or a file being
// deleted), else Failed.
NewFileResult NewFileRefused(const std::string& path, DWORD error) {
  NewFileResult result;
  const bool taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ||
                     (error == ERROR_ACCESS_DENIED && Attributes(path) != INVALID_FILE_ATTRIBUTES);
  result.outcome = taken ? NewFileOutcome::Taken : NewFileOutcome::Failed;
  result.reason = ErrorText(error);
  return result;
}

}  // namespace

FileResult HoldRecord(const std::string& path, LockedFile& file) {
  CloseLocked(file);
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return FromError(GetLastError());
  if ((attributes & kNotAFile) != 0) return NotRegularFile();
  HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | kNoReparse, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FromError(GetLastError());
  if (!IsDiskFile(h)) {
    CloseHandle(h);
    return NotRegularFile();
  }
  if (!Adopt(h, file)) return FromError(ERROR_TOO_MANY_OPEN_FILES);
  return FileResult();
}

FileResult OpenForRewrite(const std::string& path, LockedFile& file) {
  CloseLocked(file);
  if (IsDeviceName(path)) return DeviceName(path);
  HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return OpenFailure(path, GetLastError());
  if (!IsDiskFile(h)) {
    CloseHandle(h);
    return NotRegularFile();
  }
  if (!Adopt(h, file)) return FromError(ERROR_TOO_MANY_OPEN_FILES);
  return FileResult();
}

FileResult ReserveSpace(const LockedFile& file, const std::string& path, uint64_t size) {
  uint64_t have = 0;
  if (!FileSize(file, have) || size <= have) return FileResult();
  ULARGE_INTEGER room{};
  const std::string folder = path.substr(0, FolderPartLength(path));
  if (!GetDiskFreeSpaceExW(folder.empty() ? nullptr : SystemPath(folder).c_str(), &room, nullptr,
                           nullptr))
    return FileResult();  // the system does not say: the write will
  if (size - have > room.QuadPart) {
    FileResult r = FromError(ERROR_DISK_FULL);
    r.outcome = FileOutcome::WriteFailed;
    return r;
  }
  return FileResult();
}

bool SetFileLength(const LockedFile& file, uint64_t size) {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
  return SetFileInformationByHandle(HandleOf(file), FileEndOfFileInfo, &end, sizeof end) != 0;
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  std::string pattern = folder;
  if (pattern.empty() || !IsFolderSeparator(pattern.back())) pattern += '\\';
  pattern += '*';
  WIN32_FIND_DATAW found;
  HANDLE h = FindFirstFileW(SystemPath(pattern).c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::string name = Utf8FromWide(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(h, &found));
  FindClose(h);
  return true;
}

bool IdentityOfEntry(const std::string& path, FileIdentity& identity) {
  HANDLE h = CreateFileW(SystemPath(path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | kNoReparse, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  const bool ok = GetFileInformationByHandle(h, &info) != 0;
  CloseHandle(h);
  if (!ok) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  return true;
}

// A user's own application-data folders are private to that user by their
// access lists.
bool PrivateToUser(const std::string&) { return true; }

bool IdentityOf(const LockedFile& file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION info;
  if (file.fd < 0 || !GetFileInformationByHandle(HandleOf(file), &info)) return false;
  identity.volume = info.dwVolumeSerialNumber;
  identity.index = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
  return true;
}

bool RenameNoReplace(const std::string& from, const std::string& to, bool& taken,
                     std::string& reason) {
  taken = false;
  // Without MOVEFILE_REPLACE_EXISTING the move fails where the name is taken.
  if (MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), MOVEFILE_WRITE_THROUGH))
    return true;
  const DWORD error = GetLastError();
  taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  reason = ErrorText(error);
  return false;
}

EntryGuard GuardOfFolder(const std::string&, bool) { return EntryGuard::OwnOnly; }

bool RemoveEntryDurably(const std::string& path, std::string& reason) {
  if (DeleteFileW(SystemPath(path).c_str())) return true;
  const DWORD error = GetLastError();
  if (NameIsMissing(error)) return true;
  reason = ErrorText(error);
  return false;
}

}  // namespace talvo

// ---- The calls file_io.cc stands on ----

namespace talvo::sys {

FileResult NotRegularFile() { return talvo::NotRegularFile(); }

FileResult Busy() { return FromError(ERROR_SHARING_VIOLATION); }

// Symbolic links are rare on Windows and need rights to make; the file named
// is the one replaced.
FileResult SaveTargetOf(const std::string& path, std::string& target) {
  if (IsDeviceName(path)) return DeviceName(path);
  target = path;
  return FileResult();
}

bool Examine(const std::string& target, EntryState& state) {
  const DWORD attributes = Attributes(target);
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  state.mode = attributes;
  state.regular = (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  state.links = state.regular ? LinkCountOf(target) : 1;
  return true;
}

// The system itself refuses to replace a file with the read-only attribute.
FileResult RefuseReadOnly(const std::string&, const EntryState& state) {
  return (state.mode & FILE_ATTRIBUTE_READONLY) != 0 ? ReadOnly() : FileResult();
}

// Nothing is caught on Windows: a run ended by Ctrl+C or killed during a
// save may leave its temporary file beside the target, under its short name.
SaveSignals::SaveSignals() {}
SaveSignals::~SaveSignals() {}
void SaveSignals::Arm(const std::string&) {}
void SaveSignals::Disarm() {}

FileResult CreateTemporaryBeside(const std::string& target, std::string& temp, LockedFile& file) {
  CloseLocked(file);
  HANDLE h = CreateTemporary(target, temp);
  if (h == INVALID_HANDLE_VALUE) return FromError(GetLastError());
  if (!Adopt(h, file)) {
    DeleteFileW(SystemPath(temp).c_str());  // ours: created above
    return FromError(ERROR_TOO_MANY_OPEN_FILES);
  }
  return FileResult();
}

// A new file takes its folder's access list, as the old one had.
FileResult TakeAccessOf(const LockedFile&, const EntryState*) { return FileResult(); }

FileResult WriteAndClose(LockedFile& file, const uint8_t* data, size_t size) {
  const HANDLE h = HandleOf(file);
  bool ok = WriteAtHandle(h, 0, data, size) && FlushFileBuffers(h);
  DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  const int fd = file.fd;
  file.fd = -1;
  if (_close(fd) != 0 && ok) {
    ok = false;
    error = GetLastError();
  }
  if (ok) return FileResult();
  FileResult result = FromError(error == ERROR_SUCCESS ? ERROR_WRITE_FAULT : error);
  result.outcome = FileOutcome::WriteFailed;
  return result;
}

// CREATE_NEW fails on any entry at the name, a link included. Opened without
// sharing: no other process reads or writes it while it is open. Files take
// their folder's access list either way.
NewFileResult CreateExclusive(const std::string& path, NewFileAccess, LockedFile& file) {
  CloseLocked(file);
  NewFileResult result;
  HANDLE h =
      CreateFileW(SystemPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH | kNoReparse, nullptr);
  if (h == INVALID_HANDLE_VALUE) return NewFileRefused(path, GetLastError());
  if (!Adopt(h, file)) {
    DeleteFileW(SystemPath(path).c_str());  // ours: created above
    result.outcome = NewFileOutcome::Failed;
    result.reason = ErrorText(ERROR_TOO_MANY_OPEN_FILES);
  }
  return result;
}

// A file opened without sharing is held already.
bool LockNewFile(const LockedFile&, std::string&) { return true; }

// The replacement fails (and leaves the old file) while another program
// holds the target open without sharing its deletion. A run waiting for this
// one's update lock opens the target for a moment at a time to learn its
// identity, as do scanners of the system: such a brief hold is waited out.
FileResult ReplaceAtomically(const std::string& from, const std::string& to) {
  DWORD error = ERROR_SUCCESS;
  for (int tries = 1;; ++tries) {
    if (MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
      return FileResult();
    error = GetLastError();
    const bool held = error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    if (!held || tries >= kRenameTries || MarkedReadOnly(to)) break;
    Sleep(kRenameRetryMs);
  }
  // Denied over a file that may be written: another program has it open.
  return error == ERROR_ACCESS_DENIED && !MarkedReadOnly(to) ? FromError(ERROR_SHARING_VIOLATION)
                                                             : OpenFailure(to, error);
}

void RemoveQuietly(const std::string& path) { DeleteFileW(SystemPath(path).c_str()); }

// The rename was written through.
void SyncFolderOf(const std::string&) {}

int64_t MonotonicMs() { return static_cast<int64_t>(GetTickCount64()); }

void Pause(int ms) { Sleep(static_cast<DWORD>(ms)); }

// The update lock is a lock file beside the target, named for the file's
// identity; the target is opened only for a moment at a time, so that it can
// still be replaced.
LockTry TryUpdateLock(const std::string& path, LockedFile& file, FileResult& failure) {
  CloseLocked(file);
  std::string identity;
  const FileResult found = IdentityTextOf(path, identity);
  // A program holding the file itself is waited for like a run.
  if (!found) {
    if (found.outcome == FileOutcome::Busy) return LockTry::Held;
    failure = found;
    return LockTry::Failed;
  }
  const std::string beside = UpdateLockPath(path, identity);
  HANDLE h = OpenLockFile(beside);
  DWORD error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  // Denied where no lock file exists: the folder takes no new file, which no
  // wait would change. Another run's lock there would be refused as shared,
  // or exist while it is removed.
  if (error == ERROR_ACCESS_DENIED && Attributes(beside) == INVALID_FILE_ATTRIBUTES &&
      GetLastError() == ERROR_FILE_NOT_FOUND) {
    const std::string fallback = FallbackLockPath(identity);
    h = fallback.empty() ? INVALID_HANDLE_VALUE : OpenLockFile(fallback);
    error = h == INVALID_HANDLE_VALUE ? GetLastError() : ERROR_SUCCESS;
  }
  if (h == INVALID_HANDLE_VALUE) {
    // Another run holds the lock: wait for it. Any other failure is final.
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED) return LockTry::Held;
    failure = FromError(error);
    return LockTry::Failed;
  }
  const int guard = _open_osfhandle(reinterpret_cast<intptr_t>(h), _O_WRONLY);
  if (guard < 0) {
    CloseHandle(h);
    failure = FromError(ERROR_TOO_MANY_OPEN_FILES);
    return LockTry::Failed;
  }
  LockedFile target;
  const FileResult opened = OpenLocked(path, LockMode::Shared, target);
  std::string now_identity;
  // The holder may have replaced the file while this run waited: the lock
  // must then be the new file's.
  if (opened && IdentityText(HandleOf(target), now_identity) && now_identity == identity) {
    file.fd = target.fd;
    file.guard = guard;
    target.fd = -1;
    return LockTry::Locked;
  }
  _close(guard);
  if (opened) return LockTry::Replaced;
  if (opened.outcome == FileOutcome::Busy) return LockTry::Held;
  failure = opened;
  return LockTry::Failed;
}

bool IsVolumeName(const std::string& part) { return part.size() == 2 && part[1] == ':'; }

bool MakeFolder(const std::string& folder, std::string& reason) {
  if (CreateDirectoryW(SystemPath(folder).c_str(), nullptr)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_ALREADY_EXISTS) return true;
  reason = ErrorText(error);
  return false;
}

std::string NoFolderReason() { return ErrorText(ERROR_PATH_NOT_FOUND); }

// A reparse point at the name (a symbolic link or a junction) is refused
// before anything is opened, and opened as itself should one appear since.
EntryReadOutcome OpenEntry(const std::string& path, LockedFile& file, EntryState& state,
                           std::string& reason) {
  CloseLocked(file);
  const DWORD attributes = Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    reason = ErrorText(error);
    return NameIsMissing(error)           ? EntryReadOutcome::Missing
           : error == ERROR_ACCESS_DENIED ? EntryReadOutcome::Unreachable
                                          : EntryReadOutcome::Failed;
  }
  if ((attributes & kNotAFile) != 0) {
    reason = "Not a regular file";
    return EntryReadOutcome::NotRegular;
  }
  HANDLE h = CreateFileW(SystemPath(path).c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL | kNoReparse, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    reason = ErrorText(error);
    return NameIsMissing(error) ? EntryReadOutcome::Missing : EntryReadOutcome::Failed;
  }
  if (!Adopt(h, file)) {
    reason = ErrorText(ERROR_TOO_MANY_OPEN_FILES);
    return EntryReadOutcome::Failed;
  }
  BY_HANDLE_FILE_INFORMATION info;
  state.regular = IsDiskFile(h) && GetFileInformationByHandle(h, &info) &&
                  (info.dwFileAttributes & kNotAFile) == 0;
  if (!state.regular) return EntryReadOutcome::Read;
  state.mode = info.dwFileAttributes;
  state.links = info.nNumberOfLinks;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(h, &size) || size.QuadPart < 0) {
    reason = ErrorText(GetLastError());
    return EntryReadOutcome::Failed;
  }
  state.size = static_cast<uint64_t>(size.QuadPart);
  return EntryReadOutcome::Read;
}

std::string NotRegularReason(const EntryState&) { return "Not a regular file"; }

// A user's own folders are closed to others by their access lists.
EntryGuard GuardOfOpenEntry(const std::string&, const EntryState&) { return EntryGuard::OwnOnly; }

bool ReadFromStart(const LockedFile& file, uint8_t* data, size_t size, std::string& reason) {
  if (ReadAtHandle(HandleOf(file), 0, data, size)) return true;
  reason = ErrorText(GetLastError());
  return false;
}

}  // namespace talvo::sys
