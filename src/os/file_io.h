// File and folder services. Paths are bytes handed to the system unchanged.
// The policies (the save, the update lock, folder creation, the read that
// never follows a link) are written once, in file_io.cc; the calls that
// differ by system sit below them in file_primitives.h.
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

// Every file is opened so that the open itself cannot wait (a named pipe with
// no writer would block it for ever), and anything but a regular file is
// refused before a byte is read.

// How an open, a lock or a save ended. Every call below that opens, locks or
// saves says so in one FileResult.
enum class FileOutcome {
  Done,
  NotFound,        // the file, or a folder on its path, does not exist
  NotRegularFile,  // a folder, a device or a pipe; or symbolic links that loop
  ReadOnly,        // the file is marked read-only: nobody is meant to change it
  Busy,            // another program holds the file (waited_ms says for how long)
  NoAccess,        // the system denies this user the access
  TooLong,         // the name, or the name of a file made beside it, is too long
  WriteFailed,     // the bytes could not all be written or forced to the disk
  Io,              // any other failure the system reports
};

struct [[nodiscard]] FileResult {
  FileOutcome outcome = FileOutcome::Done;
  // Failures: what went wrong, in the system's own words where it gave any.
  std::string reason;
  int waited_ms = 0;  // Busy: how long this run waited for the holder
  // A save: written over the file in place, as no file could be made beside
  // it; its old bytes were kept in the keep folder until the new ones were on
  // the disk.
  bool in_place = false;
  // A failed in-place save whose old bytes could not be put back: the target
  // may be partly written; kept_copy names the record that holds its old
  // bytes, which the next run puts back.
  bool target_changed = false;
  std::string kept_copy;

  explicit operator bool() const { return outcome == FileOutcome::Done; }
};

// The whole file (at most max_bytes of it) in one read. Fails as its open or
// read failed (NotFound, NotRegularFile, NoAccess, Io, ...), with out empty.
[[nodiscard]] FileResult ReadWholeFile(const std::string& path, std::vector<uint8_t>& out,
                                       uint64_t max_bytes = UINT64_MAX);

// What went wrong, as a sentence about the file, with what the user can do
// about it where that is plain (a file another program holds); never fails.
std::string DescribeFailure(const FileResult& result);

// Writes data to a temporary file in path's folder, forces it to the disk and
// renames it over path, then forces the folder, so that a crash or a power cut
// leaves the old file or the new one, never an empty or partial one. Keeps an
// existing file's mode, set-id and sticky bits included (and its owner and
// group where the process may set them) and follows a symbolic link to its
// target. An interrupt, terminate, quit or hangup signal during the save
// removes the temporary file, then ends the process as that signal would; a
// signal the process ignores stays ignored; a write past the process's file
// size limit fails as a full disk would. A target marked read-only (no write
// bit at all, or none for this user) is refused with ReadOnly.
//
// Where the rename cannot keep every name of the file (no file can be made in
// its folder, but the target itself may be written; or the file has more than
// one name), the target is rewritten in place instead, as WriteInPlaceKeepingOld
// does with keep_folder: its old bytes are kept there until the new ones are
// on the disk. A target with other names is still replaced by the rename when
// its old bytes cannot be kept; a folder that takes no new file then fails
// the save (NoAccess, with the reason), the target left as it was.
//
// On failure the old file is whole and no temporary file is left behind,
// except where target_changed says otherwise.
FileResult SafeWriteFile(const std::string& path, const uint8_t* data, size_t size,
                         const std::string& keep_folder = std::string());

// Writes data over the existing regular file target in place, keeping every
// name of the file: first makes sure the disk has room for data, then copies
// the old bytes into a new record in keep_folder (created when missing, for
// this user only), writes, sets the length and forces it to the disk, and
// only then removes the record. A process killed meanwhile leaves the record,
// and RestoreKeptFiles puts the old bytes back on the next run. A write that
// fails puts the old bytes back at once. Fails before the target is touched
// when there is no room, no keep_folder, or the record cannot be made
// (WriteFailed or NoAccess, with the reason); when even the old bytes cannot
// be put back, target_changed is set and kept_copy names the record.
// Meant for a caller that holds the target's update lock or is its only
// writer; the signals a save catches must be blocked around it.
FileResult WriteInPlaceKeepingOld(const std::string& target, const uint8_t* data, size_t size,
                                  const std::string& keep_folder);

// What the next run did with a record of old bytes that an in-place save left.
enum class KeptFileOutcome {
  Restored,       // the target was cut short: its old bytes are back
  SetAside,       // the record is no longer the target's (the file is gone or another
                  // one has its name), or is not this user's alone: renamed to aside
  RestoreFailed,  // the target may be partly written and its old bytes could not be
                  // put back; the record stays for the next run (reason)
  FolderShared,   // keep_folder may be written by other users: no record in it was used
};

struct KeptFileReport {
  KeptFileOutcome outcome = KeptFileOutcome::Restored;
  std::string target;  // the file the record is about (empty for FolderShared)
  std::string record;  // the record's path (for SetAside: its new name)
  std::string reason;  // SetAside, RestoreFailed: why
};

// Looks at every record an in-place save left in keep_folder: a record whose
// save ended (the target holds the new bytes, or still the old ones) or was
// cut before the target was touched is removed without a word; a target cut
// short gets its old bytes back. Records of saves still running in other
// processes are left alone. Returns what the user should hear of; an empty or
// missing folder gives nothing. Never throws.
std::vector<KeptFileReport> RestoreKeptFiles(const std::string& keep_folder);

// path with its symbolic links followed to what the last one names (path
// itself when it is no link); false when the links form a loop or run too long.
bool FollowLinks(const std::string& path, std::string& target);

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
  // Where an open file cannot be replaced (Windows), the lock of a
  // load-modify-save is held apart from the file, and stays after fd closes.
  int guard = -1;
};

enum class LockMode { Shared, Exclusive };

// Opens an existing regular file (read-only for Shared, read-write for
// Exclusive) and takes a non-blocking lock. Fails with Busy when another
// holder has the lock, with ReadOnly when Exclusive meets a file marked
// read-only (for every user, root included), and as the open failed otherwise.
FileResult OpenLocked(const std::string& path, LockMode mode, LockedFile& file);

// How long a load-modify-save waits for another run holding its target: long
// enough for that run to load, change and save a large image, short enough
// that a holder which never lets go ends in a failure rather than a hang.
constexpr int kUpdateLockWaitMs = 15000;

// Opens the existing regular file path for reading and holds an exclusive
// lock on it from the load to the save of a load-modify-save, waiting up to
// wait_ms for another holder. A path that another run's save replaced while
// this one waited is opened and locked afresh, so that the lock is always on
// the file that path names. Busy (with the wait spent) when the lock is not
// had in time; as the open failed when path is no regular file.
FileResult LockForUpdate(const std::string& path, int wait_ms, LockedFile& file);
// Tells a load-modify-save that its load is done. Where an open file cannot
// be replaced by the save's rename (Windows), the file is closed here and its
// update lock kept until the LockedFile closes; elsewhere nothing happens.
// Never fails.
void EndReading(LockedFile& file);
// Closes the file now, releasing its lock; a closed file is left alone.
void CloseLocked(LockedFile& file);
// The file's size in bytes; false on failure.
bool FileSize(const LockedFile& file, uint64_t& size);
// Reads exactly size bytes at offset; false on a short read or an error.
bool ReadAt(const LockedFile& file, uint64_t offset, void* data, size_t size);
// Writes exactly size bytes at offset; false on a short write or an error.
bool WriteAt(const LockedFile& file, uint64_t offset, const void* data, size_t size);
// Forces the file's written bytes to the disk; false when the system reports
// that they may not have reached it.
bool SyncFile(const LockedFile& file);

}  // namespace talvo

// ---- Records that must never be written through a link ----
//
// A journal or a record like it is created only as a new regular file, read
// only when the name itself is a regular file, and moved aside without
// replacing anything. These calls carry the system's reason in their result.

namespace talvo {

// What names one file on its system however many paths lead to it: device
// and inode on Linux, volume serial number and file index on Windows.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
};

inline bool operator==(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

// The identity of an open file; false when the system does not say.
bool IdentityOf(const LockedFile& file, FileIdentity& identity);

enum class NewFileOutcome {
  Created,
  Taken,   // something (a file, folder, link, even a dangling one, or pipe) has the name
  Failed,  // reason says why (a folder that cannot be written, a name too long...)
};

struct [[nodiscard]] NewFileResult {
  NewFileOutcome outcome = NewFileOutcome::Created;
  std::string reason;  // the system's text, for Taken and Failed
};

// Who may read a new file: a journal is the user's alone; a file made for the
// user to open or hand on gets what the user's file-creation mask allows.
enum class NewFileAccess { UserOnly, AsMaskAllows };

// Creates path as a new regular file, never through a link and never over
// anything already there, writes data into it and forces it and its folder
// to the disk. On Failed a file that was created is removed again.
NewFileResult CreateFileDurably(const std::string& path, const uint8_t* data, size_t size,
                                NewFileAccess access = NewFileAccess::UserOnly);

enum class EntryReadOutcome {
  Read,
  Missing,      // nothing has the name
  NotRegular,   // a link, folder, pipe or device has it: nothing was opened through it
  TooLarge,     // a regular file longer than max_bytes: nothing was read
  Unreachable,  // a folder on the way may not be searched by this user: nothing is known of it
  Failed,       // reason says why
};

// Who besides this user may have put an entry's bytes there.
enum class EntryGuard {
  OwnOnly,         // this user's, writable by no one else, in a folder where no one else can
                   // replace it (the folder is this user's or the administrator's, and either
                   // writable by its owner only or sticky)
  OtherOwner,      // another user owns the entry, or its folder
  OthersMayWrite,  // its permissions let other users write it
  FolderOpen,      // other users may add, rename or remove entries in its folder
};

struct [[nodiscard]] EntryReadResult {
  EntryReadOutcome outcome = EntryReadOutcome::Read;
  std::string reason;
  EntryGuard guard = EntryGuard::OwnOnly;  // Read: who else may have written it
};

// Reads the whole regular file at path into out without following a link at
// that name and without waiting on a pipe; out is empty unless Read.
EntryReadResult ReadRegularEntry(const std::string& path, uint64_t max_bytes,
                                 std::vector<uint8_t>& out);

// Who besides this user may add, rename or remove entries in folder. With
// sticky_is_closed, a sticky folder (where others may add entries but not
// touch this user's) counts as closed. Where the system keeps no owners a
// program can check (Windows, whose per-user folders are closed by their
// access lists), OwnOnly; a folder that cannot be looked at is OwnOnly too,
// as nothing can be created or read in it.
EntryGuard GuardOfFolder(const std::string& folder, bool sticky_is_closed);

// Renames the entry from to the name to when nothing has that name; false
// with the reason otherwise, taken set when the name was the obstacle.
bool RenameNoReplace(const std::string& from, const std::string& to, bool& taken,
                     std::string& reason);

// Creates path as a new regular file, never through a link and never over
// anything already there, open for reading and writing and held with an
// exclusive lock from the moment it exists, so that no other process reads
// it half-written. Taken when something has the name; Failed with the reason.
NewFileResult CreateHeldRecord(const std::string& path, LockedFile& file);

// Opens the existing regular file at path (never through a link at that
// name) for reading and writing and holds it with an exclusive lock; Busy
// while another process holds it, NotRegularFile for a link or anything but
// a regular file, and as the open failed otherwise.
FileResult HoldRecord(const std::string& path, LockedFile& file);

// Opens the existing regular file path (links followed) for reading and
// writing, without a lock: for the writer that already holds the file's
// update lock. Fails as OpenLocked does.
FileResult OpenForRewrite(const std::string& path, LockedFile& file);

// Makes sure the disk holding path has room for the file to grow to size
// bytes, without changing its length or contents; WriteFailed with the
// system's reason (a full disk, a file size limit) when it has not.
FileResult ReserveSpace(const LockedFile& file, const std::string& path, uint64_t size);

// Cuts or extends the open file to size bytes; false on failure.
bool SetFileLength(const LockedFile& file, uint64_t size);

// The names of the entries in folder ("." and ".." left out); false when it
// cannot be listed.
bool ListFolder(const std::string& folder, std::vector<std::string>& names);

// The identity of what path names, a link at the name itself not followed;
// false when nothing has the name or the system does not say.
bool IdentityOfEntry(const std::string& path, FileIdentity& identity);

// True when the entry at path (not followed) belongs to the user running the
// tool and nobody else may write it; always true where files carry no such
// owner and mode (Windows keeps a user's own folders private).
bool PrivateToUser(const std::string& path);

// Creates folder and its missing parents, readable by the user only; true
// when it exists as a folder afterwards, false with the reason otherwise.
bool CreateFolders(const std::string& folder, std::string& reason);

// Removes the entry at path (a link itself, never its target) and forces the
// removal to the disk; true when nothing has the name afterwards, false with
// the reason otherwise.
bool RemoveEntryDurably(const std::string& path, std::string& reason);

}  // namespace talvo
