// The rollback journal that makes the in-place import crash-safe. Before the
// first byte of the resource file changes, the region about to be written
// goes to a journal, old bytes and new, forced to the disk; the journal is
// removed once the patched file is forced to the disk. A run that finds a
// journal puts the old bytes back first when the region is part old, part
// new, so that an import cut short by a crash or a kill leaves the frame
// wholly old or wholly new, never part new. A region wholly new is a write
// that was done: it is kept, and the journal removed, so that no journal
// ever undoes a whole frame (a finished import through another name of the
// file, a copy restored over it).
//
// A journal is applied only to the file and the import it was made for: it
// records the file's identity (device and inode, or volume and file index)
// and size, and a rollback is done only when every byte of the region is the
// old or the new byte of that journal. The device alone may differ: the same
// file system mounted again gets another one, and the bytes decide. A journal
// is applied only when it is this user's own, writable by no one else, in a
// folder where no one else can replace it. A journal that fails any of these,
// or one of the older format that records none of them, is moved aside to
// `<journal>.orphaned` and the file is left alone; anything at a journal's
// name that is no journal of ours is never read through, applied or removed.
// A journal set aside whose region the file holds part old, part new says
// that the frame may be torn, for as long as it lies there.
//
// The journal is created as a new regular file only (never through a link,
// never over anything) beside the file its links lead to, `<file>-journal`,
// when no one else can change that folder; where that cannot be, in the
// user's state folder, named by the file's identity, when it is the user's
// own and closed to others; where neither can be, the import is written
// without a journal. Both places are looked at before every read and write.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "os/file_io.h"

#include "resfile/journal_record.h"

namespace talvo {

// Where the journal of res_file lies beside it: beside the file its links
// lead to, so that every path to one resource file finds the same journal.
std::string JournalPath(const std::string& res_file);
// Where the journal of the file of identity lies in state_folder.
std::string StateJournalPath(const std::string& state_folder, const FileIdentity& identity);

// What was found at one journal's place and done with it.
enum class JournalFinding {
  Restored,        // an interrupted import was rolled back and its journal removed
  Finished,        // a journal of an import that never changed the file was removed
  SetAside,        // a journal not provably this file's was moved to set_aside; file untouched
  CannotSetAside,  // such a journal could not be moved (reason): it stays, file untouched
  CannotRemove,    // a finished journal could not be removed (reason)
  InTheWay,        // no journal of ours (a link, folder, pipe, other file) has the name
  Unreadable,      // a journal that could not be read (reason): the file is refused
  NoWriteAccess,   // a rollback is due and the file cannot be opened for writing
  Stuck,           // the old bytes or the journal's removal could not be written (reason)
};

// Why a journal was set aside.
enum class SetAsideWhy {
  OtherFile,
  OtherImport,
  OlderFormat,
  OtherOwner,      // another user owns it or its folder
  OthersMayWrite,  // other users may write it
  FolderOpen,      // other users may replace it in its folder
  NotApplicable,
};

struct JournalNote {
  JournalFinding finding = JournalFinding::Finished;
  std::string journal;    // the journal's name
  std::string set_aside;  // for SetAside: its new name
  SetAsideWhy why = SetAsideWhy::NotApplicable;
  std::string reason;  // the system's text, where there is one
};

enum class OpenRolledBackOutcome {
  Opened,
  CannotOpen,  // res_file cannot be opened, or its lock cannot be had
  Refused,     // a rollback is due and cannot be done, or a journal cannot be read
};

// A journal set aside (kept under a set-aside name) whose region the file
// holds part old, part new: an import cut short there may have torn it.
struct TornDoubt {
  std::string journal;  // the set-aside journal's name
  uint64_t offset = 0;
  uint64_t length = 0;
};

struct [[nodiscard]] OpenRolledBackResult {
  OpenRolledBackOutcome outcome = OpenRolledBackOutcome::Opened;
  std::vector<JournalNote> notes;  // one for each journal's place where something was found
  std::vector<TornDoubt> doubts;   // Opened: every set-aside journal that says so
  FileResult open;                 // CannotOpen: how the open or its lock failed
};

// Opens res_file with a non-blocking lock (OpenLocked) after settling what
// the journal's places (beside it, and in state_folder unless that is empty)
// hold: rolls back an interrupted import of this file, removes a journal that
// is finished with, sets aside one that is not provably this file's and this
// import's, and leaves anything else alone. A shared open takes the exclusive
// lock and write access only when a rollback is due, and lets go of them
// afterwards. Journals set aside, by this run or an earlier one, are read for
// the regions they say may be torn (doubts). Unless Opened the file is
// closed, neither read nor written.
OpenRolledBackResult OpenRolledBack(const std::string& res_file, const std::string& state_folder,
                                    LockMode mode, LockedFile& file);

enum class JournaledWriteOutcome {
  Written,
  WrittenWithoutJournal,  // no journal could be created anywhere: patched unguarded
  CannotRead,             // the region's old bytes could not be read: nothing written
  WriteFailed,            // the patch failed: the old bytes are back, or the journal puts them back
  JournalNotRemoved,      // patched, but the journal stays: the old bytes are put back
};

struct [[nodiscard]] JournaledWriteResult {
  JournaledWriteOutcome outcome = JournaledWriteOutcome::Written;
  std::string journal;  // where the journal was kept; empty when there was none
  bool in_state_folder = false;
  std::string beside;         // the journal's name beside the file
  std::string beside_reason;  // why it could not be created there; empty when it was
  std::string state_reason;   // why it could not be created in the state folder
  std::string reason;         // for WriteFailed and JournalNotRemoved
  bool put_back = true;       // WriteFailed, JournalNotRemoved: the old bytes are back already
};

// Writes size bytes of data at offset into res_file, open in file with an
// exclusive lock, under a journal beside it or in state_folder: the journal
// is forced to the disk first and removed once the file is. The outcome
// says what failed; the region is then wholly old again, at once or by the
// next run.
JournaledWriteResult JournaledWrite(const std::string& res_file, const std::string& state_folder,
                                    const LockedFile& file, uint64_t offset, const uint8_t* data,
                                    size_t size);

}  // namespace talvo
