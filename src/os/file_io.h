// File and folder services. Paths are bytes handed to the system unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talvo {

// True only for an existing regular file (a folder or device is not a file).
bool FileExists(const std::string& path);
// True only for an existing directory; the empty text is never one.
bool FolderExists(const std::string& path);

// The whole file (at most max_bytes of it) in one read; false when it cannot
// be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                   uint64_t max_bytes = UINT64_MAX);

// Writes data to a temporary file in path's folder and renames it over path,
// keeping an existing file's permission bits and following a symbolic link to
// its target. False (with a reason) when any step fails or path names
// something other than a regular file; the old file is then whole and no
// temporary file is left behind.
bool SafeWriteFile(const std::string& path, const uint8_t* data, size_t size, std::string& reason);

// The running executable's full path; empty when the system does not say.
std::string ExecutablePath();

// An open file held with an advisory lock for the whole of a read or a patch.
// It closes itself, which releases the lock; it moves but does not copy.
struct LockedFile {
  LockedFile() = default;
  ~LockedFile();
  LockedFile(LockedFile&& other) noexcept;
  LockedFile& operator=(LockedFile&& other) noexcept;
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  int fd = -1;
};

enum class LockMode { Shared, Exclusive };

// Opens an existing regular file (read-only for Shared, read-write for
// Exclusive) and takes a non-blocking lock; false when either fails.
bool OpenLocked(const std::string& path, LockMode mode, LockedFile& file);
// Closes the file now, releasing its lock; a closed file is left alone.
void CloseLocked(LockedFile& file);
// The file's size in bytes; false on failure.
bool FileSize(const LockedFile& file, uint64_t& size);
// Reads exactly size bytes at offset; false on a short read or an error.
bool ReadAt(const LockedFile& file, uint64_t offset, void* data, size_t size);
// Writes exactly size bytes at offset; false on a short write or an error.
bool WriteAt(const LockedFile& file, uint64_t offset, const void* data, size_t size);

}  // namespace talvo
