// The few calls in which the file services of the two systems differ. The
// save, the update lock, folder creation and the read that never follows a
// link are written once above them, in file_io.cc; what is here only asks the
// system and says what it answered, in the FileResult outcomes and reasons
// the callers of file_io.h see. Meant for os/ alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "os/file_io.h"

namespace talvo::sys {

// What a name holds, as far as the policies above need to know it: read with
// its links followed (Examine) or from an open file (OpenEntry).
struct EntryState {
  bool regular = false;  // a regular file (not a folder, device, pipe or link)
  uint64_t links = 1;    // how many names the file has
  uint64_t size = 0;     // OpenEntry only
  // The system's own word on kind and access: the mode bits on Linux, the
  // attributes on Windows.
  uint32_t mode = 0;
  uint32_t owner = 0;  // the owning user and group where files have them
  uint32_t group = 0;
};

// ---- What a failure is called ----

// A folder, a device or a pipe where a regular file was wanted.
FileResult NotRegularFile();
// Another holder keeps the lock.
FileResult Busy();

// ---- The save ----

// The file a save of path replaces: on Linux the end of its symbolic links (a
// loop of them fails as NotRegularFile); on Windows path itself, and a name
// the system keeps for a device fails.
FileResult SaveTargetOf(const std::string& path, std::string& target);

// What target (links followed) holds; false when nothing has the name.
bool Examine(const std::string& target, EntryState& state);

// ReadOnly, with what the user can do about it, when the existing regular
// file target is not to be changed by this user; Done otherwise.
FileResult RefuseReadOnly(const std::string& target, const EntryState& state);

// Holds what a save needs from the process for its length. On Linux: an
// interrupt, terminate, quit or hangup removes the armed temporary file and
// then ends the run as it would have; a write past the file size limit fails
// instead of ending it. The signals stay blocked except while armed. On
// Windows nothing is held. One save at a time.
class SaveSignals {
 public:
  SaveSignals();
  ~SaveSignals();
  SaveSignals(const SaveSignals&) = delete;
  SaveSignals& operator=(const SaveSignals&) = delete;
  // Called right after the temporary file is created.
  void Arm(const std::string& temp);
  // Called before the temporary file is renamed or removed.
  void Disarm();
};

// Creates a new file beside target that nobody else has open, with a short
// hidden name so that a target whose own name is as long as a name may be
// still has one; temp names it. Fails as the system refused (NoAccess for a
// folder this user may not write in).
FileResult CreateTemporaryBeside(const std::string& target, std::string& temp, LockedFile& file);

// Gives the new file the access of the file it replaces (existing, when
// there is one; else what the user's file-creation mask allows).
// WriteFailed with the system's reason when the system refuses.
FileResult TakeAccessOf(const LockedFile& file, const EntryState* existing);

// Writes data from the start of the new file, forces it to the disk and
// closes it, even on failure. WriteFailed with the system's reason when any
// of that fails.
FileResult WriteAndClose(LockedFile& file, const uint8_t* data, size_t size);

// Renames from over to in one step, so that to names the old file or the new
// one, never neither. On Windows a brief hold of to by another program is
// waited out; a longer one fails Busy, a read-only to ReadOnly.
FileResult ReplaceAtomically(const std::string& from, const std::string& to);

// Removes path when it can; for a file the save made and gives up.
void RemoveQuietly(const std::string& path);

// Forces the entries of path's folder (a rename or removal in it) to the
// disk, where the system needs telling; a folder that cannot be forced is no
// failure, as the file itself is safe by then.
void SyncFolderOf(const std::string& path);

// ---- Records ----

// Creates path as a new regular file open for reading and writing, never
// through a link and never over anything already there: Taken when anything
// has the name, Failed with the system's reason otherwise. access says who
// may read it where files carry their own permissions.
NewFileResult CreateExclusive(const std::string& path, NewFileAccess access, LockedFile& file);

// Takes the exclusive lock of a file just created, which nobody else can
// hold yet; false with the reason on an error.
bool LockNewFile(const LockedFile& file, std::string& reason);

// ---- The update lock ----

// Milliseconds from a fixed moment, never going back; and a pause.
int64_t MonotonicMs();
void Pause(int ms);

enum class LockTry {
  Locked,    // file is open and holds the update lock of the file path names now
  Held,      // another holder has it: try again later
  Replaced,  // the file was replaced under the lock: try again at once
  Failed,    // failure says why; no wait changes it
};

// One try at the update lock of the regular file path, without waiting.
LockTry TryUpdateLock(const std::string& path, LockedFile& file, FileResult& failure);

// ---- Folders ----

// A part of a path that names a whole disk rather than a folder on it (a
// Windows drive such as "C:"), which is never created.
bool IsVolumeName(const std::string& part);

// Creates folder, readable by the user only; true when it was made or
// something already has the name, false with the system's reason otherwise.
bool MakeFolder(const std::string& folder, std::string& reason);

// Why a name that should be a folder by now is none.
std::string NoFolderReason();

// ---- The read that never follows a link ----

// Opens the entry at path for reading, never through a link at that name and
// without waiting on a pipe, and says what the open file is. Read when it is
// open (state told from the open file, which need not be regular); Missing,
// NotRegular, Unreachable or Failed (with the system's reason) otherwise.
EntryReadOutcome OpenEntry(const std::string& path, LockedFile& file, EntryState& state,
                           std::string& reason);

// Why the open entry told by state is not a regular file.
std::string NotRegularReason(const EntryState& state);

// Who besides this user may have written the open regular entry at path.
EntryGuard GuardOfOpenEntry(const std::string& path, const EntryState& state);

// Reads exactly size bytes from the file's start; false with the system's
// reason (or that the file shrank) otherwise.
bool ReadFromStart(const LockedFile& file, uint8_t* data, size_t size, std::string& reason);

}  // namespace talvo::sys
